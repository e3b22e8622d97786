#pragma once

#include "common/Exceptions.h"
#include "output/PrintOptions.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;
class TAuxiliaryGrid;
class TGrid;
struct TWorksheetSizes;

/// The page cannot hold what is to be printed on it (margins that leave no room); the job
/// prints nothing.
class EPrintLayoutError : public EQvError
{
public:
    using EQvError::EQvError;
};

/// The page state of a job, in hundredths of a millimetre: the printable width and height,
/// the position below the top margin (0 on an empty page), where the headers end, and the
/// horizontal offset of the last grid.
struct TPageState
{
    int PageWidth = 0;
    int PageHeight = 0;
    int Y = 0;
    int HeaderBottom = 0;
    int GridOffset = 0;
};

/// Where the worksheet's columns stand on its first page: the grids' span across the page and
/// the height below the top margin that they reach, in hundredths of a millimetre; the columns
/// the grids cover start below them.
struct TColumnFrame
{
    int Count = 2;
    int Width = 0;
    int Top = 0;
    bool Puzzle = false;
    bool Below = false;
    uint8_t Placement = 0;
    int Square = 0;
    int GridLeft = 0;
    int GridRight = 0;
    int GridBottom = 0;
};

/// Whether the worksheet's columns are drawn or only measured.
enum class TColumnFlow
{
    Measure,
    Render
};

/// One print job: lays the puzzle out on pages (headers, grids, clue lists, fill-in lists) and
/// sends them to a printer, a PDF file or any paged device (such as the print preview's).
/// Vertical positions are kept in hundredths of a millimetre below the top margin; a layout
/// that cannot fit shrinks the grid to the room there is, carries clues to the next column or
/// page, prints a clue taller than a whole page clipped at the page foot, and refuses margins
/// that leave no room, so a job always ends.
class TPrintout
{
public:
    TPrintout(TGrid &grid, const TPrintOptions &options, const TPrintSettings &settings);
    ~TPrintout();
    TPrintout(const TPrintout &) = delete;
    TPrintout &operator=(const TPrintout &) = delete;

    /// Prints on the printer: copies the driver cannot make are printed as passes of their own.
    /// A cancelled job is aborted at the printer. Returns false when it was cancelled.
    bool Print(QPrinter &printer);
    /// Prints all pages onto a paged device whose painter is not yet begun (one pass).
    void PrintTo(QPagedPaintDevice &device);
    /// Prints all pages with a painter already begun on the device, from its current sheet,
    /// which is empty: several puzzles go into one document with a new page between them.
    void PrintOn(QPagedPaintDevice &device, QPainter &painter);
    /// Prints all pages for the print preview: the lines of a grid without a thick border are
    /// drawn as hairlines, one pixel wide at any zoom, and dotted lines mark the area of each
    /// page that the printer can print on (the margins of the settings' paper).
    void Preview(QPagedPaintDevice &device);
    /// Writes the job as a PDF file on the settings' paper. The old file stays as it was until
    /// the new one is complete on the disk, and a cancelled job writes nothing. Throws
    /// EFileError when it cannot be written.
    void PrintToPdf(const std::string &fileName);
    /// Prints on the printer's paper into a PDF file instead of the printer: every copy, one
    /// after the other, with the progress dialog's Cancel working as for a printer. The old file
    /// stays as it was until the new one is complete on the disk, and a cancelled job writes
    /// nothing. Returns false when it was cancelled; throws EFileError when the file cannot be
    /// written.
    bool PrintToFile(const QPrinter &printer, const std::string &fileName);

    /// Asks the running job to stop before its next clue or section (from any thread).
    void Cancel() { aborted_ = true; }
    bool IsAborted() const { return aborted_; }
    /// True while the job prints on a printer (not a PDF file or a preview).
    bool IsPrinterTarget() const { return printerTarget_; }
    /// Pages started by the last pass.
    int PageCount() const { return pageCount_; }
    const TPageState &Page() const { return page_; }

private:
    friend class TClueListPrinter;

