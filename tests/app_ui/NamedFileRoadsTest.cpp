// Every road by which a file the user names is read: each takes only a regular file of a bounded
// size, and refuses a pipe, a device, a folder and a huge file at once, reading none of them.
#include "ShellFixture.h"
#include "app/CustomLookup.h"
#include "app/GridFillStart.h"
#include "app/ui/CWWin.h"
#include "common/Exceptions.h"
#include "fill/ui/VocabDi.h"
#include "model/Grid.h"
#include "output/PageHeaders.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/WordListFile.h"

#include <QAction>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// Lets a reader go that waits on a pipe for a writer: after the grace time the pipe is opened
/// for writing and closed again, so the reader sees its end, and the release is remembered.
class PipeRelease
{
public:
    explicit PipeRelease(fs::path pipe) : pipe_(std::move(pipe)), thread_([this] { watch(); }) {}
    ~PipeRelease()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_one();
        thread_.join();
    }
    bool Released() const { return released_; }

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        if (changed_.wait_for(lock, 20s, [this] { return done_; }))
            return;
        released_ = true;
        const int writer = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }

    fs::path pipe_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::atomic<bool> released_ = false;
    std::thread thread_;
};

long peakMemoryKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// What a road made of the file: the refusal it told (empty for a road that tells nothing and
/// reads on without the file), or "taken" when it read the file.
using Road = std::function<std::string(const std::string &)>;

std::string boxesOrTaken(const ScriptedMessageBoxes &boxes, bool taken)
{
    if (taken)
        return "taken";
    return boxes.ShownBoxes().empty() ? "refused silently" : boxes.ShownBoxes().back().text;
}

// For a road whose reader throws what its caller tells the user.
std::string thrownOrTaken(const std::function<void()> &read)
{
    try {
        read();
        return "taken";
    } catch (const EQvError &error) {
        return error.what();
    }
}

class NamedFileRoadsTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        folder_ = home_.Path("named");
        fs::create_directories(folder_ / "folder.txt");
        ASSERT_EQ(::mkfifo((folder_ / "pipe.txt").c_str(), 0600), 0);
        // Two gigabytes that take no room: the file is made by truncation and never written.
        std::ofstream(folder_ / "huge.txt");
        fs::resize_file(folder_ / "huge.txt", std::uintmax_t{2} << 30);
    }

    std::map<std::string, Road> roads()
    {
        TVocabDiServices services;
        services.ThemesFolder = folder_.string();
        services.DatabaseFolder = folder_.string();
        vocab_ = std::make_unique<TVocabDi>(nullptr, services);
        return {
            {"vocabulary Load words",
             [this](const std::string &path) {
                 ScriptedMessageBoxes boxes;
                 return boxesOrTaken(boxes, vocab_->LoadWords(path));
             }},
            {"vocabulary clue database",
             [this](const std::string &path) {
                 ScriptedMessageBoxes boxes;
                 return boxesOrTaken(boxes, vocab_->LoadClueDatabase(path));
             }},
            {"page headers",
             [](const std::string &path) {
                 return ReadHeaderFile(path) == std::vector<std::string>(3) ? "" : "taken";
             }},
            {"custom look-up list",
             [](const std::string &path) {
                 return thrownOrTaken([&] { ReadCustomLookupFile(path); });
             }},
            {"fill theme list",
             [](const std::string &path) { return thrownOrTaken([&] { ReadThemeFile(path); }); }},
        };
    }

    fs::path folder_;
    std::unique_ptr<TVocabDi> vocab_;
};

