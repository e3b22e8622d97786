// The solving applet of interactive web pages: its size, its tag and its XML data file.
#include "common/Base64.h"
#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/Rtf2Html.h"
#include "common/StreamUtils.h"
#include "common/TextUtils.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/XmlPuzzle.h"
#include "model/XmlUtils.h"
#include "model/ZipArchive.h"
#include "output/AppletBinary.h"
#include "output/JavaAppProps.h"
#include "output/WebExporter.h"
#include "platform/SafeFile.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <pugixml.hpp>

namespace {

// The place in this list is also the bit number in Buttons and the index in Captions: "submit" at
// place 2 belongs to bit value 4. A change of order would give buttons the wrong names.
const char *const buttonNames[] = {"reveal-word", "check",    "submit",        "save",
                                   "revert",      "solution", "reveal-letter", "pencil"};

std::string rootOf(const std::string &path)
{
    // Only the last extension goes and the folder stays: "out/a.b.html" gives "out/a.b".
    std::filesystem::path p(path);
    return p.replace_extension().string();
}

std::string baseName(const std::string &path)
{
    return std::filesystem::path(path).filename().string();
}

const char *xmlBool(bool value)
{
    return value ? "true" : "false";
}

// A setting of the binary data file's page, read by the player from its element.
std::string param(const std::string &name, const std::string &value)
{
    // The leading space lets several settings be joined as they are. The value stands between
    // quotes and therefore passes through HtmlAttributeText.
    return " data-" + name + "=\"" + HtmlAttributeText(value) + "\"";
}

// The player's script, from the code base when the setter keeps the files elsewhere.
std::string playerAddress(const std::string &codeBase)
{
    // An empty code base gives the bare script name, which a browser looks up beside the page. The
    // slash is added only where it is missing, so "js" and "js/" lead to the same address.
    if (codeBase.empty() || codeBase.back() == '/')
        return codeBase + PlayerScriptName;
    return codeBase + "/" + PlayerScriptName;
}

// "#" and the colour's red, green and blue as upper-case hexadecimal digits.
std::string colourParam(TColor colour)
{
    // Room for seven characters and the closing zero. Red is the low byte of the colour, so
    // 0xFF0000 is blue and comes out as "#0000FF".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

// A puzzle opened from a locked file holds "?" in every letter square whose letter it does not
// know.
bool hasUnknownLetters(const TGrid &grid)
{
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        if (square.IsLetterSquare() && square.Letter == '?')
            return true;
    }
    return false;
}

} // namespace

// A page that took "?" for the solution would call every right answer wrong, and could never
// tell a solver that the grid is solved.
void TWebExporter::refuseUnknownSolution() const
{
    // The check matters only when the solution goes along; without it a puzzle with unknown
    // letters can be exported.
    if (props_->IncludeSolution && hasUnknownLetters(grid_))
        throw ECaptionedError("The letters of this puzzle's solution are not known (it came from "
                              "a locked file), so the page cannot check or reveal them.\r\r"
                              "Untick \"Solution information\" to export the puzzle without its "
                              "solution.",
                              "Export");
}

void TWebExporter::refuseDiagram() const
{
    if (grid_.PuzFileForm.Diagramless)
        throw ECaptionedError(DiagramlessRefusal, "Export");
}

// The setting alone is enough. Otherwise a single caption of more than 8 characters widens the
// buttons, but only if its button is shown.
bool TWebExporter::UsesWideButtons() const
{
    if (props_->WideButtons)
        return true;
    for (size_t i = 0; i < props_->Captions.size(); ++i)
        if ((props_->Buttons & (1 << i)) != 0 && props_->Captions[i].size() > 8)
            return true;
    return false;
}

