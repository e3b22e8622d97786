// The solving player's files: the settings file of a template, the player's size, and the XML
// data file of an interactive page (checked by xmllint and unzip, and read back by the program's
// own puzzle reader).
#include "OutputFixture.h"
#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/StrConst.h"
#include "formats/PuzImport.h"
#include "model/XmlPuzzle.h"
#include "model/ZipArchive.h"
#include "output/AppletBinary.h"
#include "output/JavaAppProps.h"
#include "output/JavaExportDefaults.h"
#include "output/WebExporter.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/app/ImportTestTarget.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

TJavaAppProps sampleProps()
{
    TJavaAppProps p;
    p.ClueLayout = 2;
    p.ClueFont = 1;
    p.ClueViewSize = 180;
    p.CodeBase = "applets/";
    p.SaveUrl = "https://example.org/save";
    p.SubmitUrl = "https://example.org/submit";
    p.FinishedUrl = "https://example.org/done";
    p.CompleteMsg = u"Well done \u2013 all correct";
    p.Captions = {u"Reveal", u"Check",    u"Submit",        u"Save",
                  u"Revert", u"Solution", u"Reveal Letter", u"Pencil \u00E9"};
    p.Copyright = u"\u00A9 Q";
    p.Title = u"Weekly";
    p.ShowWrong = true;
    p.WrongColour = 0x123456;
    p.UrlColour = 0x00FF00;
    p.ScrollGradient = true;
    p.MaxCheats = 7;
    p.TimerOnLoad = true;
    p.Gutter = 9;
    p.BackColour = 0xEEEEEE;
    p.GotoUrl = true;
    p.InteractiveClues = true;
    p.Buttons = abCheck | abPencil | abTimer;
    p.SquareSize = 24;
    p.ExportFlags = 0x2B;
    p.HtmlOpts = {1, 0, 1, 1, 3};
    p.UseMaxSize = true;
    p.MaxWidth = 640;
    p.MaxHeight = 480;
    return p;
}

// The settings that a file keeps, as one comparable record with the texts.
std::string kept(const TJavaAppProps &p)
{
    std::string text =
        AppPropsRecord(p) + p.CodeBase + "|" + p.SaveUrl + "|" + p.SubmitUrl + "|" + p.FinishedUrl;
    for (const auto &wide : {p.CompleteMsg, p.Copyright, p.Title})
        text += "|" + std::string(wide.begin(), wide.end());
    for (const auto &caption : p.Captions)
        text += "|" + std::string(caption.begin(), caption.end());
    return text;
}

