/*
 * Turns a template into a web page by rewriting one string step by step. ExportPage reads the
 * template, settles its conditional parts, fills in styles, metadata, clue lists and the date,
 * then has pictures and a PDF written beside the page and saves the page itself last. The steps
 * share options_, pageExisted_ and files_, which ExportPage sets before calling them. Several
 * steps look for tags still standing in the text to decide what to produce, so their order
 * matters. The free functions at the end prepare file names, attribute values and font names for
 * the markup.
 */
#include "output/WebExporter.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/Rtf2Html.h"
#include "common/StreamUtils.h"
#include "model/Grid.h"
#include "model/KeyGrids.h"
#include "output/ClueListFormatter.h"
#include "output/GridRendering.h"
#include "output/JavaAppProps.h"
#include "output/KeyGridItems.h"
#include "output/WebPictures.h"
#include "output/WebTemplate.h"
#include "output/WorksheetPdf.h"
#include "platform/SafeFile.h"
#include "platform/SystemLocale.h"

#include <QImage>
#include <ctime>
#include <filesystem>

namespace {

// Templates are small pages; anything larger is not one.
constexpr int64_t maxTemplateSize = 16 * 1024 * 1024;

std::string baseName(const std::string &path)
{
    return std::filesystem::path(path).filename().string();
}

// The path without its extension.
std::string rootOf(const std::string &path)
{
    // Just the last extension goes: "a/puzzle.v2.html" becomes "a/puzzle.v2".
    std::filesystem::path p(path);
    return p.replace_extension().string();
}

std::string readTemplate(const std::string &file)
{
    return ReadBoundedFile(file, maxTemplateSize, "The template " + file + " is too large");
}

std::string html(const std::u16string &text)
{
    return WideToUtf8(WideTextToHtml(text));
}

bool fileExists(const std::string &file)
{
    // The error_code overload does not throw for a failed lookup; such a file counts as missing.
    std::error_code error;
    return std::filesystem::exists(file, error);
}

// The Windows character set that the language of a language identifier probably uses; 0 for
// West European.
int charsetOfLanguage(uint16_t langId)
{
    // The two full identifiers must be tested before the mask below drops their upper bits: 0x0C1A
    // & 0x3FF is 26, which would give 238 instead of 204, and 0x0412 would fall through to 0.
    if (langId == 0x0412)
        return 129;
    if (langId == 0x0C1A)
        return 204;
    // The low ten bits are the primary language, so regional variants share one case: 0x0419 and
    // 0x0819 both give 25 and therefore 204.
    switch (langId & 0x3FF) {
    case 1:
        return 178;
    case 2:
    case 25:
    case 34:
    case 35:
        return 204;
    case 4:
        return 136;
    case 5:
    case 14:
    case 21:
    case 24:
    case 26:
    case 27:
    case 28:
    case 36:
        return 238;
    case 8:
        return 161;
    case 13:
        return 177;
    case 17:
        return 128;
    case 30:
        return 222;
    case 31:
        return 162;
    case 37:
    case 38:
    case 39:
        return 186;
    case 42:
        return 163;
    default:
        return 0;
    }
}

// Replaces every piece in one pass over the text: a template may hold millions of them.
void replaceEvery(std::string &text, const std::string &piece, const std::string &replacement)
{
    // The search resumes behind the last match in the old text, so replacements are not searched
    // again. The piece must not be empty, or copied would never advance and the loop would not
    // end.
    std::string result;
    size_t copied = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, copied)) {
        result.append(text, copied, at - copied).append(replacement);
        copied = at + piece.size();
    }
    // A match always moves copied past 0, so 0 means nothing was found and the text stays as it
    // is. Otherwise the rest behind the last match is still to be added.
    if (copied > 0)
        text = result.append(text, copied);
}

struct TToday
{
    int Day, Month, Year;
};

TToday today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts months from 0 and years from 1900: 5 and 124 become 6 and 2024.
    return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

} // namespace

// The host, the grid and the applet properties are held by reference or pointer and must outlive
// the exporter. The properties may be null; resolveConditions then reports no buttons.
TWebExporter::TWebExporter(TWebExportHost &host, TJavaAppProps *props, TGrid &grid,
                           TWebExportSettings settings)
    : host_(host), props_(props), grid_(grid), settings_(std::move(settings))
{
}