// Adds up the player's size in pixels: gw and gh for the grid, ew and eh for what stands beside
// and below or above it. The results go into fields that the tag and the XML settings read, so
// this has to run before either is written.
void TWebExporter::CalcAppletSize()
{
    const TJavaAppProps &p = *props_;
    const int s = p.SquareSize;
    const int alphabet = grid_.IsCoded() || p.ShowAlphabet ? s + 3 : 0;
    const int border = grid_.Layout.ThickBorder ? 6 : 2,
              sides = grid_.Numbering.NumberSides ? s : 0;
    // A grid 15 squares wide with squares of 20, a thin border and no side numbers takes 15 * 20 +
    // 2 = 302.
    int gw = s * grid_.Width() + border + sides, gh = s * grid_.Height() + border + sides;
    int eh = alphabet + 16, ew = 0;
    const bool cluesToShow =
        grid_.IsWordSearch() ? !grid_.KeyWords.empty() : grid_.CountCluesWithText() > 0;
    if (p.InteractiveClues && cluesToShow) {
        // Clues below the grid cost height, clues at its side cost width. The height is assigned
        // here and not added to, so this step must stay ahead of the additions for buttons, title
        // and key words.
        if (p.ClueLayout == 2)
            eh = alphabet + p.ClueViewSize + p.Gutter + p.ClueFontSize + 18;
        else
            ew = p.ClueViewSize + p.Gutter;
    }
    if (p.Buttons != 0) {
        // Buttons in a row below take a fixed height. In a column they take a width that grows
        // with wide captions and with pictures.
        if (p.ButtonLayout != 0)
            eh += 35;
        else
            ew += (UsesWideButtons() ? 83 : 63) + (p.PicButtons ? 25 : 0);
    }
    if (!p.Title.empty())
        eh += 17;
    if (!grid_.KeyWords.empty() && !grid_.IsWordSearch())
        eh += s + 4;
    scrolling_ = false;
    // Only the grid area gives way, the space for clues and buttons stays. With a limit of 600,
    // 150 for the extras and a grid of 502, the grid area shrinks to 450 and scrolls.
    if (p.UseMaxSize && p.MaxWidth < ew + gw) {
        gw = p.MaxWidth - ew;
        scrolling_ = true;
    }
    if (p.UseMaxSize && p.MaxHeight < eh + gh) {
        gh = p.MaxHeight - eh;
        scrolling_ = true;
    }
    // Where an area was cut, the sum is exactly the limit.
    appletWidth_ = ew + gw;
    appletHeight_ = eh + gh;
    gridAreaWidth_ = gw;
    gridAreaHeight_ = gh;
}

bool TWebExporter::hintLinksShown() const
{
    // Both are needed: the export option, and at least one clue with a hint address.
    return (props_->ExportFlags & efHintUrls) != 0 && HasClueHintUrls(grid_);
}

bool TWebExporter::modernCharset()
{
    // One character set above 1 is enough, be it the clue font's or the chosen one, and the flag
    // forces the answer. It decides on the optional colour settings of the binary file's page and
    // on smart punctuation.
    return grid_.ClueSettings.ClueFont.Charset > 1 || ChooseCharset() > 1 ||
           (props_->ExportFlags & efAlwaysSet) != 0;
}

// Writes the binary data file and returns its bytes for embedding, together with the settings that
// go into the page as attributes. An address or colour is left out when its button, its links or a
// differing value is lacking.
TWebExporter::TPlayerData TWebExporter::writeAppletBinary(const std::string &dataFile, bool modern)
{
    // Comes before the file is written, so a refused puzzle leaves nothing behind.
    refuseUnknownSolution();
    const TJavaAppProps &p = *props_;
    std::string params;
    if ((p.Buttons & abSubmit) != 0)
        params += param("submit", p.SubmitUrl);
    if ((p.Buttons & abSave) != 0)
        params += param("save", p.SaveUrl);
    if (p.BackColour != 0xFFFFFF)
        params += param("backcolor", colourParam(p.BackColour));
    if (modern && hintLinksShown() && p.UrlColour != 0xFF0000)
        params += param("urlcolor", colourParam(p.UrlColour));
    if (modern && p.ScrollColour != 0)
        params += param("scrollcolor", colourParam(p.ScrollColour));
    if (modern && p.ScrollGradient)
        params += param("scrollgrad", "1");
    if (modern && p.ClueTextColour != 0)
        params += param("cluecolor", colourParam(p.ClueTextColour));
    // An empty address is left out even when the option to go to a page is on.
    if (p.GotoUrl && !p.FinishedUrl.empty())
        params += param("finishedurl", p.FinishedUrl);
    if ((p.Buttons & abTimer) != 0)
        params += param("timer", "1");
    TAppletBinaryInput input;
    input.FontCharset = grid_.ClueSettings.ClueFont.Charset;
    input.ChosenCharset = ChooseCharset();
    input.HintLinks = modern && hintLinksShown();
    input.NoClueText = settings_.NoClueText;
    const TAppletBinary binary = BuildAppletBinary(grid_, p, input);
    WriteFileSafely(dataFile, binary.Bytes);
    // The file is already written at this point; the hint and the warning below inform the user
    // and do not stop the export.
    if (grid_.IsCoded() || p.ShowAlphabet)
        grid_.Main().ShowHintOnce("Web Export",
                                  "The letters in the alphabet that is shown beneath the grid "
                                  "can be changed under Clue Properties",
                                  MB_OK, whAppletAlphabet);
    if (binary.FormattingLost)
        host_.ShowWarning("The puzzle contains clues with formatting not supported by Java (e.g. "
                          "underlining).\r\rUnformatted text will be used for those clues.");
    return {params, binary.Bytes};
}

