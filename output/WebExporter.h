#pragma once

#include "model/XmlPuzzle.h"
#include "output/ContentItems.h"
#include "output/HtmlOptions.h"
#include "output/PrintOptions.h"
#include "platform/MessageBox.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QImage;
class TGrid;
struct TJavaAppProps;

/// The choices of one web page export, filled by the dialog that starts it.
struct TWebPageOptions
{
    bool SolutionLink = false;
    /// Takes precedence over SolutionLink.
    bool NumberedSolutionLink = false;
    bool PdfLink = false;
    /// Clue lists (for coded puzzles the code grid pictures).
    bool Clues = false;
    /// Static pages only: the puzzle picture, and picture and clues laid out in columns.
    bool PuzzlePicture = false;
    bool ClueColumns = false;
    /// Columns of the column layout, 2 to 5.
    int32_t ColumnCount = 3;
    THtmlOptions Html;
};

/// What a web page export asks of the user interface; the defaults answer for a headless run.
class TWebExportHost
{
public:
    virtual ~TWebExportHost() = default;
    /// The window that owns the export's message boxes.
    virtual TMessageOwner Owner() const { return nullptr; }
    /// The progress window's text; the export shows it first with "Exporting web page...".
    virtual void ShowProgress(const std::string &) {}
    /// Closes the progress window, when the export has ended in any way.
    virtual void HideProgress() {}
    /// What the user types in answer to a template's prompt (caption "Export"); nothing when
    /// the user cancels, which ends the export.
    virtual std::optional<std::string> AskPrompt(const std::string &) { return std::string(); }
    /// The pixels per inch of the pictures.
    virtual int ScreenResolution() const { return 96; }
    /// The result: the page, whether it is an applet page, and the files written beside it.
    virtual void ShowResult(const std::string &, bool, const std::vector<std::string> &) {}
    /// Whether a picture of the export that exists already is replaced; with no one to ask the
    /// file is kept, and the export ends.
    virtual bool AgreeToReplace(const std::string &) { return false; }
    /// Whether a puzzle whose font has no character set is exported in the character set of the
    /// user's language rather than the West European one.
    virtual bool AgreeToNativeCharset() { return false; }
    /// Tells what the page could not keep of the puzzle (formatting, pictures).
    virtual void ShowWarning(const std::string &) {}
};

/// What the exporter takes from the program's settings.
struct TWebExportSettings
{
    /// Stands in for an entry without a clue.
    std::string NoClueText;
    /// Margins and texts of the printable worksheet.
    TPrintSettings Print;
    /// The puzzle hosting service's address (scheme and host), whose namespace the applet's
    /// documents are in.
    std::string ServiceAddress = std::string(XmlNamespaceBase);
};

/// Turns the puzzle of one grid into a web page from a template: the page, its pictures and the
/// list of what was written.
class TWebExporter
{
public:
    TWebExporter(TWebExportHost &host, TJavaAppProps *props, TGrid &grid,
                 TWebExportSettings settings);

    /// Fills the template with the puzzle and writes the page, then its pictures beside it.
    /// Template errors are ECaptionedError; "No" to replacing a picture is EAbort. The page is
    /// written whole or not at all.
    void ExportPage(const std::string &templateFile, const std::string &pageFile, bool legacy,
                    const TWebPageOptions &options, bool applet);

    /// The character set of the applet's texts: the clue font's, else the one the user's
    /// language probably uses, when the user agrees to it (asked once per exporter).
    int ChooseCharset();

    /// Writes the printable worksheet of the puzzle as a PDF file and lists it.
    void WritePagePdf(const std::string &fileName);

    /// The names (without folder) of the files the last export wrote.
    const std::vector<std::string> &Files() const { return files_; }

    /// The applet's size and its grid area, from the settings and the grid.
    void CalcAppletSize();
    int AppletWidth() const { return appletWidth_; }
    int AppletHeight() const { return appletHeight_; }
    int GridAreaWidth() const { return gridAreaWidth_; }
    int GridAreaHeight() const { return gridAreaHeight_; }
    /// The size limit cut the grid area, so the applet scrolls the grid.
    bool Scrolling() const { return scrolling_; }
    /// WideButtons, or a chosen button whose caption is longer than 8 characters.
    bool UsesWideButtons() const;

