// Web pages: the template language, file names, the column layout, the picture files (checked
// by pngcheck and giftext) and whole pages of a real puzzle (checked by xmllint --html, and by
// headless Chromium where it is installed).
#include "OutputFixture.h"
#include "common/Exceptions.h"
#include "output/WebExporter.h"
#include "output/WebPictures.h"
#include "output/WebTemplate.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QImage>
#include <QUrl>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// The template functions edit their string in place, so each check compares the string after the
// call, and the prompt check also compares the list of questions put to the callback.
TEST(WebTemplate, ResolvesBlocksTagsAndPrompts)
{
    struct Case
    {
        std::string text;
        bool condition;
        std::string expected;
    } cases[] = {
        {"a<QVIFTITLE>b</QVIFTITLE>c", true, "abc"},
        {"a<QVIFTITLE>b</QVIFTITLE>c", false, "ac"},
        {"a<QVIFNOTITLE>b</QVIFNOTITLE>c", false, "abc"},
        {"a<QVIFNOTITLE>b</QVIFNOTITLE>c", true, "ac"},
        // Every block of the name goes, not only the first.
        {"<QVIFTITLE>1</QVIFTITLE>-<QVIFTITLE>2</QVIFTITLE>-<QVIFNOTITLE>3</QVIFNOTITLE>", false,
         "--3"},
        {"<QVIFTITLE>1</QVIFTITLE>-<QVIFTITLE>2</QVIFTITLE>-<QVIFNOTITLE>3</QVIFNOTITLE>", true,
         "1-2-"},
        // A closing tag before the opening one is not its end.
        {"</QVIFTITLE><QVIFTITLE>x</QVIFTITLE>", false, "</QVIFTITLE>"},
    };
    for (const Case &c : cases) {
        // The cases are const and the call rewrites its argument, so each run works on a copy. The
        // original text stays available for the failure message.
        std::string text = c.text;
        ResolveTemplateIf(text, "TITLE", c.condition);
        EXPECT_EQ(text, c.expected) << c.text << " " << c.condition;
    }
    // The condition is true, so the text inside would be kept. A block without its closing tag is
    // an error even then, not only when its end is needed to cut the text out.
    std::string unclosed = "<QVIFPDF>x";
    EXPECT_THROW(ResolveTemplateIf(unclosed, "PDF", true), ECaptionedError);

    // A replacement that holds its own tag is inserted once, not expanded for ever.
    std::string page = "<QVFILEROOT>|<QVFILEROOT>";
    ReplaceTemplateTag(page, "FILEROOT", "&lt;QVFILEROOT&gt;<QVFILEROOT>");
    EXPECT_EQ(page, "&lt;QVFILEROOT&gt;<QVFILEROOT>|&lt;QVFILEROOT&gt;<QVFILEROOT>");

    // The callback gets the text between "<QVPROMPT " and ">", and its answer takes the place of
    // the whole tag. The answer here is itself a prompt tag, so rescanning inserted text would ask
    // "again" and add entries to the list.
    std::vector<std::string> asked;
    std::string prompts = "<p><QVPROMPT Your name?></p><QVPROMPT Date?>.";
    ResolveTemplatePrompts(prompts, [&](const std::string &prompt) {
        asked.push_back(prompt);
        return "<QVPROMPT again>";
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"Your name?", "Date?"}));
    EXPECT_EQ(prompts, "<p><QVPROMPT again></p><QVPROMPT again>.");
    std::string broken = "x<QVPROMPT no end";
    EXPECT_THROW(ResolveTemplatePrompts(broken, [](const std::string &) { return ""; }),
                 ECaptionedError);
}