// Writes the data file, copies the player beside the page and returns the opening part of the
// player's element with its size. The element stays open: the text of PlayerEndTag has to follow
// it in the page to close it and to load the script.
TWebExporter::TAppletTag TWebExporter::WriteJavaApplet(const std::string &pageFile, bool binary)
{
    const bool modern = modernCharset();
    // The scope objects last until the end of the method and so cover the writing of the clue
    // texts. The optional keeps the second one alive beyond its "if".
    const TRtfSwitchScope noLineBreaks(RtfNoLineBreaks);
    std::optional<TRtfSwitchScope> smartPunctuation;
    if (modern)
        smartPunctuation.emplace(RtfKeepSmartPunctuation);
    // Needed for the tag in the binary case, as writeAppletBinary does not work out the size
    // itself.
    CalcAppletSize();
    const bool zipped = (props_->ExportFlags & efZipped) != 0;
    // The data file takes the page's name: "a.html" leads to "a.bin", "a.jpz" or "a.xml". The
    // binary form wins over the zipped flag.
    const std::string dataFile = rootOf(pageFile) + (binary ? ".bin" : zipped ? ".jpz" : ".xml");
    // The page carries the data too (the XML unzipped), because browsers refuse to fetch a
    // file beside a page that was opened from a local file.
    const TPlayerData data =
        binary ? writeAppletBinary(dataFile, modern)
               : TPlayerData{"", WriteAppletXml(dataFile, zipped, nullptr, false)};
    // Reached only if writing did not throw, so the list holds no file that failed.
    files_.push_back(baseName(dataFile));
    // The data stands in a script element of a type that browsers do not run. Base64 has no angle
    // brackets, so the data cannot end that element early.
    const std::string tag =
        "<div class=\"qv-player\" id=\"QVXWORD\" data-file=\"" +
        HtmlAttributeText(RelativeUrlOf(baseName(dataFile))) + "\" data-square=\"" +
        std::to_string(props_->SquareSize) + "\"" + data.Params +
        " style=\"display:inline-block;vertical-align:top;min-width:min(" +
        std::to_string(appletWidth_) + "px,100%);min-height:" + std::to_string(appletHeight_) +
        "px;max-width:100%\">" +
        "<script type=\"application/octet-stream\" class=\"qv-player-data\">" +
        EncodeBase64(data.Bytes) + "</script>";
    copyPlayer(pageFile);
    return {tag, appletWidth_, appletHeight_};
}

std::string TWebExporter::PlayerEndTag() const
{
    // The settings may be null here, in which case the script is taken from beside the page.
    return "</div><script src=\"" +
           HtmlAttributeText(playerAddress(props_ ? props_->CodeBase : std::string())) +
           "\"></script>";
}