    void runPass(QPagedPaintDevice &device, QPainter &painter);
    /// The job as a whole PDF document on the paper, its passes one after the other, with the
    /// program's document information; empty when it was cancelled.
    std::string pdfDocument(const QPageLayout &paper, int passes);
    /// A printer job lets the progress dialog's Cancel button work between clues and sections.
    void processMessages() const;
    void measurePage(QPagedPaintDevice &device);
    void newPage();
    void markPrintableArea();
    void printHeaders();
    /// How a grid is printed: its view, numbers, the key grids below it and where on the line.
    struct TGridPrintMode
    {
        bool SolutionView = false;
        bool Numbered = false;
        bool WithKeyGrids = false;
        /// 0 left, 1 centred, 2 right.
        uint8_t Placement = 0;
    };
    /// The span across the page of the grids printed, in hundredths of a millimetre from the
    /// left margin.
    struct TPrintedSpan
    {
        int Left = 0;
        int Right = 0;
    };
    /// Prints the puzzle's grid, then (when asked) its key grids below it: the key-word grid of
    /// a puzzle with one key word, the code key of a coded puzzle.
    TPrintedSpan printGrid(const TGridPrintMode &mode);
    /// The key grids of the puzzle that print below it.
    std::vector<std::unique_ptr<TAuxiliaryGrid>> keyGrids();
    /// Where a grid of a width starts across the page for a placement.
    int placementOffset(int width, uint8_t placement) const;
    /// Prints one grid; a key grid never starts a page of its own.
    TPrintedSpan printOneGrid(TGrid &grid, const TGridPrintMode &mode, bool keyGrid);
    void printText(bool withAnswers, bool fillIn);
    /// The worksheet layout: the grid, then the clues (or fill-in words) in Columns columns
    /// flowing over as many pages as they need; with PageFit the grid, the clue font and the
    /// spacing first shrink in up to 16 trials until the whole worksheet fits on one page.
    void printColumns();
    /// Whether the clues go below the grid rather than beside it (below when asked); may shrink
    /// the square size so that the grid fits the page, and move the grid to the left.
    bool fitGridBesideColumns(int &square, int columnWidth, uint8_t &placement, bool below) const;
    /// The frame of the worksheet's first page for the sizes: where the grids will stand.
    TColumnFrame predictFrame(const TWorksheetSizes &sizes, int columnWidth);
    /// Tries the sizes for the fit trials and leaves the grid with the sizes chosen: those of
    /// the first trial that fits, else those it started with. Returns their frame.
    TColumnFrame fitColumns(int columnWidth);
    /// The column text: the clue list, or the fill-in words, as rich text set to a width.
    std::unique_ptr<QTextDocument> columnDocument(int columnWidth) const;
    /// Flows the column text through the columns. Measuring lays out the first page alone and
    /// draws nothing; returns the characters placed (on the first page when measuring).
    int flowColumns(QTextDocument &document, const TColumnFrame &frame, TColumnFlow flow);
    /// Device pixels of a length in hundredths of a millimetre, and back.
    double toDevice(double hiMetric) const { return hiMetric * dpi_ / 2540.0; }
    int toHiMetric(double device) const { return static_cast<int>(device * 2540.0 / dpi_ + 0.5); }
    /// A header document of rich text, its codes expanded for the page.
    std::unique_ptr<QTextDocument> headerDocument(const std::string &rtf, double width);

    /// The room a page must at least leave for printing, in hundredths of a millimetre.
    static constexpr int MinimumRoom = 1000;

    TGrid &grid_;
    TPrintOptions options_;
    TPrintSettings settings_;
    std::atomic<bool> aborted_{false};
    QPagedPaintDevice *device_ = nullptr;
    QPainter *painter_ = nullptr;
    int dpi_ = 1200;
    /// The page's paper, in hundredths of a millimetre.
    int paperWidth_ = 21000;
    int paperHeight_ = 29700;

    TPageState page_;
    int pageCount_ = 0;
    bool firstPage_ = true;
    bool pageOpen_ = false;
    bool printerTarget_ = false;
    bool markPrintableArea_ = false;
};