// The template is large enough that resolving it in time that grows with the square of its size
// takes minutes, while a linear pass takes a moment. Processor time, which other work on the
// machine does not lengthen.
TEST(WebTemplate, HostileTemplatesTakeLinearTimeAndAskEachPromptOnce)
{
    // All the opening tags come first and all the closing tags after them, so a search for an end
    // that starts afresh at each opening tag would cross up to a million tags each time.
    constexpr size_t tags = 1000000;
    std::string repeated;
    for (size_t i = 0; i < tags; ++i)
        repeated += "<QVIFX>";
    for (size_t i = 0; i < tags; ++i)
        repeated += "</QVIFX>";
    // The clock starts after the first input is built, but the building of the later inputs counts
    // towards the limit at the end.
    const std::clock_t start = std::clock();
    std::string kept = repeated;
    ResolveTemplateIf(kept, "X", true);
    EXPECT_EQ(kept, "");
    std::string dropped = repeated;
    ResolveTemplateIf(dropped, "X", false);
    // The first opening tag pairs with the first closing tag, and dropping that block takes the
    // other 999,999 openings with it. What stays is 999,999 closing tags of 8 characters,
    // 7,999,992 in all.
    EXPECT_EQ(dropped.size(), (tags - 1) * 8);

    // The replacement is shorter than the tag, so replacing in place would move the rest of the
    // page a million times. That is the quadratic cost this part would reveal.
    std::string page, expected;
    for (size_t i = 0; i < tags; ++i) {
        page += "<QVFILEROOT>";
        expected += "ab";
    }
    ReplaceTemplateTag(page, "FILEROOT", "ab");
    EXPECT_EQ(page, expected);

    // Two questions alternate half a million times each. The callback must run once for each
    // distinct question, in order of first appearance, and its answer must serve every repeat.
    // One-letter answers make the result exactly one character a tag, beginning "DNDN".
    std::string prompts;
    for (size_t i = 0; i < tags; ++i)
        prompts += i % 2 ? "<QVPROMPT Name?>" : "<QVPROMPT Date?>";
    std::vector<std::string> asked;
    ResolveTemplatePrompts(prompts, [&](const std::string &prompt) {
        asked.push_back(prompt);
        return prompt.substr(0, 1);
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"Date?", "Name?"}));
    EXPECT_EQ(prompts.size(), tags);
    EXPECT_EQ(prompts.substr(0, 4), "DNDN");
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 60.0);
}

// The expected names show the rules: spaces become underscores, accented letters become plain ones
// or pairs such as "ue", and characters with no replacement vanish. In the first case the
// ampersand goes and the spaces on both sides stay, hence two underscores. The result can be
// empty, as in the last case.
TEST(WebTemplate, SafeFileNames)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Tom & J\xC3\xBCrgen \xC3\xB6l", "Tom__Juergen_oel"},
        {"\xC3\x80\xC3\x85\xC3\x86\xC3\x87\xC3\x9F\xC3\xBF\xC3\xB7", "AAAECssy"},
        {"a/b\\c:d\"e<f>", "abcdef"},
        {"Weekly-12.v2_final", "Weekly-12.v2_final"},
        {"\xE2\x82\xAC\xE6\x97\xA5", ""},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(SafeFileName(text), expected) << text;
}

// Makes "line0", "line1" and so on, with the down marker directly in front of the line numbered
// downAt. A downAt outside the range gives a list with no marker.
std::vector<std::string> numberedLines(int count, int downAt)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back((i == downAt ? "<!--DOWN-->" : "") + ("line" + std::to_string(i)));
    return lines;
}

TEST(WebTemplate, ColumnLayoutEndsColumnsBeforeTheDownHeading)
{
    TGridClueColumnsLayout layout;
    layout.Columns = 3;
    layout.PictureHeight = 100; // (100 + 8) / 24 + 1 = 5 lines beside the picture
    layout.PictureTag = "<img>";
    layout.Aligned = true;
    // 20 lines: the first column would end at line 5 + 5 = 10, two lines before the down heading.
    const std::string html = LayOutGridClueColumns(numberedLines(20, 12), layout);
    const size_t picture = html.find("<img>");
    EXPECT_NE(html.rfind("line11\r\n", picture), std::string::npos);
    // The marker is 11 characters long, so this holds only if it stays directly in front of its
    // own line.
    EXPECT_EQ(html.find("line12"), html.find("<!--DOWN-->") + 11);
    EXPECT_GT(html.find("<!--DOWN-->"), picture);
    // The down heading starts the column with no table of its own opened before it.
    const std::string afterPicture = html.substr(picture, html.find("<!--DOWN-->") - picture);
    EXPECT_EQ(afterPicture.find("cellpadding=\"0\""), std::string::npos) << afterPicture;
    // The line ending is part of the search, since "line1" alone would also be found in "line10".
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(html.find("line" + std::to_string(i) + "\r\n"), std::string::npos) << i;
    // No lines at all, and more columns than lines, lay out without reading past the list.
    EXPECT_NE(LayOutGridClueColumns({}, layout).find("<img>"), std::string::npos);
    layout.Columns = 5;
    EXPECT_NE(LayOutGridClueColumns(numberedLines(2, 1), layout).find("line1"), std::string::npos);
}