// The player ships beside the interactive templates; a template folder without it (a code base
// elsewhere) still gets its page, and the list names only what was written.
void TWebExporter::copyPlayer(const std::string &pageFile)
{
    const std::filesystem::path source =
        std::filesystem::path(templateFile_).parent_path() / PlayerScriptName;
    const std::filesystem::path target =
        std::filesystem::path(pageFile).parent_path() / PlayerScriptName;
    // With an error code these calls report failure by returning false. A missing player ends the
    // method quietly, as does a page written into the template folder, where the player would be
    // copied onto itself. A target that does not exist yet is not equivalent, so the copy goes
    // ahead.
    std::error_code error;
    if (!std::filesystem::is_regular_file(source, error) ||
        std::filesystem::equivalent(source, target, error))
        return;
    WriteFileSafely(target.string(), ReadFileToString(source.string(), false));
    files_.push_back(PlayerScriptName);
}

// Builds the XML document, settings first and then the puzzle, and returns its text. With an empty
// file name nothing is written to disk. For an upload the submit and save addresses are left out
// and friendly submit is switched on. The answers pointer is passed on to SaveToXml and may be
// null.
std::string TWebExporter::WriteAppletXml(const std::string &fileName, bool zipped,
                                         std::vector<std::string> *answers, bool upload)
{
    // Both refusals come before the document is begun or a file is touched.
    refuseDiagram();
    refuseUnknownSolution();
    const TJavaAppProps &p = *props_;
    CalcAppletSize();
    pugi::xml_document document;
    // The root must come back with its xmlns attribute in place, because pugixml ignores a value
    // set on a missing attribute.
    pugi::xml_node root = CreateXmlPuzzleDocument(document, XmlAppletDocumentElement);
    // The document is in the namespace of the hosting service it is written for.
    root.attribute("xmlns").set_value(
        (settings_.ServiceAddress + "/xml/" + XmlAppletDocumentElement).c_str());
    pugi::xml_node settings = root.append_child("applet-settings");
    settings.append_attribute("width") = appletWidth_;
    settings.append_attribute("height") = appletHeight_;
    // Written only if CalcAppletSize had to cut the grid area; these are the sizes of the visible
    // part.
    if (scrolling_) {
        settings.append_attribute("scroll-width") = gridAreaWidth_;
        settings.append_attribute("scroll-height") = gridAreaHeight_;
    }
    if (grid_.IsCoded() || p.ShowAlphabet)
        settings.append_attribute("show-alphabet") = "true";
    if (p.BackColour != 0xFFFFFF)
        settings.append_attribute("background-color") = ColorToXml(p.BackColour).c_str();
    if ((p.Buttons & abTimer) != 0)
        settings.append_attribute("timer") = "true";
    settings.append_attribute("cursor-color") = ColorToXml(p.SquareColour).c_str();
    if (p.ShowWrong)
        settings.append_attribute("wrong-letter-color") = ColorToXml(p.WrongColour).c_str();
    settings.append_attribute("selected-cells-color") =
        ColorToXml(grid_.IsWordSearch() ? grid_.GetKeyWordColour() : p.WordColour).c_str();
    settings.append_attribute("hide-numbers") = xmlBool(!p.NumbersVisible);
    // A coded puzzle gets no clue settings, even if interactive clues are switched on.
    if (!grid_.IsCoded() && p.InteractiveClues) {
        const TCluePropRec &props = grid_.ClueSettings.ClueProps;
        pugi::xml_node clues = settings.append_child("clues");
        static const char *const layouts[] = {"right", "left", "below"};
        // The numbers match those in CalcAppletSize, where 2 means below. Larger values are capped
        // so that the index stays inside the list.
        clues.append_attribute("layout") = layouts[std::min<int>(p.ClueLayout, 2)];
        clues.append_attribute("font-family") = p.ClueFont ? "TimesRoman" : "SansSerif";
        clues.append_attribute("font-size") = p.ClueFontSize;
        clues.append_attribute("width") = p.ClueViewSize;
        clues.append_attribute("gutter") = p.Gutter;
        clues.append_attribute("selection-color") = ColorToXml(p.ClueSelColour).c_str();
        clues.append_attribute("bold-numbers") = xmlBool(props.BoldNumbers);
        // An alignment of 1 sets the numbers to the right, and 2 adds the indent setting below
        // instead.
        clues.append_attribute("right-align-numbers") = xmlBool(props.NumberAlign == 1);
        if (props.NumberAlign == 2)
            clues.append_attribute("clue-indent-align") = "true";
        clues.append_attribute("period-with-numbers") = xmlBool(props.NumberPeriod);
        if (p.ClueTextColour != 0)
            clues.append_attribute("color") = ColorToXml(p.ClueTextColour).c_str();
        if (props.HeadingCentred)
            clues.append_attribute("heading-centered") = "true";
        if (hintLinksShown() && p.UrlColour != 0xFF0000)
            clues.append_attribute("url-color") = ColorToXml(p.UrlColour).c_str();
        if (p.ScrollColour != 0)
            clues.append_attribute("scroll-color") = ColorToXml(p.ScrollColour).c_str();
    }
    pugi::xml_node actions = settings.append_child("actions");
    actions.append_attribute("buttons-layout") = p.ButtonLayout != 0 ? "below" : "left";
    actions.append_attribute("wide-buttons") = xmlBool(UsesWideButtons());
    actions.append_attribute("graphical-buttons") = xmlBool(p.PicButtons);
    for (size_t i = 0; i < std::size(buttonNames); ++i) {
        if ((p.Buttons & (1 << i)) == 0)
            continue;
        pugi::xml_node button = actions.append_child(buttonNames[i]);
        button.append_attribute("label") = WideToUtf8(p.Captions[i]).c_str();
        if (!upload && (1 << i) == abSubmit)
            button.append_attribute("target-url") = p.SubmitUrl.c_str();
        if (!upload && (1 << i) == abSave)
            button.append_attribute("target-url") = p.SaveUrl.c_str();
    }
    pugi::xml_node completion = settings.append_child("completion");
    // Either an address or a message is stored. If going to a page is chosen but no address is
    // given, neither is written.
    if (p.GotoUrl) {
        if (!p.FinishedUrl.empty())
            completion.append_attribute("target-url") = p.FinishedUrl.c_str();
    } else {
        // The message is one line of the applet's settings: a line break of it parts its words.
        completion.text() = WideToUtf8(OneLineText(p.CompleteMsg)).c_str();
    }
    completion.append_attribute("friendly-submit") = xmlBool(upload || p.FriendlySubmit);
    completion.append_attribute("only-if-correct") = xmlBool(p.MustBeCorrect);
    if (p.MaxCheats != 0)
        completion.append_attribute("cheating") = p.MaxCheats;
    if (!p.Title.empty())
        settings.append_child("title").text() = WideToUtf8(p.Title).c_str();
    if (!p.Copyright.empty())
        settings.append_child("copyright").text() = WideToUtf8(p.Copyright).c_str();
    if ((p.Buttons & abTimer) != 0) {
        pugi::xml_node timer = settings.append_child("timer");
        timer.append_attribute("start-on-load") = xmlBool(p.TimerOnLoad);
        timer.append_attribute("allow-pause") = xmlBool(!p.NoTimerPause);
        timer.append_attribute("initial-value") = 0;
    }
    TXmlSaveOptions options;
    options.PictureSize = p.SquareSize;
    options.WithAnswers = p.IncludeSolution;
    options.Citations = true;
    options.CollocationBars = p.BarSeparators;
    options.HintUrls = hintLinksShown();
    std::string warning;
    // Appends the puzzle to the same root, so it stands after the settings. A warning is shown
    // afterwards and the export continues.
    grid_.SaveToXml(root, options, answers, warning);
    if (!warning.empty())
        host_.ShowWarning(warning);
    const std::string text = XmlDocumentText(document);
    // Inside the archive the document takes the file's own name: "a.jpz" holds "a.xml".
    if (!fileName.empty())
        WriteFileSafely(fileName,
                        zipped ? MakeZipArchive(baseName(rootOf(fileName)) + ".xml", text) : text);
    // The text comes back unzipped even when the file is an archive, since the page embeds it in
    // that form.
    return text;
}