void TWebExporter::ExportPage(const std::string &templateFile, const std::string &pageFile,
                              bool legacy, const TWebPageOptions &options, bool applet)
{
    // Checked before any state changes, for an applet and for each option that would show the
    // grid. A page with just clues or a solution link skips the check.
    if (applet || options.PuzzlePicture || options.ClueColumns || options.PdfLink)
        refuseDiagram();
    files_.clear();
    // The private steps dereference this pointer without a check, so they may run only while an
    // export has it set.
    options_ = &options;
    templateFile_ = templateFile;
    // Must be sampled before anything is written, because confirmReplace later uses it to tell a
    // repeated export from a new one.
    pageExisted_ = fileExists(pageFile);
    // Closes the progress window on every way out, exceptions included. The host must accept
    // HideProgress without a preceding ShowProgress, as when the template cannot be read, and a
    // second time after a successful export.
    struct ProgressEnd
    {
        TWebExportHost &Host;
        ~ProgressEnd() { Host.HideProgress(); }
    } progressEnd{host_};
    std::string text = readTemplate(templateFile);
    host_.ShowProgress("Exporting web page...");
    // Comes first so that the later searches for tags see the text with its conditions already
    // settled.
    resolveConditions(text, applet);
    replaceStyles(text);
    replaceMetadata(text);
    replaceClueLists(text);
    const TToday date = today();
    ReplaceTemplateTag(text, "DAY", std::to_string(date.Day));
    ReplaceTemplateTag(text, "MONTH", std::to_string(date.Month));
    ReplaceTemplateTag(text, "YEAR", std::to_string(date.Year));
    files_.push_back(baseName(pageFile));
    // The open-ended prefix matches JAVAAPP as well as its WIDTH and HEIGHT forms, so a template
    // using any of them gets the applet written, once for all three. Inside this block the name
    // applet means the tag, not the flag of the same name.
    if (text.find("<QVJAVA") != std::string::npos) {
        const TAppletTag applet = WriteJavaApplet(pageFile, legacy);
        ReplaceTemplateTag(text, "JAVAAPP", applet.Tag);
        ReplaceTemplateTag(text, "JAVAAPPWIDTH", std::to_string(applet.Width));
        ReplaceTemplateTag(text, "JAVAAPPHEIGHT", std::to_string(applet.Height));
    }
    // Asked before replacePictures, so an export cancelled at a prompt has not yet written the
    // pictures or the PDF.
    ResolveTemplatePrompts(text,
                           [this](const std::string &prompt) { return host_.AskPrompt(prompt); });
    ReplaceTemplateTag(text, "ENDJAVAAPP", PlayerEndTag());
    ReplaceTemplateTag(text, "CLUECHARSET", "utf-8");
    ReplaceTemplateTag(text, "FILEROOT", html(Utf8ToWide(baseName(rootOf(pageFile)))));
    replacePictures(text, pageFile);
    // Written after its companion files: an exception in any earlier step skips this write.
    WriteFileSafely(pageFile, text);
    options_ = nullptr;
    // Hidden here already, not just by the guard, so that the progress window is gone before the
    // result is shown.
    host_.HideProgress();
    host_.ShowResult(pageFile, applet, files_);
}

void TWebExporter::resolveConditions(std::string &text, bool applet) const
{
    const TWebPageOptions &o = *options_;
    const TClueOrder order = grid_.ClueSettings.ClueProps.ClueOrder;
    // CLUES is false for a static page of a coded puzzle, whose code grid pictures take the place
    // of a list. BUTTONS tests props_ before dereferencing it.
    const std::pair<const char *, bool> conditions[] = {
        {"GRIDCLUECOLUMNS", !applet && o.ClueColumns},
        {"TITLE", !grid_.Info.Title.empty()},
        {"AUTHOR", !grid_.Info.Author.empty()},
        {"COPYRIGHT", !grid_.Info.Copyright.empty()},
        {"DESCRIPTION", !grid_.Info.Description.empty()},
        {"SOLUTION", o.SolutionLink || o.NumberedSolutionLink},
        {"PDF", o.PdfLink},
        {"PUZZLE", !applet && o.PuzzlePicture},
        {"CLUES", o.Clues && (applet || !grid_.IsCoded())},
        {"CODED", grid_.IsCoded()},
        {"HASACROSSDOWN", order == coNormal || order == coByPosition},
        {"JAVA", applet},
        {"BUTTONS", applet && props_ && AppletHasButtons(*props_)}};
    for (const auto &[name, condition] : conditions)
        ResolveTemplateIf(text, name, condition);
}