// Each test gets a fresh temporary folder, which goes with the fixture object, so pages and
// pictures of one test are not seen by the next.
class WebFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApplication();
        folder = dir.path().toStdString();
    }

    // Gives pngcheck's report for the caller to search. A bad file is recorded as a failure here
    // but the test goes on, so callers that only want the check may ignore the result.
    std::string pngcheck(const std::string &file)
    {
        int status = 0;
        const std::string out = RunAndRead({"pngcheck", "-v", file}, status, folder);
        EXPECT_EQ(status, 0) << out;
        return out;
    }

    QTemporaryDir dir;
    std::string folder;
};

// Each column has a colour of its own. Red repeats after 256 columns, so green steps by 40 there:
// column 256 is (0, 40, 100) where column 0 is (0, 0, 100). Without that step the 300-colour case
// would hold only 256 colours.
QImage stripes(int colours)
{
    QImage image(colours, 3, QImage::Format_RGB32);
    for (int x = 0; x < colours; ++x)
        for (int y = 0; y < 3; ++y)
            image.setPixel(x, y, qRgb(x % 256, (x / 256) * 40, 100));
    return image;
}

TEST_F(WebFiles, PicturesTakeTheFewestBitsTheirColoursAllow)
{
    // The widths sit on both sides of the limits of 16 and 256 palette entries. Two colours are
    // expected to use 4 bits as well, not 1.
    const std::pair<int, std::string> cases[] = {
        {2, "4-bit palette"}, {12, "4-bit palette"}, {200, "8-bit palette"}, {300, "RGB"}};
    for (const auto &[colours, kind] : cases) {
        const QImage image = stripes(colours);
        EXPECT_EQ(CountBitmapColours(image), colours);
        const std::string file = folder + "/p" + std::to_string(colours) + ".png";
        SaveGridPicture(image, file);
        EXPECT_NE(pngcheck(file).find(kind), std::string::npos) << colours;
        // A palette picture loads in an indexed format, and QImage's comparison is false for
        // different formats, so the loaded picture is converted before it is compared pixel by
        // pixel.
        EXPECT_EQ(QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32), image)
            << colours;
    }
    // The capital extension is deliberate: the format follows the file name whatever its case, and
    // giftext fails on anything but a GIF.
    const std::string gif = folder + "/grid.GIF";
    SaveGridPicture(stripes(12), gif);
    int status = 0;
    const std::string out = RunAndRead({"giftext", gif}, status, folder);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("Width = 12, Height = 3"), std::string::npos) << out;
}

// Runs xmllint's HTML parser over a page and returns its complaints.
std::string htmlComplaints(const std::string &page, const std::string &folder)
{
    int status = 0;
    const std::string log = folder + "/xmllint.log";
    // The two paths are passed as $0 and $1 instead of being pasted into the command, because the
    // page names used here hold an ampersand and a quote that the shell would interpret. The
    // complaints come on standard error, so an empty log means a page without any.
    RunProgram({"sh", "-c", "xmllint --html --noout \"$0\" 2>\"$1\"", page, log});
    (void)status;
    return ReadWholeFile(log);
}

// Stands in for the export's window: it answers the questions from the fields set by the test and
// records what it was asked and shown. Page stays empty until ShowResult runs, which is how the
// tests tell that an export did not finish.
class ResultHost : public TWebExportHost
{
public:
    std::optional<std::string> AskPrompt(const std::string &prompt) override
    {
        Asked.push_back(prompt);
        // The question is recorded before the comparison, so the size is its number counted from
        // 1. A CancelAt of 0 therefore never matches.
        if (Asked.size() == CancelAt)
            return std::nullopt;
        return "answer to " + prompt + Padding;
    }
    void ShowResult(const std::string &page, bool applet,
                    const std::vector<std::string> &files) override
    {
        Page = page;
        Applet = applet;
        Files = files;
    }
    bool AgreeToReplace(const std::string &file) override
    {
        Replacing.push_back(file);
        return Replace;
    }
    bool Replace = true;
    /// The question (counted from 1) that the user cancels; 0 for none.
    size_t CancelAt = 0;
    /// Makes every answer longer.
    std::string Padding;
    std::vector<std::string> Asked;
    std::vector<std::string> Replacing;
    std::string Page;
    // Starts as true so that a test expecting false also shows that ShowResult set it.
    bool Applet = true;
    std::vector<std::string> Files;
};

