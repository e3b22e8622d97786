#pragma once

#include "model/Clue.h"
#include "model/GridImage.h"
#include "model/GridTypes.h"
#include "platform/Graphics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TCanvas;
class TGrid;
class TScripter;
class TStream;

/// The longest text a rebus square read from a file may have: more than any answer needs, and
/// little enough that a grid full of them, with the display answers that spell them, stays a
/// small puzzle file.
constexpr size_t MaxRebusTextLength = 255;
/// Refuses a rebus text of a file that is longer than MaxRebusTextLength: throws ECaptionedError
/// (caption "File Open") saying so.
void RequireRebusTextLength(const std::string &text);

/// Bits of TSquare::Flags.
enum TSquareFlag : uint8_t
{
    sfAcrossClue = 1, // the across clue is present (refreshed when the square is written)
    sfDownClue = 2,   // the down clue is present
    sfFormatted = 4,  // carries its own colours, styles, circle or picture
    sfHintLetter = 8, // the letter is given in the puzzle
    sfContinuesAcross = 16,
    sfContinuesDown = 32,
};

/// One cell of a grid: its kind, letter, bars, formatting, marks and the clues of the entries
/// that start in it. The grid creates, owns and replaces squares; a square becomes or stops
/// being a clue square only by the grid replacing the object.
class TSquare
{
public:
    uint8_t Flags = 0;
    char Letter = UnfilledLetterCode;
    TSquareType SquareType = stLetter;
    uint8_t LeftBar = 0;
    uint8_t TopBar = 0;
    uint8_t Italic = 0;
    uint8_t Bold = 0;
    TColor BackColor = clNone;
    TColor LetterColor = clDefault;
    TColor BlockColor = clDefault;
    uint8_t FormatInSolution = 0;
    uint8_t BlankInPuzzle = 0;
    uint8_t WordStarts = 0; // bit 0 a down word starts here, bit 1 an across word
    uint8_t Selected = 0;
    TColor HighlightColor = clNone;
    std::string EntryText; // multi-letter text
    uint8_t Circle = 0;
    uint8_t SolutionOnly = 0;
    std::string CornerText;
    std::string NumberText;
    uint8_t FixedNumber = 0;
    std::unique_ptr<TClue> DownClue;
    std::unique_ptr<TClue> AcrossClue;
    int32_t DownWordId = 0;
    int32_t AcrossWordId = 0;
    int32_t CellSize = 0;
    TRect Bounds;
    uint8_t PreviewLetter = 0;
    int32_t PreviewFlags = 0;
    uint8_t PreviewGrey = 0;
    uint8_t AltHighlight = 0;
    int32_t NoClue = 0; // bit 0 the across entry gets no number and clue, bit 1 the down entry
    int32_t ClueLineCount = 0;
    uint8_t NumberChanged = 0;
    uint8_t BreakAbove = 0;
    uint8_t BreakLeft = 0;
    uint8_t PictureRebus = 0;
    std::unique_ptr<TGridImage> Picture; // a picture drawn inside the square

    /// A square at column col, row row of grid; size is the square size in pixels.
    TSquare(TGrid &grid, int size, int row, int col);
    /// Takes its continue-word marks out of the grid's arrow count.
    virtual ~TSquare();
    TSquare(const TSquare &) = delete;
    TSquare &operator=(const TSquare &) = delete;

    TGrid &Grid() const { return *grid_; }
    int Col() const { return col_; }
    int Row() const { return row_; }
    TPoint Position() const { return {col_, row_}; }
    /// Moves the square to another place of its grid (used when the grid is transposed).
    void SetPosition(int col, int row);

    void SetBold(bool on);
    void SetItalic(bool on);
    void SetBackgroundColor(TColor color);
    void SetFontColor(TColor color);
    void SetBlockColor(TColor color);
    void SetHintLetter(bool on);
    bool IsHintLetter() const { return (Flags & sfHintLetter) != 0; }
    void SetSelected(bool on);

    void SetStartsDown(bool on);
    void SetStartsAcross(bool on);
    void SetStartsWord(TWordDirection d, bool on);
    bool StartsDown() const { return (WordStarts & 1) != 0; }
    bool StartsAcross() const { return (WordStarts & 2) != 0; }
    bool StartsWord(TWordDirection d) const
    {
        return d == wdAcross ? StartsAcross() : StartsDown();
    }

    bool IsClueSuppressed(TWordDirection d) const;
    void SetClueSuppressed(TWordDirection d, bool on);
    bool HasEntry(TWordDirection d) const { return StartsWord(d) && !IsClueSuppressed(d); }
    bool IsNumbered() const { return HasEntry(wdAcross) || HasEntry(wdDown); }
    /// The entry gets its own place in clue lists: it is not a later member of a linked group.
    bool IsListedEntry(TWordDirection d) const;
    bool HasOwnClueText(TWordDirection d) const;
    bool HasClueOrLinkText(TWordDirection d) const;

