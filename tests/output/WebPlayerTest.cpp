// Interactive pages in a real browser: each page is exported with the shipped template and
// player, opened from its file in headless Chromium, and solved through real clicks and key
// presses by tests/output/player/solve-page.mjs, which also receives the Save and Submit posts,
// or measured on a desktop and on phones by tests/output/player/fit-page.mjs.
#include "OutputFixture.h"
#include "formats/PuzImport.h"
#include "model/ClueSquare.h"
#include "output/JavaAppProps.h"
#include "output/WebExporter.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/app/ImportTestTarget.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A port nobody listens on now, for the script's server.
int freePort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &size);
    ::close(socket);
    return ntohs(address.sin_port);
}

std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// "#RRGGBB" of a 0x00BBGGRR colour, and the same as a browser's computed style reports it.
std::string hexColour(TColor c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return text;
}

std::string rgbColour(TColor c)
{
    return "rgb(" + std::to_string(c & 0xFF) + ", " + std::to_string((c >> 8) & 0xFF) + ", " +
           std::to_string((c >> 16) & 0xFF) + ")";
}

TJavaAppProps playerProps(int port)
{
    TJavaAppProps p;
    p.InteractiveClues = true;
    p.ClueLayout = 0;
    p.Buttons = abRevealWord | abCheck | abSubmit | abSave | abRevealLetter;
    p.Captions = {u"Show word", u"Check it", u"Send",   u"Keep",
                  u"Revert",    u"Solution", u"Letter", u"Pencil"};
    p.WordColour = 0xA0E0A0;
    p.SquareColour = 0x40C0FF;
    p.ClueSelColour = 0x803000;
    p.CompleteMsg = u"Solved \u2013 well done!";
    p.SaveUrl = "http://127.0.0.1:" + std::to_string(port) + "/save";
    p.SubmitUrl = "http://127.0.0.1:" + std::to_string(port) + "/submit";
    p.MustBeCorrect = true;
    p.Title = u"Player test";
    return p;
}

// The squares the solver types, with their solutions, as a JSON list. The binary data file
// carries one letter a square, so a square of several letters is solved by its first there.
std::string cellList(TGrid &grid, bool binary)
{
    std::string cells;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &s = grid.SquareAtIndex(i);
        if (!s.IsLetterSquare() || s.IsHintLetter())
            continue;
        cells += std::string(cells.empty() ? "" : ",") + "{\"x\":" + std::to_string(s.Col()) +
                 ",\"y\":" + std::to_string(s.Row()) + ",\"solution\":" +
                 quoted(grid.GridTextToUtf8(binary ? std::string(1, s.Letter) : s.GetEntryText())) +
                 "}";
    }
    return "[" + cells + "]";
}

// What the script needs to know of the puzzle and the settings.
std::string caseFile(TGrid &grid, const TJavaAppProps &p, const std::string &page, int port,
                     const std::string &screenshot, bool binary)
{
    return "{\"page\":" + quoted(page) + ",\"port\":" + std::to_string(port) +
           ",\"screenshot\":" + quoted(screenshot) + ",\"cells\":" + cellList(grid, binary) +
           ",\"solutionString\":" + quoted(grid.GridTextToUtf8(grid.GetSolutionString())) +
           ",\"hiddenButtons\":[\"revert\",\"solution\",\"pencil\"]" +
           ",\"captions\":{\"reveal-word\":\"Show word\",\"check\":\"Check it\",\"submit\":"
           "\"Send\",\"save\":\"Keep\",\"reveal-letter\":\"Letter\"}" +
           ",\"cursorColour\":" + quoted(hexColour(p.SquareColour)) +
           ",\"wordColour\":" + quoted(hexColour(p.WordColour)) +
           ",\"clueSelectionRgb\":" + quoted(rgbColour(p.ClueSelColour)) +
           ",\"completion\":\"Solved \xE2\x80\x93 well done!\"}";
}

// A small arrow-word puzzle: clue squares down the left and along the top.
std::unique_ptr<PuzzleFixture> arrowWord()
{
    auto puzzle = std::make_unique<PuzzleFixture>(std::vector<std::string>{"*SEA", "*ONE", "*NET"},
                                                  TextRows{});
    TGrid &grid = *puzzle->Grid;
    const std::pair<int, std::vector<std::string>> clues[] = {
        {1, {"Ocean"}}, {2, {"Single"}}, {3, {"Mesh"}}};
    for (const auto &[row, lines] : clues) {
        TClueSquare &square = static_cast<TClueSquare &>(*grid.SquareAt(1, row));
        square.ClueLines = lines;
        square.Arrows = ArrowBit(akRight);
    }
    grid.Renumber();
    return puzzle;
}

struct PlayerCase
{
    const char *Name;
    std::function<std::unique_ptr<PuzzleFixture>()> Make;
    bool Binary;
};