int TWebExporter::clueFontPoints() const
{
    const TWebPageOptions &o = *options_;
    const int words = grid_.CountWords(wdAcross, false) + grid_.CountWords(wdDown, false);
    // More than 100 words with clues on the page make the font 3 points smaller: 60 across and 45
    // down turn 12 points into 9, while exactly 100 words keep 12.
    return grid_.ClueSettings.ClueFont.Size() - ((o.Clues || o.ClueColumns) && words > 100 ? 3 : 0);
}

void TWebExporter::replaceStyles(std::string &text) const
{
    ReplaceTemplateTag(text, "FONT", "");
    ReplaceTemplateTag(text, "ENDFONT", "");
    std::string styles;
    if (options_->Html.FontInfo) {
        // The name is filtered before it enters the style sheet, where a quote, brace or semicolon
        // would end the declaration early.
        const std::string family =
            HtmlFontFamilies(CssSafeFontName(grid_.ClueSettings.ClueFont.Name));
        styles = "<style type=\"text/css\">\r\n<!--\r\nBODY, .Clues, .GridClues { font-size: " +
                 std::to_string(clueFontPoints()) + "pt; font-family: " + family +
                 "; }\r\n-->\r\n</style>";
    }
    ReplaceTemplateTag(text, "STYLES", styles);
}

void TWebExporter::replaceMetadata(std::string &text) const
{
    ReplaceTemplateTag(text, "TITLE", html(grid_.Info.Title));
    ReplaceTemplateTag(text, "AUTHOR", html(grid_.Info.Author));
    ReplaceTemplateTag(text, "COPYRIGHT", html(grid_.Info.Copyright));
    ReplaceTemplateTag(text, "DESCRIPTION", html(grid_.Info.Description));
    // A template that writes "&copy; " before the copyright would show the sign twice.
    replaceEvery(text, "&copy; \xC2\xA9", "&copy;");
}

// Yields an empty string when clues are switched off, so the caller's tag simply disappears. The
// callers pass direction 1 for the across list, 0 for the down list and -1 for the CLUES tag.
std::string TWebExporter::formatClues(TContentItem item, int direction) const
{
    if (!options_->Clues)
        return {};
    TFormattedOpts format;
    format.Html = true;
    format.OnePara = options_->Html.OnePara != 0;
    format.SmallSpacing = options_->Html.SmallSpace != 0;
    format.WebOptions = options_;
    format.Direction = direction;
    const std::string list =
        FormatClueList(grid_, item, format, TClueListContext{settings_.NoClueText});
    // The list comes back in the clue font's character set and has to be converted, since the page
    // declares utf-8.
    return WideToUtf8(AnsiToWide(list, grid_.ClueSettings.ClueFont.Charset));
}

void TWebExporter::replaceClueLists(std::string &text) const
{
    if (text.find("<QVACROSSCLUES>") != std::string::npos)
        ReplaceTemplateTag(text, "ACROSSCLUES", formatClues(ciClues, 1));
    if (text.find("<QVDOWNCLUES>") != std::string::npos && !grid_.IsWordSearch())
        ReplaceTemplateTag(text, "DOWNCLUES", formatClues(ciClues, 0));
    if (text.find("<QVCLUES>") != std::string::npos) {
        std::string clues = formatClues(ciClues, -1);
        const uint8_t align = grid_.ClueSettings.ClueProps.NumberAlign;
        // Number alignments 1 and 2 need the surrounding table. Testing Clues as well keeps an
        // empty table off the page when the list is switched off.
        if (options_->Clues && (align == 1 || align == 2))
            clues =
                "<table cellspacing=0 border=0 cellpadding=0 class=\"Clues\">" + clues + "</table>";
        ReplaceTemplateTag(text, "CLUES", clues);
    }
}