TEST_F(WebFiles, StaticPagesOfARealPuzzleAreValidHtml)
{
    PuzzleFixture puzzle("test.jpz");
    TGrid &grid = *puzzle.Grid;
    grid.Info.Title = u"Cats & <b>Dogs</b>";
    grid.Info.Copyright = u"\u00A9 2026 \"Q\"";
    // With no author the template's "by" paragraph must disappear, which is checked on the
    // finished page below.
    grid.Info.Author.clear();
    // Hint links: an address opens from the page, a script never does.
    const std::pair<TPoint, std::string> citations[] = {{{1, 1}, "www.example.com/a?b&c"},
                                                        {{2, 1}, "javascript://alert(1)"}};
    // The first citation goes to the across clue at (1,1) and the second to the down clue at
    // (2,1).
    for (const auto &[at, citation] : citations)
        if (TClue *clue = grid.SquareAt(at)->Clue(at.X == 1 ? wdAcross : wdDown))
            clue->Citation = citation;
    // The static page template the program ships, and one more that takes a prompt's answer.
    const std::string templateFile = folder + "/Plain.html";
    WriteWholeFile(
        templateFile,
        ReadWholeFile(QV_TEST_SOURCE_DIR "/../../resources/templates/HTML/Default.html") +
            "<!-- <QVFILEROOT> <QVDAY>/<QVMONTH>/<QVYEAR> <QVPROMPT Issue?> -->");
    // The second case has the separate puzzle picture off but still expects the picture file,
    // because the column layout holds the picture itself. Either kind of solution link brings the
    // "_sol" file, and the third case leaves the page alone with no pictures. The ampersand and
    // quote in the names test the escaping in text and in addresses.
    struct Case
    {
        bool puzzle, clues, columns, solution, numbered;
        std::vector<std::string> files;
    } cases[] = {
        {true, true, false, false, true, {"a&b\".html", "a&b\".png", "a&b\"_sol.png"}},
        {false, false, true, true, false, {"a&b\".html", "a&b\".png", "a&b\"_sol.png"}},
        {false, false, false, false, false, {"a&b\".html"}},
    };
    ScriptedMessageBoxes boxes;
    for (const Case &c : cases) {
        ResultHost host;
        TWebExporter exporter(host, nullptr, grid, {"(no clue)", {}});
        TWebPageOptions options;
        options.PuzzlePicture = c.puzzle;
        options.Clues = c.clues;
        options.ClueColumns = c.columns;
        options.SolutionLink = c.solution;
        options.NumberedSolutionLink = c.numbered;
        options.Html.FontInfo = 1;
        options.Html.Links = 3;
        const std::string pageFile = folder + "/a&b\".html";
        // Each case starts without the page. The pictures of the case before stay in the folder,
        // and the host agrees to replacing them if asked.
        std::filesystem::remove(pageFile);
        exporter.ExportPage(templateFile, pageFile, false, options, false);
        EXPECT_EQ(host.Files, c.files);
        EXPECT_EQ(host.Page, pageFile);
        EXPECT_FALSE(host.Applet);
        const std::string page = ReadWholeFile(pageFile);
        EXPECT_EQ(htmlComplaints(pageFile, folder), "") << page;
        EXPECT_EQ(page.find("<QV"), std::string::npos) << page;
        EXPECT_NE(page.find("<h1>Cats &amp; &lt;b&gt;Dogs&lt;/b&gt;</h1>"), std::string::npos);
        EXPECT_NE(page.find("&copy; 2026 &quot;Q&quot;"), std::string::npos);
        // The file root is the page's name without folder and extension, and it must be escaped
        // even inside an HTML comment.
        EXPECT_NE(page.find("<!-- a&amp;b&quot; "), std::string::npos);
        EXPECT_NE(page.find("answer to Issue?"), std::string::npos);
        EXPECT_EQ(page.find("<p>by "), std::string::npos);
        EXPECT_NE(page.find("<title>Cats &amp;"), std::string::npos);
        EXPECT_NE(page.find("font-family: Arial,Helvetica,Sans Serif;"), std::string::npos);
        for (const std::string &file : c.files) {
            EXPECT_TRUE(std::filesystem::exists(folder + "/" + file)) << file;
            if (file.ends_with(".png")) {
                pngcheck(folder + "/" + file);
                // The solution picture is only linked to, while the puzzle picture is shown in the
                // page, so the two are looked for in different attributes.
                const bool linked = file.ends_with("_sol.png");
                EXPECT_NE(page.find((linked ? "href=\"" : "src=\"") + RelativeUrlOf(file) + "\""),
                          std::string::npos)
                    << file;
            }
        }
        // Comparing presence with the options checks both directions: the link must be there when
        // asked for and missing otherwise. The same holds for the hint link and the clue list
        // below.
        EXPECT_EQ(page.find("Solution</a>") != std::string::npos, c.solution || c.numbered);
        EXPECT_EQ(page.find("<a href=\"http://www.example.com/a?b&amp;c\" target=\"_blank\" "
                            "class=\"ClueHint\">[?]</a>") != std::string::npos,
                  c.clues || c.columns);
        EXPECT_EQ(page.find("javascript"), std::string::npos);
        EXPECT_EQ(page.find("class=\"Clues\"") != std::string::npos, c.clues || c.columns);
    }
}