// A folder with the shipped template and the shipped player beside it, as installed.
class PlayerFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasProgram("node") || !fs::exists("/usr/bin/chromium"))
            GTEST_SKIP() << "node and chromium are installed by tools/setup-deps";
        folder = dir.path().toStdString();
        fs::create_directories(folder + "/Java");
        fs::copy_file(QV_TEST_SOURCE_DIR "/../../resources/templates/Java/Default.html",
                      folder + "/Java/Default.html");
        fs::copy_file(QV_TEST_SOURCE_DIR "/../../resources/player/qvplayer.js",
                      folder + "/Java/qvplayer.js");
    }

    // Runs a script of player/ on a case file; the browser's home and settings are the test's
    // own. Gives what it reports, empty when all is well.
    std::string runScript(const std::string &script, const std::string &caseText)
    {
        const std::string caseFile = folder + "/case.json";
        WriteWholeFile(caseFile, caseText);
        int status = 0;
        const std::string report =
            RunAndRead({"env", "HOME=" + folder, "XDG_CONFIG_HOME=" + folder + "/config",
                        "XDG_CACHE_HOME=" + folder + "/cache", "node",
                        QV_TEST_SOURCE_DIR "/player/" + script, caseFile},
                       status, folder);
        return status == 0 ? "" : "exit status " + std::to_string(status) + "\n" + report;
    }

    // Screenshots for a person to look at, when asked for.
    static std::string screenshotFolder()
    {
        const char *folder = std::getenv("QV_SCREENSHOTS");
        return folder ? folder : "";
    }

    QTemporaryDir dir;
    std::string folder;
    TWebExportHost host;
};

class WebPlayer : public PlayerFolder, public testing::WithParamInterface<PlayerCase>
{
};

TEST_P(WebPlayer, ASolverSolvesThePageInABrowser)
{
    const PlayerCase &c = GetParam();
    std::unique_ptr<PuzzleFixture> puzzle = c.Make();
    const int port = freePort();
    TJavaAppProps p = playerProps(port);
    const std::string pageFile = folder + "/out/" + c.Name + ".html";
    fs::create_directories(folder + "/out");
    ScriptedMessageBoxes boxes({IDOK, IDOK, IDOK});
    TWebExporter exporter(host, &p, *puzzle->Grid, {"(no clue)", {}});
    TWebPageOptions options;
    exporter.ExportPage(folder + "/Java/Default.html", pageFile, c.Binary, options, true);
    EXPECT_TRUE(fs::exists(folder + "/out/qvplayer.js"));
    EXPECT_EQ(exporter.Files().back(), "qvplayer.js");
    const std::string screenshot =
        screenshotFolder().empty() ? "" : screenshotFolder() + "/web-player-" + c.Name + ".png";
    EXPECT_EQ(runScript("solve-page.mjs",
                        caseFile(*puzzle->Grid, p, pageFile, port, screenshot, c.Binary)),
              "");
}

INSTANTIATE_TEST_SUITE_P(
    Puzzles, WebPlayer,
    testing::Values(
        PlayerCase{"blocked", [] { return std::make_unique<PuzzleFixture>("test.jpz"); }, false},
        PlayerCase{"blocked-binary", [] { return std::make_unique<PuzzleFixture>("test.jpz"); },
                   true},
        PlayerCase{"barred", [] { return std::make_unique<PuzzleFixture>("test-barred.jpz"); },
                   false},
        PlayerCase{"coded", [] { return std::make_unique<PuzzleFixture>("coded.jpz"); }, false},
        PlayerCase{"arrowword", arrowWord, false}),
    [](const testing::TestParamInfo<PlayerCase> &info) {
        std::string name = info.param.Name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// Clues of one short word each: a list narrower than the clue viewer's width.
void shortenClues(TGrid &grid)
{
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown})
            if (TClue *clue = grid.SquareAtIndex(i).Clue(d)) {
                clue->Text = "Word";
                clue->PlainText = true;
            }
}

// Pages of real puzzles of 5 x 5 (also with clues shorter than the clue viewer is wide), 15 x 15
// and 21 x 21 squares with the clues right of the grid, the buttons left of it and the timer,
// on a desktop and on two phones (fit-page.mjs): the clues stay right of the grid on the
// desktop, no page is wider than the screen, squares stay 24 pixels or more, a grid wider than a
// phone scrolls in its own box, and when the last letter is typed the completion message, the timer
// and the phone's Rebus button are on the screen.
TEST_F(PlayerFolder, PagesFitDesktopsAndPhones)
{
    TJavaAppProps p = playerProps(0);
    p.Buttons = abRevealWord | abCheck | abRevealLetter | abTimer;
    p.TimerOnLoad = true;
    p.SquareSize = 26;
    std::string pages;
    const struct
    {
        const char *Name, *File;
        bool ShortClues;
    } cases[] = {{"5x5", "kw-test.puz", false},
                 {"5x5-short-clues", "kw-test.puz", true},
                 {"15x15", "cs080904.puz", false},
                 {"21x21", "nyt_v1_4.puz", false}};
    for (const auto &[name, file, shortClues] : cases) {
        ImportTestTarget target;
        TGrid &grid = *ImportPuzData(target, {file, "", false},
                                     ReadWholeFile(std::string(QV_TESTDATA_DIR "/puz/") + file))
                           .Grid;
        if (shortClues)
            shortenClues(grid);
        const std::string pageFile = folder + "/" + name + ".html";
        ScriptedMessageBoxes boxes({IDOK, IDOK, IDOK});
        TWebExporter exporter(host, &p, grid, {"(no clue)", {}});
        exporter.ExportPage(folder + "/Java/Default.html", pageFile, false, {}, true);
        pages += std::string(pages.empty() ? "" : ",") + "{\"name\":" + quoted(name) +
                 ",\"page\":" + quoted(pageFile) + ",\"cells\":" + cellList(grid, false) + "}";
    }
    EXPECT_EQ(runScript("fit-page.mjs", "{\"pages\":[" + pages +
                                            "],\"screenshots\":" + quoted(screenshotFolder()) +
                                            ",\"completion\":\"Solved \xE2\x80\x93 well done!\"}"),
              "");
}

} // namespace