// Asks just when the page is new but a companion file of that name exists. If the page was there
// before, its companions are taken to belong to it and are replaced without a question. A refusal
// throws EAbort, which ends the export.
void TWebExporter::confirmReplace(const std::string &file) const
{
    if (pageExisted_ || !fileExists(file))
        return;
    if (!host_.AgreeToReplace(file))
        throw EAbort();
}

// Renders one grid picture, puts its img element in place of the tag, and saves and lists the
// file. With a null text nothing is replaced and the caller uses the returned element, as
// gridClueColumns does.
std::string TWebExporter::writeGridImage(TContentItem item, const std::string &tagName,
                                         const std::string &pictureFile, std::string *text,
                                         int *height)
{
    const std::string tag = "<QV" + tagName + ">";
    // A picture without its tag is not made, except the solutions: a page may reach those through
    // SOLUTIONURL alone.
    if (text && text->find(tag) == std::string::npos && item != ciSolution &&
        item != ciNumberedSolution)
        return {};
    // A key grid item is drawn from a grid built for it, not from the puzzle's own. If none can be
    // built, the tag is emptied, no file is written and height stays unset.
    const auto keyGrid = IsKeyGridItem(item) ? BuildKeyGridFor(grid_, item) : nullptr;
    if (IsKeyGridItem(item) && !keyGrid) {
        if (text)
            ReplaceTemplateTag(*text, tagName, "");
        return {};
    }
    const QImage bitmap = RenderBitmap(
        keyGrid ? keyGrid->Grid() : grid_, keyGrid ? DerivedGridItem(item) : item,
        host_.ScreenResolution(), true,
        options_->Html.MonoGifs ? TBitmapColours::Monochrome : TBitmapColours::Millions);
    if (height)
        *height = bitmap.height();
    const std::string name = baseName(pictureFile);
    const std::string imageTag = "<img class=\"GridImg\" src=\"" + RelativeUrlOf(name) +
                                 "\" width=\"" + std::to_string(bitmap.width()) + "\" height=\"" +
                                 std::to_string(bitmap.height()) + "\">";
    if (text)
        ReplaceTemplateTag(*text, tagName, imageTag);
    host_.ShowProgress("Writing: " + name);
    // The question must come before the save, which would overwrite the file.
    confirmReplace(pictureFile);
    files_.push_back(name);
    SaveGridPicture(bitmap, pictureFile);
    return imageTag;
}

std::string TWebExporter::gridClueColumns(const std::string &root)
{
    TGridClueColumnsLayout layout;
    layout.Columns = options_->ColumnCount;
    layout.Aligned = grid_.ClueSettings.ClueProps.NumberAlign == 1 ||
                     grid_.ClueSettings.ClueProps.NumberAlign == 2;
    layout.LinePoints = options_->Html.FontInfo ? grid_.ClueSettings.ClueFont.Size() : 12;
    // The null text makes the empty tag name irrelevant; the call serves to write the picture and
    // to return its element and height for the layout.
    layout.PictureTag = writeGridImage(ciPuzzle, "", root + ".png", nullptr, &layout.PictureHeight);
    TFormattedOpts format;
    format.Html = true;
    format.OnePara = options_->Html.OnePara != 0;
    format.SmallSpacing = options_->Html.SmallSpace != 0;
    format.WebOptions = options_;
    const std::string list =
        WideToUtf8(AnsiToWide(FormatClueList(grid_, grid_.IsWordSearch() ? ciWordList : ciClues,
                                             format, TClueListContext{settings_.NoClueText}),
                              grid_.ClueSettings.ClueFont.Charset));
    std::vector<std::string> lines;
    // Splits at CR LF: "a\r\nb" gives "a" and "b". Blank lines in between are kept as empty
    // strings, while a final line break adds none.
    for (size_t start = 0; start < list.size();) {
        size_t end = list.find("\r\n", start);
        if (end == std::string::npos)
            end = list.size();
        lines.push_back(list.substr(start, end - start));
        start = end + 2;
    }
    return LayOutGridClueColumns(lines, layout);
}