    bool BreaksDown() const { return SquareType != stLetter || TopBar != 0; }
    bool BreaksAcross() const { return SquareType != stLetter || LeftBar != 0; }
    bool Breaks(TWordDirection d) const { return d == wdAcross ? BreaksAcross() : BreaksDown(); }
    bool HasBar(TWordDirection d) const { return (d == wdAcross ? LeftBar : TopBar) != 0; }
    bool IsInGrid() const { return SquareType != stVoid && SquareType != stCovered; }
    bool IsLetterSquare() const { return SquareType == stLetter; }
    bool IsEmptyLetterSquare() const
    {
        return SquareType == stLetter && Letter == UnfilledLetterCode;
    }
    /// A letter square that holds a letter.
    bool HasLetter() const { return SquareType == stLetter && Letter != UnfilledLetterCode; }
    char &LetterRef() { return Letter; }

    bool ContinuesWord(TWordDirection d) const;
    /// Sets the continue-word mark, suppresses the entry's own clue with it and keeps the
    /// grid's arrow count.
    void SetContinuesWord(TWordDirection d, bool on);
    int CoordAlong(TWordDirection d) const { return d == wdAcross ? col_ : row_; }

    void SetEntryText(const std::string &text);
    std::string GetEntryText() const;
    void SetNumberText(const std::string &text);

    std::unique_ptr<TClue> &ClueSlot(TWordDirection d)
    {
        return d == wdAcross ? AcrossClue : DownClue;
    }
    TClue *Clue(TWordDirection d) const { return (d == wdAcross ? AcrossClue : DownClue).get(); }
    /// The clue of direction d (top bit of d ignored), created with the grid's word as its answer
    /// when absent.
    TClue &GetOrCreateClue(uint8_t d);
    std::string GetClueLabel(TWordDirection d, const std::string &defaultLabel) const;

    TColor ScreenColor() const;
    bool FormattingVisible() const;
    bool HasCornerTexts() const;
    void SetCircle(bool on);
    /// Replaces the square's picture by a copy of the image's picture as loaded, which marks the
    /// square formatted; with none the picture goes, and with it the rebus mark.
    void SetPicture(const TGridImage *image);

    /// Copies the cell's properties from source; a clue square keeps its own type.
    void Assign(const TSquare &source);

    /// Writes the square record of a file version (the flags' clue bits are refreshed first).
    void SaveToStream(TStream &stream, int fileVersion);
    /// Reads a square record over every stored property of the square; the grid's arrow count
    /// follows the continue-word marks. Throws EStreamError for a damaged record (more than 1000
    /// extras included).
    void LoadFromStream(TStream &stream, int fileVersion);

    // --- Drawing (size is the square size in pixels) ---------------------------------------
    /// Draws the square; letterHeight is the letter text height used for vertical centring.
    virtual void Draw(int size, int letterHeight, TCanvas &canvas);
    /// The same drawing as PostScript commands.
    virtual void DrawVector(int size, TScripter &scripter);
    /// Fills the square's background on screen, then draws it.
    virtual void Redraw(int size, TCanvas &canvas);
    TRect LeftBarRect(int size) const;
    TRect TopBarRect(int size) const;
    void DrawLeftBar(int size, TCanvas &canvas) const;
    void DrawLeftBar(int size, TScripter &scripter) const;
    void DrawTopBar(int size, TCanvas &canvas) const;
    void DrawTopBar(int size, TScripter &scripter) const;
    /// The circle, clear of the corner that holds a number or corner text.
    void DrawCircle(TCanvas &canvas) const;
    void DrawCircleVector(TScripter &scripter) const;
    /// The number text (while numbers are shown) and the top-right corner text.
    void DrawCornerTexts(int size, TCanvas &canvas) const;
    void DrawCornerTextsVector(int size, TScripter &scripter) const;
    /// The fill engine's tentative letter, drawn when it differs from the one shown (or force).
    void DrawFillPreviewLetter(int size, int letterHeight, bool force, char letter,
                               TCanvas &canvas);
    /// The arrow of a continued word.
    void DrawContinueArrow(int size, TCanvas &canvas, bool across) const;
    /// The thick-border pieces of a void square, each passed to fill.
    void ForEachThickBorderSegment(const std::function<void(const TRect &)> &fill) const;

protected:
    /// The left and top bars, where set.
    void DrawBars(int size, TCanvas &canvas) const;
    void DrawBarsVector(int size, TScripter &scripter) const;

private:
    void drawLetterSquare(int size, int letterHeight, TCanvas &canvas);
    void drawOtherSquare(int size, TCanvas &canvas);
    void drawLetterVector(int size, TScripter &scripter);
    void drawOtherVector(int size, TScripter &scripter);

    TGrid *grid_;
    int col_;
    int row_;
};