// Headless Chromium loads a page with the puzzle picture and shows the grid: the blocks of
// test.jpz, at (5,1), (5,2), (1,4) and (1,5) of its 5 x 5 squares, are dark, letter squares light.
TEST_F(WebFiles, ABrowserShowsThePuzzlePicture)
{
    if (!HasProgram("chromium"))
        GTEST_SKIP() << "chromium is not installed";
    PuzzleFixture puzzle("test.jpz");
    const std::string templateFile = folder + "/Picture.html";
    // Without a margin the picture starts at the top left pixel of the window, so the screenshot
    // can be cropped to the picture's size and measured directly.
    WriteWholeFile(templateFile, "<!DOCTYPE html><html><body style=\"margin:0\">"
                                 "<QVPUZZLE></body></html>");
    ResultHost host;
    TWebExporter exporter(host, nullptr, *puzzle.Grid, {"", {}});
    TWebPageOptions options;
    options.PuzzlePicture = true;
    // The space in the name must be encoded both in the address given to the browser and in the
    // page's reference to the picture, or no picture is shown.
    const std::string pageFile = folder + "/shown page.html";
    exporter.ExportPage(templateFile, pageFile, false, options, false);
    const QImage picture(QString::fromStdString(folder + "/shown page.png"));
    ASSERT_FALSE(picture.isNull());
    const std::string shot = folder + "/shot.png";
    int status = 0;
    // The browser's home and profile lie in the test's folder, so the user's own settings neither
    // affect the result nor change. Success is judged by the screenshot, not by the exit status.
    RunAndRead({"env", "HOME=" + folder, "chromium", "--headless", "--no-sandbox", "--disable-gpu",
                "--user-data-dir=" + folder + "/chromium", "--hide-scrollbars",
                "--screenshot=" + shot, "--window-size=800,600",
                QUrl::fromLocalFile(QString::fromStdString(pageFile)).toEncoded().toStdString()},
               status, folder);
    const QImage screen =
        QImage(QString::fromStdString(shot)).copy(0, 0, picture.width(), picture.height());
    ASSERT_FALSE(screen.isNull()) << "no screenshot";
    // Takes square numbers counted from 1 and samples one pixel, an eighth of a square right of
    // and below the centre. In a picture 200 pixels wide a square is 40 wide, and x = 2 gives 3 *
    // 200 / 10 + 200 / 40 = 65, inside its range of 40 to 79.
    const auto dark = [&screen](int x, int y) {
        return screen
                   .pixelColor((2 * x - 1) * screen.width() / 10 + screen.width() / 40,
                               (2 * y - 1) * screen.height() / 10 + screen.height() / 40)
                   .lightness() < 128;
    };
    for (const auto &[x, y] : std::vector<std::pair<int, int>>{{5, 1}, {5, 2}, {1, 4}, {1, 5}})
        EXPECT_TRUE(dark(x, y)) << "block " << x << "," << y;
    for (const auto &[x, y] : std::vector<std::pair<int, int>>{{2, 2}, {4, 4}, {3, 1}})
        EXPECT_FALSE(dark(x, y)) << "letter square " << x << "," << y;
}