TEST_F(NamedFileRoadsTest, EveryRoadRefusesWhatIsNotAFileOfBoundedSizeAtOnce)
{
    const std::string pipe = (folder_ / "pipe.txt").string();
    const struct
    {
        std::string file;
        std::string refusal; // what a road that tells the user says, in part
    } files[] = {
        {pipe, "not a file but a folder, a pipe or a device"},
        {"/dev/zero", "not a file but a folder, a pipe or a device"},
        {(folder_ / "folder.txt").string(), "not a file but a folder, a pipe or a device"},
        {(folder_ / "huge.txt").string(), "too large"},
    };
    const long memoryBefore = peakMemoryKb();
    for (const auto &[name, road] : roads()) {
        for (const auto &file : files) {
            const PipeRelease release(pipe);
            const auto start = std::chrono::steady_clock::now();
            const std::string told = road(file.file);
            const auto took = std::chrono::steady_clock::now() - start;
            EXPECT_FALSE(release.Released()) << name << ": waited on the pipe";
            // A refusal takes moments however busy the machine; reading /dev/zero never ends.
            EXPECT_LT(took, 60s) << name << ": " << file.file;
            EXPECT_NE(told, "taken") << name << ": " << file.file;
            if (!told.empty()) {
                EXPECT_NE(told.find(file.refusal), std::string::npos)
                    << name << ": " << file.file << " told " << told;
            }
        }
    }
    EXPECT_LT(peakMemoryKb() - memoryBefore, 64 * 1024) << "kilobytes more at the peak";
}

// The same roads take an ordinary file, so the refusals above are theirs and not a road closed.
TEST_F(NamedFileRoadsTest, EveryRoadTakesAnOrdinaryFile)
{
    const fs::path words = folder_ / "words.txt";
    std::ofstream(words) << "APPLE,Fruit\r\nPEAR,Another fruit\r\nPLUM,Stone fruit\r\n";
    for (const auto &[name, road] : roads()) {
        if (name != "page headers") {
            EXPECT_EQ(road(words.string()), "taken") << name;
        }
    }
    WriteHeaderFile(words.string(), {"a", "b", "c"});
    EXPECT_EQ(roads().at("page headers")(words.string()), "taken");
}

// A fill whose theme list from the themes folder is refused says so, naming the file, and does
// not start: a theme fill without its theme words would be no theme fill. The list is a file when
// the program starts, so it is listed, and something else by the time the fill reads it.
TEST_F(NamedFileRoadsTest, AFillTellsWhyItsThemeListIsRefused)
{
    const fs::path lists = home_.Path("program/Word Lists");
    app_test::WriteWordList((lists / "Small.lst").string(),
                            {{"CAT", 50}, {"ACE", 50}, {"TEA", 50}});
    fs::create_directories(lists / "Themes");
    std::ofstream(lists / "Themes" / "Road.txt") << "CAT\r\n";
    const std::unique_ptr<TMain> main = makeMain();
    main->show();
    // The program's theme lists are the user's copies.
    const fs::path theme = fs::path(main->Settings.ThemesFolder()) / "Road.txt";
    ASSERT_TRUE(fs::is_regular_file(theme));
    TCWWin *window = main->NewPuzzleFromTemplate("Default", 3, 3);
    ASSERT_NE(window, nullptr);
    main->ShowPuzzleWindow(window);
    TAutoFillRec &fill = window->Grid().Words.FillSettings;
    fill.BaseList = "Small";
    fill.Optimization = foThemeWords;
    fill.ThemeList = "Road";
    fill.Flags = TAutoFillRec::ThemeFromFolder;
    const struct
    {
        const char *name;
        std::function<void()> make;
        std::string refusal; // what the message says besides the file's name, in part
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(theme.c_str(), 0600), 0); },
         "not a file but a folder, a pipe or a device"},
        {"a folder", [&] { fs::create_directory(theme); },
         "not a file but a folder, a pipe or a device"},
        {"/dev/zero", [&] { fs::create_symlink("/dev/zero", theme); },
         "not a file but a folder, a pipe or a device"},
        {"a 2 GB file",
         [&] {
             std::ofstream(theme).close();
             fs::resize_file(theme, std::uintmax_t{2} << 30);
         },
         "too large"},
        {"nothing", [] {}, "Cannot open file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(theme);
        c.make();
        const PipeRelease release(theme);
        const ScriptedMessageBoxes boxes;
        main->findChild<QAction *>("AutoFillMenu")->trigger();
        EXPECT_FALSE(release.Released()) << "waited on the pipe";
        const std::vector<ScriptedMessageBoxes::Shown> shown = boxes.ShownBoxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Fill Grid");
        EXPECT_NE(shown[0].text.find(theme.string()), std::string::npos) << shown[0].text;
        EXPECT_NE(shown[0].text.find(c.refusal), std::string::npos) << shown[0].text;
        EXPECT_EQ(window->Filler(), nullptr) << "no fill runs without its theme words";
    }
}

} // namespace