TEST(AppletSettings, FileKeepsEverySettingAndRefusesDamage)
{
    const TJavaAppProps p = sampleProps();
    const std::string file = SaveAppletSettings(p);
    EXPECT_EQ(AppPropsRecord(p).size(), 168u);
    EXPECT_EQ(kept(LoadAppletSettings(file)), kept(p));
    // Every file cut short is refused, none read past its end.
    for (size_t length = 0; length + 9 < file.size(); ++length)
        EXPECT_THROW(LoadAppletSettings(std::string_view(file).substr(0, length)), EStreamError)
            << length;
    // A text length beyond the file is refused before anything is taken for it.
    std::string huge = file;
    huge.replace(18, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    EXPECT_THROW(LoadAppletSettings(huge), EStreamError);
}

// A settings file of an older applet: block 6 of 24 bytes, so no title, copyright or pencil
// caption, and no size limit block.
TEST(AppletSettings, OlderFilesKeepTheDefaultsOfWhatTheyLack)
{
    TJavaAppProps p = sampleProps();
    std::string file = SaveAppletSettings(p);
    const size_t block6 = file.find(std::string("\x1A\0\0\0", 4), 18 + 4 * 12);
    ASSERT_NE(block6, std::string::npos);
    std::string older =
        file.substr(0, block6) + std::string("\x18\0\0\0", 4) + file.substr(block6 + 4, 24);
    const size_t texts = block6 + 4 + 26;
    const size_t afterTexts = texts + 3 * 4 + WideToUtf8(p.Title).size() +
                              WideToUtf8(p.Copyright).size() + WideToUtf8(p.Captions[7]).size();
    older += file.substr(afterTexts, 51);
    const TJavaAppProps read = LoadAppletSettings(older);
    EXPECT_TRUE(read.Title.empty());
    EXPECT_TRUE(read.Copyright.empty());
    EXPECT_TRUE(read.Captions[7].empty());
    EXPECT_FALSE(read.UseMaxSize);
    EXPECT_EQ(read.MaxCheats, 7);
    EXPECT_EQ(read.Gutter, 9);
    EXPECT_EQ(read.SquareSize, 24);
    // A block longer than the record's is read as far as the record goes.
    std::string longer = file.substr(0, block6) + std::string("\x20\0\0\0", 4) +
                         file.substr(block6 + 4, 26) + std::string(6, '\x01') + file.substr(texts);
    EXPECT_EQ(kept(LoadAppletSettings(longer)), kept(p));
}

struct AppletFixture : testing::Test
{
    void SetUp() override { folder = dir.path().toStdString(); }
    QTemporaryDir dir;
    std::string folder;
    TWebExportHost host;
};

TEST_F(AppletFixture, AppletSizeFollowsTheLayoutAndItsLimit)
{
    PuzzleFixture puzzle(std::vector<std::string>(15, std::string(15, 'A')), TextRows{});
    TGrid &grid = *puzzle.Grid;
    grid.SquareAt(1, 1)->GetOrCreateClue(wdAcross).Text = "A clue";
    struct Case
    {
        int maxWidth, layout, buttons;
        bool limit;
        int width, height, gridWidth;
        bool scrolls;
    } cases[] = {
        // Viewer 200 + gutter 5 beside a grid of 15 x 20 + 2 pixels.
        {600, 0, 0, false, 507, 318, 302, false},
        {300, 0, 0, true, 300, 318, 95, true},
        // Clues below: 200 + 5 + 10 + 18 above nothing; buttons below add 35.
        {600, 2, abCheck, true, 302, 233 + 302 + 35, 302, true},
    };
    for (const Case &c : cases) {
        TJavaAppProps p;
        p.SquareSize = 20;
        p.InteractiveClues = true;
        p.ClueLayout = static_cast<uint8_t>(c.layout);
        p.ButtonLayout = 1;
        p.Buttons = c.buttons;
        p.UseMaxSize = c.limit;
        p.MaxWidth = c.maxWidth;
        TWebExporter exporter(host, &p, grid, {});
        exporter.CalcAppletSize();
        EXPECT_EQ(exporter.AppletWidth(), c.width) << c.maxWidth;
        EXPECT_EQ(exporter.AppletHeight(), std::min(c.height, c.limit ? 500 : c.height));
        EXPECT_EQ(exporter.GridAreaWidth(), c.gridWidth);
        EXPECT_EQ(exporter.Scrolling(), c.scrolls);
    }
}

int runQuietly(const std::vector<std::string> &arguments, const std::string &folder)
{
    int status = 0;
    RunAndRead(arguments, status, folder);
    return status;
}

TEST_F(AppletFixture, AppletPagesCarryTheSettingsAndThePuzzle)
{
    PuzzleFixture puzzle("test.jpz");
    const std::string templateFile = folder + "/Applet.html";
    WriteWholeFile(templateFile, "<!DOCTYPE html><html><head><title>x</title></head><body>"
                                 "<QVIFJAVA><QVJAVAAPP><QVENDJAVAAPP></QVIFJAVA>"
                                 "<QVIFBUTTONS><p>Buttons</p></QVIFBUTTONS>"
                                 "<p><QVJAVAAPPWIDTH> x <QVJAVAAPPHEIGHT></p></body></html>");
    for (const bool zipped : {false, true}) {
        TJavaAppProps p = sampleProps();
        p.CodeBase = "a\"b";
        p.ExportFlags = static_cast<uint8_t>(zipped ? 0x29 : 0x09);
        p.FinishedUrl.clear();
        // Without a page to go to, the message shows, its line breaks parting its words.
        p.GotoUrl = !zipped;
        p.CompleteMsg = u"Well done!\r\nSee you\x2028tomorrow";
        TWebExporter exporter(host, &p, *puzzle.Grid, {"", {}});
        const std::string pageFile = folder + "/applet page.html";
        exporter.ExportPage(templateFile, pageFile, false, {}, true);
        const std::string page = ReadWholeFile(pageFile);
        const std::string dataName = zipped ? "applet page.jpz" : "applet page.xml";
        EXPECT_EQ(exporter.Files(), (std::vector<std::string>{"applet page.html", dataName}));
        // The player's script comes from the code base; the page names its data file.
        EXPECT_NE(page.find("</div><script src=\"a&quot;b/qvplayer.js\"></script>"),
                  std::string::npos)
            << page;
        EXPECT_NE(page.find("data-file=\"applet%20page." + dataName.substr(12) + "\""),
                  std::string::npos);
        EXPECT_NE(page.find("<p>Buttons</p>"), std::string::npos);
        EXPECT_NE(page.find(std::to_string(exporter.AppletWidth()) + " x " +
                            std::to_string(exporter.AppletHeight())),
                  std::string::npos);
        const std::string data = folder + "/" + dataName;
        std::string xml = ReadWholeFile(data);
        if (zipped) {
            EXPECT_EQ(runQuietly({"unzip", "-t", data}, folder), 0);
            xml = ReadFirstZipEntry(xml);
        }
        const std::string plain = folder + "/check.xml";
        WriteWholeFile(plain, xml);
        EXPECT_EQ(runQuietly({"xmllint", "--noout", plain}, folder), 0) << xml;
        pugi::xml_document document;
        ASSERT_TRUE(ParseXmlText(document, xml));
        const pugi::xml_node settings = FindXmlNode(document, "applet-settings");
        const pugi::xml_node actions = XmlChild(settings, "actions");
        EXPECT_EQ(XmlChildren(actions, "check").size(), 1u);
        EXPECT_EQ(XmlChildren(actions, "pencil").size(), 1u);
        EXPECT_EQ(XmlChildren(actions, "submit").size(), 0u);
        EXPECT_EQ(XmlAttr(settings, "timer"), "true");
        EXPECT_EQ(XmlAttr(XmlChild(settings, "completion"), "target-url"), "");
        EXPECT_EQ(XmlAttr(XmlChild(settings, "completion"), "cheating"), "7");
        EXPECT_EQ(XmlChildText(settings, "completion"),
                  zipped ? "Well done! See you tomorrow" : "");
        EXPECT_EQ(XmlChildText(settings, "title"), "Weekly");
        const TXmlPuzzleImport import = ReadXmlPuzzleContent(xml);
        EXPECT_EQ(import.Width, puzzle.Grid->Width());
        EXPECT_EQ(import.Height, puzzle.Grid->Height());
    }
}

// The applet page template the program ships gives a page that HTML parsers read without
// complaint.
TEST_F(AppletFixture, TheShippedAppletTemplateMakesValidPages)
{
    PuzzleFixture puzzle("test.jpz");
    TJavaAppProps p = sampleProps();
    TWebExporter exporter(host, &p, *puzzle.Grid, {"", {}});
    TWebPageOptions options;
    options.Clues = true;
    options.SolutionLink = true;
    const std::string pageFile = folder + "/shipped.html";
    exporter.ExportPage(QV_TEST_SOURCE_DIR "/../../resources/templates/Java/Default.html", pageFile,
                        false, options, true);
    int status = 0;
    const std::string complaints =
        RunAndRead({"sh", "-c", "xmllint --html --noout \"$0\" 2>&1", pageFile}, status, folder);
    EXPECT_EQ(complaints, "") << ReadWholeFile(pageFile);
    EXPECT_NE(ReadWholeFile(pageFile).find("<div class=\"qv-player\""), std::string::npos);
}

// A puzzle opened from a locked file holds "?" for every letter. A page that took those for the
// solution would call every right answer wrong: it is refused, for a page of either form and
// for the upload, until the solution is left out; then the page carries none.
TEST_F(AppletFixture, UnknownLettersAreNeverTakenForTheSolution)
{
    PuzzleFixture puzzle("test.jpz");
    TGrid &grid = *puzzle.Grid;
    for (int i = 0; i < grid.SquareCount(); ++i)
        if (grid.SquareAtIndex(i).IsLetterSquare())
            grid.SquareAtIndex(i).Letter = '?';
    const std::string templateFile =
        QV_TEST_SOURCE_DIR "/../../resources/templates/Java/Default.html";
    const std::string pageFile = folder + "/locked.html";
    TJavaAppProps p = sampleProps();
    p.IncludeSolution = true;
    p.ExportFlags = 0x09;
    TWebExporter exporter(host, &p, grid, {"", {}});
    for (const bool binary : {false, true}) {
        EXPECT_THROW(exporter.ExportPage(templateFile, pageFile, binary, {}, true),
                     ECaptionedError);
        EXPECT_FALSE(std::filesystem::exists(pageFile));
    }
    EXPECT_THROW(exporter.WriteAppletXml("", true, nullptr, true), ECaptionedError);
    p.IncludeSolution = false;
    p.Buttons = abPencil;
    exporter.ExportPage(templateFile, pageFile, false, {}, true);
    EXPECT_TRUE(std::filesystem::exists(pageFile));
    const std::string xml = ReadWholeFile(folder + "/locked.xml");
    EXPECT_EQ(xml.find("solution="), std::string::npos) << xml;
}

// A diagramless puzzle (a real one, read from its .puz file) is never published with its grid:
// its interactive page and its upload are refused, saying why, before any file is written, as
// is a printable page with the puzzle's picture, its columns or a PDF; a printable page of its
// clues and its solution is made.
TEST_F(AppletFixture, DiagramlessPuzzlesArePublishedWithoutTheirGrid)
{
    QtTestApplication();
    ImportTestTarget target;
    TGrid &grid =
        *ImportPuzData(target, {"diagramless.puz", "", false},
                       ReadWholeFile(std::string(QV_TESTDATA_DIR) + "/puz/diagramless.puz"))
             .Grid;
    ASSERT_TRUE(grid.PuzFileForm.Diagramless);
    TJavaAppProps p = sampleProps();
    p.GotoUrl = false;
    TWebExporter exporter(host, &p, grid, {"", {}});
    const auto refusal = [](const std::function<void()> &exportIt) {
        try {
            exportIt();
        } catch (const ECaptionedError &error) {
            return error.Caption() + ": " + error.what();
        }
        return std::string("no refusal");
    };
    const std::string sources = QV_TEST_SOURCE_DIR "/../../resources/templates/";
    const std::string pageFile = folder + "/diagramless.html";
    for (const bool binary : {false, true})
        EXPECT_EQ(refusal([&] {
                      exporter.ExportPage(sources + "Java/Default.html", pageFile, binary, {},
                                          true);
                  }),
                  std::string("Export: ") + DiagramlessRefusal);
    EXPECT_EQ(refusal([&] { exporter.WriteAppletXml("", true, nullptr, true); }),
              std::string("Export: ") + DiagramlessRefusal);
    TWebPageOptions options;
    for (bool TWebPageOptions::*showsGrid :
         {&TWebPageOptions::PuzzlePicture, &TWebPageOptions::ClueColumns,
          &TWebPageOptions::PdfLink}) {
        options.*showsGrid = true;
        EXPECT_NE(refusal([&] {
                      exporter.ExportPage(sources + "HTML/Default.html", pageFile, false, options,
                                          false);
                  }).find("diagramless puzzle"),
                  std::string::npos);
        options.*showsGrid = false;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    options.Clues = true;
    options.SolutionLink = true;
    exporter.ExportPage(sources + "HTML/Default.html", pageFile, false, options, false);
    EXPECT_EQ(exporter.Files(),
              (std::vector<std::string>{"diagramless.html", "diagramless_sol.png"}));
}

// The upload's document: friendly submit, and no script addresses.
TEST_F(AppletFixture, UploadDocumentsCarryNoScriptAddresses)
{
    PuzzleFixture puzzle("test.jpz");
    TJavaAppProps p = sampleProps();
    p.Buttons = abSubmit | abSave;
    TWebExporter exporter(host, &p, *puzzle.Grid, {"", {}});
    std::vector<std::string> answers;
    const std::string xml = exporter.WriteAppletXml("", true, &answers, true);
    EXPECT_EQ(xml.find("example.org/s"), std::string::npos) << xml;
    EXPECT_NE(xml.find("friendly-submit=\"true\""), std::string::npos);
    EXPECT_FALSE(answers.empty());
    const std::string page = exporter.WriteAppletXml("", true, nullptr, false);
    EXPECT_NE(page.find("target-url=\"https://example.org/submit\""), std::string::npos);
    EXPECT_NE(page.find("target-url=\"https://example.org/save\""), std::string::npos);
}

// Hand-computed data file of a 3 x 3 grid (numbers 1, 2 and 3), with the check and pencil
// buttons; then with square (1,1) given a red background and a blue letter.
TEST_F(AppletFixture, BinaryDataFileOfASmallGrid)
{
    using namespace std::string_literals;
    PuzzleFixture puzzle({"CAT", "A#O", "TOE"}, TextRows{});
    TGrid &grid = *puzzle.Grid;
    grid.ClueSettings.ClueProps.AcrossHeading = "Across";
    grid.ClueSettings.ClueProps.DownHeading = "Down";
    const std::tuple<int, int, TWordDirection, const char *> clues[] = {{1, 1, wdAcross, "Pet"},
                                                                        {1, 3, wdAcross, "Toes"},
                                                                        {1, 1, wdDown, "Feline"},
                                                                        {3, 1, wdDown, "Digits"}};
    for (const auto &[x, y, d, text] : clues)
        grid.SquareAt(x, y)->GetOrCreateClue(d).Text = text;
    TJavaAppProps p;
    p.Buttons = abCheck | abPencil;
    p.Captions = {u"Reveal", u"Check",    u"Submit", u"Save",
                  u"Revert", u"Solution", u"Letter", u"Pencil"};
    p.CompleteMsg = u"Done";
    p.InteractiveClues = true;
    p.SquareSize = 20;
    p.GotoUrl = true;
    const std::string head = "\x82\x00\x05"
                             "Check"
                             "\x00\x00" // completion: none, the applet goes to a page
                             "\x00\x03\x03\x01\x14\x00" // layout, 3 x 3, numbers, square, alphabet
                             "\0\0\0\0\0\0\0\0\0\0\0\0" // lines, blocks, letters: black
                             "\0\xC0\xC0\xC0\0\xFF\xFF\0"
                             "???"
                             "?#?"
                             "???"s;
    const std::string clueSection = "\x02\0\xFF\0\0\x0A\0\0\0\0\0\xC8\0\0\0\x05"
                                    "\x06"
                                    "Across\0\0\0\x02"
                                    "\x01\x81\x01"
                                    "1\0\x03"
                                    "Pet"
                                    "\x01\x83\x01"
                                    "3\0\x04"
                                    "Toes"
                                    "\x04"
                                    "Down\0\0\0\x02"
                                    "\x01\x01\x01"
                                    "1\0\x06"
                                    "Feline"
                                    "\x03\x01\x01"
                                    "2\0\x06"
                                    "Digits"s;
    const std::string solution = "\x01"
                                 "CATAOTOE"s;
    TAppletBinaryInput input;
    input.FontCharset = 1;
    input.ChosenCharset = 1;
    EXPECT_EQ(BuildAppletBinary(grid, p, input).Bytes,
              head + "\x01\0\x01\0\0\0\x01\0\0"s + solution + clueSection);
    grid.SquareAt(1, 1)->SetBackgroundColor(0x0000FF);
    grid.SquareAt(1, 1)->SetFontColor(0xFF0000);
    EXPECT_EQ(BuildAppletBinary(grid, p, input).Bytes, head + "\x19\0\x01\0\0\0\x01\0\0"s +
                                                           solution + "\0\xFF\0\0\0\0\0\xFF"s +
                                                           clueSection);

    // Through the page: no FINISHEDURL for an empty address, and the data file is written.
    const std::string templateFile = folder + "/Applet.html";
    WriteWholeFile(templateFile, "<QVJAVAAPP><QVENDJAVAAPP>");
    TWebExporter exporter(host, &p, grid, {"", {}});
    exporter.ExportPage(templateFile, folder + "/small.html", true, {}, true);
    const std::string page = ReadWholeFile(folder + "/small.html");
    EXPECT_NE(page.find("data-file=\"small.bin\""), std::string::npos);
    EXPECT_EQ(page.find("data-finishedurl"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(folder + "/small.bin").substr(0, 3), "\x82\x00\x05"s);
    // A grid the format cannot carry is refused with the Java export error.
    grid.MakeClueSquare(*grid.SquareAt(2, 2));
    EXPECT_THROW(BuildAppletBinary(grid, p, input), ECaptionedError);
}

// The interactive-puzzle dialog's saved choices in the registry subkey "JavaExport".
TEST_F(AppletFixture, SavedChoicesComeBackAndMissingOnesFallBack)
{
    SetRegistryFolder(HKEY_CURRENT_USER, folder);
    PuzzleFixture big(std::vector<std::string>(19, std::string(19, 'A')), TextRows{});
    big.Grid->Layout.PuzzleSquareSize = 700; // 7 mm: 26 pixels at 96 dpi, 21 at most for 19 squares
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ProductKey(), true));
    const TJavaExportDefaults fresh = LoadJavaExportDefaults(reg, *big.Grid, 96);
    EXPECT_EQ(fresh.Props.SquareSize, 21);
    EXPECT_EQ(fresh.Props.ExportFlags, 41);
    EXPECT_EQ(fresh.Props.Captions[6], u"Reveal Letter");
    EXPECT_EQ(fresh.Props.CompleteMsg, u"Congratulations, you have completed the puzzle!");
    EXPECT_EQ(fresh.TemplateName, "Default");

    TJavaExportDefaults saved;
    saved.Props = sampleProps();
    saved.Props.HtmlOpts = {1, 0, 1, 1, 3};
    saved.TemplateName = "Fancy";
    saved.V7Applet = true;
    // Kept by the dialog's controls and the settings files, not among the defaults.
    saved.Props.MaxCheats = 0;
    saved.Props.TimerOnLoad = false;
    saved.Props.InteractiveClues = false;
    SaveJavaExportDefaults(reg, saved, {false, true});
    // The misspelled value names are the ones kept.
    ASSERT_TRUE(reg.OpenKeyReadOnly(ProductKey() + "\\JavaExport"));
    EXPECT_EQ(reg.ReadString("Java Templage"), "Fancy");
    EXPECT_EQ(reg.ReadString("Sumit URL"), "https://example.org/submit");
    EXPECT_EQ(reg.ReadInteger("Scroll heigth"), 480);
    ASSERT_TRUE(reg.OpenKey(ProductKey(), false));
    const TJavaExportDefaults back = LoadJavaExportDefaults(reg, *big.Grid, 96);
    EXPECT_EQ(kept(back.Props), kept(saved.Props));
    EXPECT_EQ(back.TemplateName, "Fancy");
    EXPECT_TRUE(back.V7Applet);

    // A required value that cannot be read brings the built-in defaults back.
    ASSERT_TRUE(reg.OpenKey(ProductKey() + "\\JavaExport", false));
    reg.DeleteValue("Bar punctuation");
    ASSERT_TRUE(reg.OpenKey(ProductKey(), false));
    EXPECT_EQ(kept(LoadJavaExportDefaults(reg, *big.Grid, 96).Props), kept(fresh.Props));
}

} // namespace
