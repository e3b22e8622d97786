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
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// Runs a look every few milliseconds on a thread of its own, until it goes.
class Watcher
{
public:
    explicit Watcher(std::function<void()> look)
        : look_(std::move(look)), thread_([this] { watch(); })
    {
    }
    ~Watcher()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_one();
        thread_.join();
    }
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!changed_.wait_for(lock, 2ms, [this] { return done_; }))
            look_();
    }

    std::function<void()> look_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::thread thread_;
};

// The bytes that the watches below have read of the system's files, which the system counts
// among this process's reads.
std::atomic<uint64_t> watchReads = 0;

// A small file of the system's, such as /proc/self/io; empty when it cannot be read.
std::string readSystemFile(const fs::path &file)
{
    char text[1024];
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t count = descriptor < 0 ? -1 : ::read(descriptor, text, sizeof text);
    if (descriptor >= 0)
        ::close(descriptor);
    if (count <= 0)
        return {};
    watchReads += static_cast<uint64_t>(count);
    return std::string(text, static_cast<size_t>(count));
}

/// Watches a pipe while it lives for a reader that waits in open for a writer to come: one
/// that does is remembered and let go (the pipe is opened for writing and closed again, so it
/// sees the pipe's end). A road that refuses the pipe opens it without waiting, if at all.
class PipeWatch
{
public:
    explicit PipeWatch(fs::path pipe) : pipe_(std::move(pipe))
    {
        watcher_.emplace([this] { look(); });
    }
    /// Ends the watch, and tells whether a reader waited on the pipe while it lasted (a reader
    /// let go may go on before the watch has noted it; once the watch has ended, it has).
    bool Waited()
    {
        watcher_.reset();
        return waited_;
    }

private:
    void look()
    {
        if (!aThreadWaitsForAWriter())
            return;
        // Opening for writing without waiting succeeds only while a reader has the pipe open.
        const int writer = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0)
            return;
        waited_ = true;
        ::close(writer);
    }

    // Whether a thread of this process sleeps where the system has the open of a pipe wait for
    // its other end.
    static bool aThreadWaitsForAWriter()
    {
        for (const auto &task : fs::directory_iterator("/proc/self/task")) {
            const std::string where = readSystemFile(task.path() / "wchan");
            if (where.rfind("wait_for_partner", 0) == 0 || where.rfind("fifo_open", 0) == 0)
                return true;
        }
        return false;
    }

    fs::path pipe_;
    bool waited_ = false;
    std::optional<Watcher> watcher_;
};

/// Cuts short a reader that reads on and on: once this process has read more than any refusal
/// may (a refusal reads nothing of the file), every descriptor open on the file is turned to
/// /dev/null, where the reader finds the end, and the cut is remembered. Bytes, not time: a
/// reader that never ends, like one of /dev/zero, is told by what it reads however fast.
class ReadCutOff
{
public:
    explicit ReadCutOff(const fs::path &file)
        : file_(fs::weakly_canonical(file)), before_(othersRead())
    {
        if (before_ <= 0)
            throw std::runtime_error("/proc/self/io cannot be read");
        watcher_.emplace([this] { look(); });
    }
    bool Cut() const { return cut_; }

private:
    static constexpr int64_t MostRead = int64_t{64} << 20;

    // The bytes this process has read so far by the system's count, but for the watches' own
    // (give or take the one read under way).
    static int64_t othersRead()
    {
        const std::string io = readSystemFile("/proc/self/io");
        const size_t field = io.find("rchar:");
        if (field == std::string::npos)
            return 0;
        return std::strtoll(io.c_str() + field + 6, nullptr, 10) - int64_t(watchReads);
    }

    void look()
    {
        if (cut_ || othersRead() - before_ <= MostRead)
            return;
        cut_ = true;
        const int empty = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        for (const auto &entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            if (fs::read_symlink(entry.path(), error) == file_)
                ::dup2(empty, std::stoi(entry.path().filename().string()));
        }
        ::close(empty);
    }

    fs::path file_;
    int64_t before_;
    std::atomic<bool> cut_ = false;
    std::optional<Watcher> watcher_;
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
            PipeWatch watch(pipe);
            const ReadCutOff cutOff(file.file);
            const std::string told = road(file.file);
            EXPECT_FALSE(watch.Waited()) << name << ": waited on the pipe";
            EXPECT_FALSE(cutOff.Cut()) << name << ": read on and on from " << file.file;
            EXPECT_NE(told, "taken") << name << ": " << file.file;
            if (!told.empty()) {
                EXPECT_NE(told.find(file.refusal), std::string::npos)
                    << name << ": " << file.file << " told " << told;
            }
        }
    }
    EXPECT_LT(peakMemoryKb() - memoryBefore, 64 * 1024) << "kilobytes more at the peak";
}

// The watches see on this machine what they are there to see: a plain stream waits in open on
// the pipe, and reads /dev/zero on and on.
TEST_F(NamedFileRoadsTest, TheWatchesSeeAPlainStreamWaitOnThePipeAndReadOnAndOn)
{
    {
        PipeWatch watch(folder_ / "pipe.txt");
        const std::ifstream waits(folder_ / "pipe.txt");
        EXPECT_TRUE(watch.Waited());
    }
    const ReadCutOff cutOff("/dev/zero");
    std::ifstream endless("/dev/zero", std::ios::binary);
    std::vector<char> buffer(1 << 16);
    while (endless.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
    }
    EXPECT_TRUE(cutOff.Cut());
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
        PipeWatch watch(theme);
        const ScriptedMessageBoxes boxes;
        main->findChild<QAction *>("AutoFillMenu")->trigger();
        EXPECT_FALSE(watch.Waited()) << "waited on the pipe";
        const std::vector<ScriptedMessageBoxes::Shown> shown = boxes.ShownBoxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Fill Grid");
        EXPECT_NE(shown[0].text.find(theme.string()), std::string::npos) << shown[0].text;
        EXPECT_NE(shown[0].text.find(c.refusal), std::string::npos) << shown[0].text;
        EXPECT_EQ(window->Filler(), nullptr) << "no fill runs without its theme words";
    }
}

} // namespace