TEST_F(WebFiles, TemplateFaultsStopTheExportAndKeepTheOldPage)
{
    PuzzleFixture puzzle("test.jpz");
    const std::string templateFile = folder + "/Broken.html";
    const std::string pageFile = folder + "/page.html";
    WriteWholeFile(pageFile, "old page");
    // Both faults must be found before the page file is opened for writing, as the old text has to
    // survive the exception.
    for (const std::string text : {"<QVIFTITLE>never closed", "<QVPROMPT never closed"}) {
        WriteWholeFile(templateFile, text);
        ResultHost host;
        TWebExporter exporter(host, nullptr, *puzzle.Grid, {"", {}});
        EXPECT_THROW(exporter.ExportPage(templateFile, pageFile, false, {}, false),
                     ECaptionedError);
        EXPECT_EQ(ReadWholeFile(pageFile), "old page");
        EXPECT_TRUE(host.Page.empty());
    }
    // "No" to replacing a picture that is already there, for a new page, ends the export.
    std::filesystem::remove(pageFile);
    WriteWholeFile(folder + "/page.png", "picture");
    WriteWholeFile(templateFile, "<QVPUZZLE>");
    ScriptedMessageBoxes boxes;
    ResultHost host;
    // The refusal ends the export with EAbort, while a faulty template gives ECaptionedError. The
    // picture keeps its content, no page is written, and the host is asked exactly once, with the
    // full path.
    host.Replace = false;
    TWebExporter exporter(host, nullptr, *puzzle.Grid, {"", {}});
    TWebPageOptions options;
    options.PuzzlePicture = true;
    EXPECT_THROW(exporter.ExportPage(templateFile, pageFile, false, options, false), EAbort);
    EXPECT_EQ(ReadWholeFile(folder + "/page.png"), "picture");
    EXPECT_FALSE(std::filesystem::exists(pageFile));
    EXPECT_EQ(host.Replacing, std::vector<std::string>{folder + "/page.png"});
    EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the export's window asks";
}

// The peak memory of this process so far, in megabytes.
long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A template of the largest size read, made of one piece repeated.
std::string filledWith(const std::string &piece)
{
    std::string text;
    while (text.size() + piece.size() <= 16 * 1024 * 1024)
        text += piece;
    return text;
}

// Pages that would pass the size limit are refused before they are built, so with little
// memory; too many questions are refused before the first is asked; Cancel ends the export.
// The old page stays in each case.
TEST_F(WebFiles, OversizedPagesManyPromptsAndCancelLeaveTheOldPage)
{
    PuzzleFixture puzzle("test.jpz");
    // A long title makes a short tag expensive: 16 MiB holds 1,864,135 copies of the 9-character
    // title tag, which would grow to more than 9 billion characters.
    puzzle.Grid->Info.Title = std::u16string(5000, u'T');
    std::string manyPrompts;
    // The loop runs one past the limit. Each question has its own number because repeats of one
    // question are asked only once.
    for (size_t i = 0; i <= MaxTemplatePrompts; ++i)
        manyPrompts += "<QVPROMPT p" + std::to_string(i) + ">";
    // An answer's length is known only after asking, so the repeated "Issue?" case is refused
    // after one question: 986,895 tags with answers of 116 characters would make about 114
    // million. In the last case the second question is cancelled, so the third is never asked.
    struct Case
    {
        std::string text;
        size_t padding;
        size_t cancelAt;
        bool refused;
        std::vector<std::string> asked;
    } cases[] = {
        {filledWith("<QVTITLE>"), 0, 0, true, {}},
        {filledWith("<QVCLUES>"), 0, 0, true, {}},
        {filledWith("<QVPROMPT Issue?>"), 100, 0, true, {"Issue?"}},
        {manyPrompts, 0, 0, true, {}},
        {"<QVPROMPT a> <QVPROMPT b> <QVPROMPT c>", 0, 2, false, {"a", "b"}},
    };
    const std::string templateFile = folder + "/Hostile.html";
    const std::string pageFile = folder + "/page.html";
    WriteWholeFile(pageFile, "old page");
    for (const Case &c : cases) {
        WriteWholeFile(templateFile, c.text);
        ResultHost host;
        host.CancelAt = c.cancelAt;
        host.Padding = std::string(c.padding, 'x');
        TWebExporter exporter(host, nullptr, *puzzle.Grid, {"", {}});
        TWebPageOptions options;
        options.Clues = true;
        // Taken after the template is built and written, so the difference covers the export
        // itself, including reading the template, and not the test's own large strings.
        const long before = peakMegabytes();
        // A refusal is an error with a message for the user, whereas Cancel ends the export with
        // EAbort, so the two are expected as different exceptions.
        if (c.refused)
            EXPECT_THROW(exporter.ExportPage(templateFile, pageFile, false, options, false),
                         ECaptionedError)
                << c.text.substr(0, 40);
        else
            EXPECT_THROW(exporter.ExportPage(templateFile, pageFile, false, options, false),
                         EAbort);
        EXPECT_LT(peakMegabytes() - before, 200) << c.text.substr(0, 40);
        EXPECT_EQ(host.Asked, c.asked) << c.text.substr(0, 40);
        EXPECT_EQ(ReadWholeFile(pageFile), "old page");
        EXPECT_TRUE(host.Page.empty());
    }
}

} // namespace
