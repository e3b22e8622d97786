// The writer of each document format: the options a settings list gives it, the rendering, and
// the file (written whole or not at all) or the clipboard copy.
#include "output/ExportWriters.h"

#include "common/Charsets.h"
#include "common/ValueRollback.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/KeyGrids.h"
#include "output/ClipboardCopy.h"
#include "output/EpsWriter.h"
#include "output/ExportFormat.h"
#include "output/Exporter.h"
#include "output/GridRendering.h"
#include "output/KeyGridItems.h"
#include "output/PdfDocumentInfo.h"
#include "output/PictureFiles.h"
#include "output/PlainText.h"
#include "output/Printout.h"
#include "output/RtfDocument.h"
#include "output/WmfCanvas.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <filesystem>
#include <tuple>

namespace {

constexpr const char *noSelectionMessage =
    "Export selection not available for export file format and puzzle type";

// A number option kept to the range its control offers.
int boundedNumber(const TExportSettings &settings, const std::string &name, int low, int high)
{
    return std::clamp(settings.Number(name), low, high);
}

// The same for an option that a saved format written before the option existed may lack: a
// missing value is the control's first choice.
int boundedNumberOrFirst(const TExportSettings &settings, const std::string &name, int low,
                         int high)
{
    return std::clamp(settings.NumberOr(name, low), low, high);
}

// An option's text, kept in the settings list as UTF-8, in a font's character set.
std::string inCharset(const std::string &utf8, uint8_t charset)
{
    return WideToAnsi(Utf8ToWide(utf8), charset);
}

// The extension to compare with is given with its dot and in capitals: "grid.emf" yields ".EMF".
// The lambda takes an unsigned char because toupper is undefined for negative characters.
bool hasExtension(const std::string &fileName, const char *upperExtension)
{
    std::string extension = std::filesystem::path(fileName).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension == upperExtension;
}

// The clipboard takes ownership of the data, so the caller must not delete it.
void setClipboard(QMimeData *data)
{
    QGuiApplication::clipboard()->setMimeData(data);
}

// The puzzle's metadata in front of a plain-text export, each value in the form the text
// reader gives back (one line each for the title, author and copyright), the description's lines
// ending as the file's lines do.
std::string puzzleInfoHeader(const TGrid &grid, bool utf8)
{
    std::u16string header;
    const std::tuple<const char16_t *, const std::u16string *, TInfoTextForm> fields[] = {
        {u"<TITLE>", &grid.Info.Title, TInfoTextForm::OneLine},
        {u"<AUTHOR>", &grid.Info.Author, TInfoTextForm::OneLine},
        {u"<COPYRIGHT>", &grid.Info.Copyright, TInfoTextForm::OneLine},
        {u"<DESCRIPTION>", &grid.Info.Description, TInfoTextForm::Lines}};
    for (const auto &[tag, value, form] : fields)
        header += std::u16string(tag) + u"\r\n" + TidyInfoText(*value, form, u"\r\n") + u"\r\n";
    header += u"<BODY>\r\n";
    // Has to match the encoding of the text it is put in front of: UTF-8, or the clue font's
    // character set.
    return utf8 ? WideToUtf8(header) : WideToAnsi(header, grid.ClueSettings.ClueFont.Charset);
}

// UTF-16 little-endian code units without a byte-order mark.
std::string utf16Bytes(const std::string &utf8)
{
    std::string bytes;
    // The low byte goes first: U+20AC becomes AC 20. A character beyond U+FFFF gives two units,
    // written in their order.
    for (const char16_t unit : Utf8ToWide(utf8)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The text separating number, clue and answer: "^t" in either case stands for a tab.
std::string clueSeparator(std::string text)
{
    // After a replacement the search goes on from the tab; any other "^" is stepped over, so "^^t"
    // becomes "^" and a tab, and a "^" at the end stays.
    for (size_t at = 0; (at = text.find('^', at)) != std::string::npos;) {
        if (at + 1 < text.size() && (text[at + 1] == 't' || text[at + 1] == 'T'))
            text.replace(at, 2, "\t");
        else
            ++at;
    }
    return text;
}

char firstCharacter(const TExportSettings &settings, const std::string &name, char defaultChar)
{
    // A missing option and an empty one both give the default.
    const std::string value = settings.ValueOr(name, "");
    return value.empty() ? defaultChar : value.front();
}

// The grid a picture item is drawn on and the picture drawn there: a key-grid item is drawn on
// a key grid of the puzzle, which lives as long as this.
struct TPictureSource
{
    // Owns the key grid, and is null when the picture is drawn on the puzzle itself. Held by
    // pointer, the key grid stays where it is when this struct is moved, so Grid remains valid.
    std::unique_ptr<TAuxiliaryGrid> Key;
    TGrid *Grid = nullptr;
    TContentItem Item = ciPuzzle;
};

// A picture holds one item, so the first chosen one decides. Throws when nothing is chosen or no
// key grid can be built for the item. The caller has to keep the result until the drawing is done.
TPictureSource pictureSource(TGrid &grid, const TExportSettings &settings)
{
    const std::optional<TContentItem> first = TExporter::FirstChosenItem(settings);
    if (!first)
        throw EExportError(noSelectionMessage);
    TPictureSource source{nullptr, &grid, DerivedGridItem(*first)};
    if (IsKeyGridItem(*first)) {
        source.Key = BuildKeyGridFor(grid, *first);
        if (!source.Key)
            throw EExportError(noSelectionMessage);
        source.Grid = &source.Key->Grid();
    }
    return source;
}

} // namespace

void TExporter::ExportByFormat(int format, const TExportSettings &settings,
                               const std::string &fileName)
{
    // The range is tested here because ExportFormatAt would throw its own message: number -1
    // without a file name gives the selection message, with a file name "Invalid export format".
    const bool known = format >= 0 && static_cast<size_t>(format) < ExportFormats().size();
    if (fileName.empty() && !(known && ExportFormatAt(format).CopiesToClipboard()))
        throw EExportError(noSelectionMessage);
    ExportFormatAt(format).Export(*this, settings, fileName);
}

void ExportRichText(TExporter &exporter, const TExportSettings &settings,
                    const std::string &fileName)
{
    TGrid &puzzle = exporter.Grid();
    const TExportEnvironment &environment = exporter.Environment();
    const uint8_t charset = puzzle.ClueSettings.ClueFont.Charset;
    TRTFOpts options;
    options.OnePara = settings.IsOn("RTFOnePara");
    options.Wrap = options.WrapSection = settings.IsOn("RTFWrap");
    // A missing number means one column; 0 becomes 1 and 50 becomes 20.
    options.Columns = std::clamp(settings.NumberOr("RTFColumns", 1), 1, 20);
    options.Separator = inCharset(settings.ValueOr("RTFSeparator", ""), charset);
    options.RowSeparator = inCharset(settings.ValueOr("RTFClueLineSeparator", " "), charset);
    options.EndPeriods =
        static_cast<uint8_t>(std::clamp(settings.NumberOr("RTFEndCluePeriods", 0), 0, 2));
    options.BelowOnly = false;
    const std::string rtf =
        BuildRtfDocument(puzzle, TExporter::ChosenItems(settings), options, environment.Clues);
    if (!fileName.empty())
        return WritePictureFile(fileName, rtf);
    auto data = new QMimeData;
    // fromStdString copies the bytes, so the clipboard does not depend on the local string, which
    // goes away on return.
    data->setData("text/rtf", QByteArray::fromStdString(rtf));
    setClipboard(data);
}

void ExportPlainText(TExporter &exporter, const TExportSettings &settings,
                     const std::string &fileName)
{
    TGrid &puzzle = exporter.Grid();
    const TExportEnvironment &environment = exporter.Environment();
    TPlainTextOpts options;
    // 0 is the clue font's character set, 1 is UTF-8 and 2 is UTF-16. For 2 the text is still
    // handled as UTF-8 here and converted when the file is written.
    const int charset = boundedNumberOrFirst(settings, "TxtCharSet", 0, 2);
    options.Charset = static_cast<uint8_t>(charset);
    options.WithAnswers = settings.IsOn("TxtWithAnswers");
    options.Separator = clueSeparator(settings.ValueOr("TxtClueNum", ""));
    options.AlignRight = settings.IsOn("TxtAlignRight");
    options.AnswerCase =
        static_cast<uint8_t>(boundedNumberOrFirst(settings, "TxtAnswerCase", 0, 4));
    options.BlockChar = firstCharacter(settings, "TxtBlockChar", '#');
    // Without a void character of its own the block character is used, so that one has to be read
    // first.
    options.VoidChar = firstCharacter(settings, "TxtVoidChar", options.BlockChar);
    const TContentSet items = TExporter::ChosenItems(settings);
    std::string text = BuildPlainText(puzzle, items, options, environment.Clues);
    if (HasContent(items, ciPuzzleInfo))
        text = puzzleInfoHeader(puzzle, charset != 0) + text;
    if (!fileName.empty())
        return WritePictureFile(fileName, charset == 2 ? utf16Bytes(text) : text);
    // The clipboard text is UTF-16, so the bytes are decoded again; for choices 1 and 2 alike they
    // are UTF-8 at this point.
    const std::u16string wide =
        charset == 0 ? AnsiToWide(text, puzzle.ClueSettings.ClueFont.Charset) : Utf8ToWide(text);
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(wide));
}

void ExportPdf(TExporter &exporter, const TExportSettings &settings, const std::string &fileName)
{
    TGrid &puzzle = exporter.Grid();
    const TExportEnvironment &environment = exporter.Environment();
    SyncClueFontSize(puzzle);
    const TContentSet items = TExporter::ChosenItems(settings);
    const auto has = [items](TContentItem item) { return HasContent(items, item); };
    TPrintOptions options;
    options.HeaderSet = settings.IsOn("PDFHeaderB") ? 1 : 0;
    options.Columns = boundedNumber(settings, "PDFColumns", 1, 20);
    options.Copies = 1;
    options.Puzzle = has(ciPuzzle);
    // Choosing just the numbered solution sets this flag as well as the next one.
    options.Solution = has(ciSolution) || has(ciNumberedSolution);
    options.NumberedSolution = has(ciNumberedSolution);
    options.CodeGrid = has(ciCodeGrid);
    options.CodeSolution = has(ciCodeSolution);
    options.Clues = has(ciClues);
    // Search words have no flag of their own and share this one.
    options.FillInWords = has(ciFillInWords) || has(ciSearchWords);
    options.CluesWithAnswers = settings.IsOn("PDFCluesWithAnswers");
    options.Headers = settings.IsOn("PDFHeader");
    options.PageFit = settings.IsOn("PDFPageFit");
    options.BelowOnly = settings.IsOn("PDFBelowOnly");
    // Placement is 2 unless "PDFBelowOnly" makes it 0; "PDFCentred" is looked at later and so wins
    // over both with 1.
    options.Placement = options.BelowOnly ? 0 : 2;
    if (settings.IsOn("PDFCentred"))
        options.Placement = 1;
    options.HeadersOnEachPage = settings.IsOn("PDFHeaderEachPage");
    options.SolutionOnSeparatePage = true;
    // Without clues or words there is no text to arrange around the grids, so the column settings
    // are overridden: placement 2 becomes 0, while a centred 1 stays. This has to come after the
    // placement is worked out.
    if (!options.Clues && !options.FillInWords) {
        options.Columns = 1;
        options.PageFit = false;
        options.BelowOnly = true;
        if (options.Placement == 2)
            options.Placement = 0;
    }
    TPrintout(puzzle, options, environment.Print).PrintToPdf(fileName);
}

void ExportPicture(TExporter &exporter, const TExportSettings &settings,
                   const std::string &fileName)
{
    TGrid &puzzle = exporter.Grid();
    const int resolution = boundedNumber(settings, "PicRes", 1, 2400);
    auto colours = static_cast<TBitmapColours>(boundedNumber(settings, "PicColors", 0, 3));
    const bool antiAlias = settings.IsOn("PicAntiAlias");
    const TPictureSource source = pictureSource(puzzle, settings);
    TGrid &grid = *source.Grid;
    const TContentItem item = source.Item;
    // The clipboard image keeps the chosen colours; the limits further down depend on the kind of
    // file.
    if (fileName.empty()) {
        QGuiApplication::clipboard()->setImage(
            RenderBitmap(grid, item, resolution, antiAlias, colours));
        return;
    }
    const TPictureFileKind kind = PictureFileKindOf(fileName);
    // A GIF palette ends at 256 colours, so millions are lowered; smaller choices stay as they
    // are.
    if (kind == TPictureFileKind::Gif && colours == TBitmapColours::Millions)
        colours = TBitmapColours::TwoHundredFiftySix;
    // A TIFF has 16 colours, or millions, so that its palette fits 4 bits a pixel or none.
    if (kind == TPictureFileKind::Tiff && colours == TBitmapColours::Monochrome)
        colours = TBitmapColours::Sixteen;
    // Raised rather than lowered to 16, so the file can hold all the colours that were asked for.
    if (kind == TPictureFileKind::Tiff && colours == TBitmapColours::TwoHundredFiftySix)
        colours = TBitmapColours::Millions;
    WritePictureFile(fileName, EncodePictureFile(
                                   RenderBitmap(grid, item, resolution, antiAlias, colours), kind));
}

void ExportMetafile(TExporter &exporter, const TExportSettings &settings,
                    const std::string &fileName)
{
    TGrid &puzzle = exporter.Grid();
    const TExportEnvironment &environment = exporter.Environment();
    const std::optional<TContentItem> first = TExporter::FirstChosenItem(settings);
    // Tested before the clipboard branch, which needs the item and does not go through
    // pictureSource.
    if (!first)
        throw EExportError(noSelectionMessage);
    if (fileName.empty()) {
        // The copy is given the puzzle and the chosen item itself, where the file branch works
        // with the derived item and possibly a key grid.
        if (!CopyToClipboard(puzzle, *first, environment.Clues, environment.ScreenResolution))
            throw EExportError(noSelectionMessage);
        return;
    }
    // Declared before the rollback, since locals are destroyed in reverse order: a key grid still
    // exists when its hairline mode is put back.
    const TPictureSource source = pictureSource(puzzle, settings);
    TGrid &grid = *source.Grid;
    const TContentItem item = source.Item;
    // The hairline mode draws for the screen; the grid is back in its own mode afterwards.
    const TValueRollback<bool> hairlines(grid.Layout.Hairlines, settings.IsOn("MetaUseLines"));
    // "picture.emf" in capitals or small letters gives the enhanced metafile; any other name, even
    // one without an extension, gets the old placeable one.
    if (hasExtension(fileName, ".EMF"))
        return WritePictureFile(fileName, MakeEnhancedMetafile(grid, item));
    const TOldMetafile metafile = RenderOldMetafile(grid, item);
    WritePictureFile(fileName, PlaceableMetafile(metafile.Bits, metafile.Width, metafile.Height));
}

void ExportEps(TExporter &exporter, const TExportSettings &settings, const std::string &fileName)
{
    TGrid &puzzle = exporter.Grid();
    const TPictureSource source = pictureSource(puzzle, settings);
    // Both ways return the text without writing the target file; WriteEps gets an empty file name
    // for that. WriteEpsFile then writes it once, with the preview if wanted. The font option
    // counts for the direct way alone.
    const std::string text =
        settings.IsOn("EPSAdvancedPS")
            ? WriteEpsThroughPdf(*source.Grid, source.Item)
            : WriteEps(*source.Grid, source.Item, {}, settings.ValueOr("EPSFont", ""));
    // The preview is rendered anew from the grid, so it needs the same grid and item as the text.
    WriteEpsFile(*source.Grid, source.Item, text, fileName,
                 settings.IsOn("EPSIncTiffPrev") ? TEpsPreview::Tiff : TEpsPreview::None);
}

void ExportPdfImage(TExporter &exporter, const TExportSettings &settings,
                    const std::string &fileName)
{
    TGrid &puzzle = exporter.Grid();
    const TPictureSource source = pictureSource(puzzle, settings);
    std::string pdf = RenderPdfPicture(*source.Grid, source.Item);
    // The title and author come from the puzzle even when the picture is drawn on a key grid. The
    // PDF is changed in place, so this has to precede the writing.
    SetPdfDocumentInfo(pdf, ProgramPdfInfo(puzzle.Info.Title, puzzle.Info.Author));
    WritePictureFile(fileName, pdf);
}