    /// The applet tag and its size.
    struct TAppletTag
    {
        std::string Tag;
        int Width = 0;
        int Height = 0;
    };
    /// Writes the applet's data file beside the page (the binary form, or the XML document plain
    /// or zipped as the settings say), copies the solving player beside it and builds the
    /// player's element, which embeds the data too.
    TAppletTag WriteJavaApplet(const std::string &pageFile, bool binary);
    /// What closes the player's element and loads its script.
    std::string PlayerEndTag() const;
    /// The applet's XML document: its settings and the puzzle. Written to the file when one is
    /// named, zipped or plain; answers, when given, receives the answer list. For the upload
    /// the document asks for the friendly submit format and carries no script addresses.
    std::string WriteAppletXml(const std::string &fileName, bool zipped,
                               std::vector<std::string> *answers, bool upload);

private:
    void resolveConditions(std::string &text, bool applet) const;
    void replaceStyles(std::string &text) const;
    void replaceMetadata(std::string &text) const;
    void replaceClueLists(std::string &text) const;
    void replacePictures(std::string &text, const std::string &pageFile);
    std::string formatClues(TContentItem item, int direction) const;
    std::string writeGridImage(TContentItem item, const std::string &tagName,
                               const std::string &pictureFile, std::string *text, int *height);
    void confirmReplace(const std::string &file) const;
    std::string gridClueColumns(const std::string &root);
    int clueFontPoints() const;

    TWebExportHost &host_;
    TJavaAppProps *props_;
    TGrid &grid_;
    TWebExportSettings settings_;
    bool hintLinksShown() const;
    void refuseUnknownSolution() const;
    void refuseDiagram() const;
    /// The data of the player's element: its settings as attributes, and the data file's bytes.
    struct TPlayerData
    {
        std::string Params;
        std::string Bytes;
    };
    TPlayerData writeAppletBinary(const std::string &dataFile, bool modern);
    void copyPlayer(const std::string &pageFile);
    bool modernCharset();

    int gridAreaWidth_ = 0, gridAreaHeight_ = 0, appletWidth_ = 0, appletHeight_ = 0;
    bool scrolling_ = false;
    bool charsetChosen_ = false;
    int charset_ = 0;
    // Set for the length of one export.
    const TWebPageOptions *options_ = nullptr;
    std::string templateFile_;
    bool pageExisted_ = false;
    std::vector<std::string> files_;
};

/// Why a diagramless puzzle is published without its grid: its solvers find where the blocks
/// go, and a page cannot draw the grid without them.
inline constexpr const char *DiagramlessRefusal =
    "This is a diagramless puzzle: its solvers find where the blocks go, and a web page would "
    "show the grid with its blocks and numbers, which gives the puzzle away.\r\r"
    "An interactive page cannot be made of it. A printable page can hold its clues and its "
    "solution, without the puzzle's picture, its columns or a PDF.";

/// The solving player's script, shipped beside the interactive templates.
inline constexpr const char *PlayerScriptName = "qvplayer.js";

/// A file name as the address of a page's neighbour: every byte but letters, digits and
/// "-._~" percent-encoded, so that the address needs no further escaping in an attribute.
std::string RelativeUrlOf(const std::string &fileName);

/// UTF-8 text for an attribute value: " & < > as entities, control characters dropped.
std::string HtmlAttributeText(const std::string &text);

/// The one-time hints of web publishing, bits of the shown-hints mask.
enum TWebHintBit : unsigned
{
    whViewAppletPage = 0x100,
    whAppletAlphabet = 0x200,
    whDefaultOptions = 0x800,
    whTemplateOptions = 0x2000,
    whPropertiesNote = 0x4000,
};

/// A font name with what would end a style sheet or an attribute dropped.
std::string CssSafeFontName(const std::string &fontName);