void TWebExporter::replacePictures(std::string &text, const std::string &pageFile)
{
    const TWebPageOptions &o = *options_;
    // The companion names derive from the page's: "out/cross.html" leads to cross.png,
    // cross_code.png, cross_codesol.png, cross_sol.png and cross.pdf in the same folder.
    const std::string root = rootOf(pageFile);
    if (o.PuzzlePicture)
        writeGridImage(ciPuzzle, "PUZZLE", root + ".png", &text, nullptr);
    else
        ReplaceTemplateTag(text, "PUZZLE", "");
    if (text.find("<QVGRIDCLUECOLUMNS>") != std::string::npos)
        ReplaceTemplateTag(text, "GRIDCLUECOLUMNS", gridClueColumns(root));
    if (o.Clues && grid_.IsCoded()) {
        writeGridImage(ciCodeGrid, "CODEGRID", root + "_code.png", &text, nullptr);
        writeGridImage(ciCodeSolution, "CODESOLUTION", root + "_codesol.png", &text, nullptr);
    } else {
        ReplaceTemplateTag(text, "CODEGRID", "");
        ReplaceTemplateTag(text, "CODESOLUTION", "");
    }
    if (o.SolutionLink || o.NumberedSolutionLink) {
        const std::string file = root + "_sol.png";
        // The numbered solution wins when both are chosen. Either one goes to the same _sol.png,
        // so SOLUTIONURL fits both.
        writeGridImage(o.NumberedSolutionLink ? ciNumberedSolution : ciSolution, "SOLUTION", file,
                       &text, nullptr);
        ReplaceTemplateTag(text, "SOLUTIONURL", RelativeUrlOf(baseName(file)));
    } else {
        ReplaceTemplateTag(text, "SOLUTION", "");
    }
    if (o.PdfLink && text.find("PDFURL") != std::string::npos) {
        const std::string file = root + ".pdf";
        WritePagePdf(file);
        ReplaceTemplateTag(text, "PDFURL", RelativeUrlOf(baseName(file)));
    } else {
        ReplaceTemplateTag(text, "PDFURL", "");
    }
}

void TWebExporter::WritePagePdf(const std::string &fileName)
{
    host_.ShowProgress("Writing: " + baseName(fileName));
    confirmReplace(fileName);
    // Listed after saving, so a PDF that fails with an exception does not appear among the files.
    SavePdf(grid_, fileName, settings_.Print);
    files_.push_back(baseName(fileName));
}

int TWebExporter::ChooseCharset()
{
    if (charsetChosen_)
        return charset_;
    // A separate flag is needed because 0 is a valid result. It is set before the question, so a
    // refusal is remembered too.
    charsetChosen_ = true;
    charset_ = grid_.ClueSettings.ClueFont.Charset;
    if (charset_ != 0)
        return charset_;
    charset_ = charsetOfLanguage(LocaleSettingsOf(LocaleNameOfEnvironment()).LangId);
    // The user is asked only when the language suggests something other than 0; a refusal falls
    // back to 0.
    if (charset_ != 0 && !host_.AgreeToNativeCharset())
        charset_ = 0;
    return charset_;
}

std::string RelativeUrlOf(const std::string &fileName)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string url;
    // Works on bytes, so a UTF-8 character gives several escapes: "é" becomes %C3%A9 and a space
    // %20. The unsigned type keeps bytes above 127 valid for isalnum and as indexes into hex. A
    // slash is encoded too, so pass a bare file name, not a path.
    for (const unsigned char c : fileName) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::string HtmlAttributeText(const std::string &text)
{
    std::string out;
    // Each byte is handled alone, so a multibyte UTF-8 character reaches HtmlCharEntity in pieces;
    // the cast keeps those bytes from turning negative.
    for (const char c : text)
        out += HtmlCharEntity(static_cast<unsigned char>(c), true);
    return out;
}

std::string CssSafeFontName(const std::string &fontName)
{
    std::string name;
    // Offending characters are dropped, not escaped, and a name made up of nothing else comes out
    // empty. Without the cast, UTF-8 bytes above 127 could be negative, count as below 32 and be
    // lost.
    for (const char c : fontName)
        if (std::string_view("<>{};\"'\\&").find(c) == std::string_view::npos &&
            static_cast<unsigned char>(c) >= 32)
            name += c;
    return name;
}
