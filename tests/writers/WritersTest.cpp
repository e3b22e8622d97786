// Every kind of file the program writes, under a full disk and under kill -9: the old file stays
// whole, a full disk is reported, and nothing is left behind. Each writer runs in a child
// process: one that may write no file beyond a size (RLIMIT_FSIZE, as on a full disk whoever runs
// the test), and ones killed at random moments of their writing.
#include "app/NativeFile.h"
#include "common/StreamUtils.h"
#include "formats/ExportSettings.h"
#include "model/GridLibrary.h"
#include "output/GridRendering.h"
#include "output/PageHeaders.h"
#include "platform/PasswordFile.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"
#include "platform/qt/SafeFileDevice.h"
#include "tests/platform_qt/QtTestApplication.h"
#include "words/WordListBackup.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string contents(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::set<std::string> entriesOf(const fs::path &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

// Lines of text, different for each size, so that old and new content tell apart.
std::string text(size_t bytes, char mark)
{
    std::string result;
    for (size_t line = 0; result.size() < bytes; ++line)
        result += std::string(1, mark) + " line " + std::to_string(line) + " of the file\n";
    return result;
}

QImage picture(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgb((x * 7919 + y * 31) % 256, (x * y) % 256, (x ^ y) % 256));
    return image;
}

/// A file that a writer copies or backs up, in a folder of its own; made, small and large, the
/// first time one is asked for, so that no writer under test writes it.
fs::path givenFile(const fs::path &folder, bool large, char mark)
{
    for (const bool which : {false, true}) {
        const fs::path given = folder / (which ? "large" : "small") / "Given.lst";
        if (!fs::exists(given)) {
            fs::create_directories(given.parent_path() / "Themes");
            std::ofstream(given, std::ios::binary) << text(which ? 600000 : 100, mark);
        }
    }
    return folder / (large ? "large" : "small") / "Given.lst";
}

/// One writer: what it writes into a folder of its own, small (the old file) or large (the
/// new one); which file it replaces; and, where two runs do not give the same bytes, what a
/// whole file looks like.
struct Writer
{
    const char *Name;
    std::string File;
    std::function<void(const fs::path &folder, bool large)> Write;
    std::function<bool(const std::string &bytes)> IsWhole = {};
    /// The file is made, not replaced: before it there is none.
    bool Creates = false;
    /// Every write gives other bytes (a new random nonce), so the old content is known by its size.
    bool FreshBytes = false;
};

std::vector<Writer> writers()
{
    return {
        {"any file", "file.bin",
         [](const fs::path &folder, bool large) {
             WriteFileSafely((folder / "file.bin").string(), text(large ? 300000 : 100, 'a'));
         }},
        {"word-list text export, theme list", "words.txt",
         [](const fs::path &folder, bool large) {
             WriteStringToFile((folder / "words.txt").string(), text(large ? 300000 : 100, 'w'));
         }},
        {"copied file (theme list from text, applet)", "copy.txt",
         [](const fs::path &folder, bool large) {
             CopyFileSafely(givenFile(folder, large, 'c').string(), (folder / "copy.txt").string());
         }},
        {"native puzzle", "puzzle.qvn",
         [](const fs::path &folder, bool large) {
             WritePuzzleFile((folder / "puzzle.qvn").string(), text(large ? 300000 : 100, 'p'),
                             false);
         }},
        {"page headers", "settings.bin",
         [](const fs::path &folder, bool large) {
             std::vector<std::string> headers(large ? 4000 : 2, std::string(60, 'h'));
             WriteHeaderFile((folder / "settings.bin").string(), headers);
         }},
        {"export format", "Text.exp",
         [](const fs::path &folder, bool large) {
             std::vector<std::string> lines(large ? 8000 : 2, "key=" + std::string(40, 'v'));
             TExportSettings(lines).Save((folder / "Text.exp").string());
         }},
        {"export group", "Both.egp",
         [](const fs::path &folder, bool large) {
             std::vector<std::string> lines(large ? 8000 : 2, std::string(40, 'g'));
             WriteExportListFile((folder / "Both.egp").string(), lines);
         }},
        {"picture file", "grid.png",
         [](const fs::path &folder, bool large) {
             WritePictureFile((folder / "grid.png").string(), text(large ? 300000 : 100, 'i'));
         }},
        {"picture Qt writes", "drawn.png",
         [](const fs::path &folder, bool large) {
             SafeFileDevice device((folder / "drawn.png").string());
             QImageWriter(&device, "png").write(picture(large ? 400 : 4));
             device.Commit();
         }},
        {"PDF Qt writes", "drawn.pdf",
         [](const fs::path &folder, bool large) {
             SafeFileDevice device((folder / "drawn.pdf").string());
             {
                 QPdfWriter pdf(&device);
                 QPainter painter(&pdf);
                 painter.drawImage(QPoint(0, 0), picture(large ? 400 : 4));
             }
             device.Commit();
         },
         [](const std::string &bytes) {
             return bytes.starts_with("%PDF") && bytes.find("%%EOF") != std::string::npos;
         }},
        {"password file", "passwords",
         [](const fs::path &folder, bool large) {
             TPasswordFile file((folder / "passwords").string(), (folder / "key").string());
             file.Store("account", std::string(large ? 3000 : 10, 's'));
         },
         [](const std::string &bytes) { return bytes.size() > 3000; }, false, true},
        {"word-list backup", "backup.cab",
         [](const fs::path &folder, bool large) {
             const fs::path lists = givenFile(folder, large, 'l').parent_path();
             if (!WriteWordListBackup((folder / "backup.cab").string(), lists.string(),
                                      (lists / "Themes").string(), {}))
                 throw std::runtime_error("stopped");
         },
         [](const std::string &bytes) { return bytes.starts_with("MSCF") && bytes.size() > 1000; }},
        {"settings", "user.reg",
         [](const fs::path &folder, bool large) {
             UnloadRegistryHives();
             SetRegistryFolder(HKEY_CURRENT_USER, folder.string());
             {
                 TRegistry reg(HKEY_CURRENT_USER);
                 reg.DeleteKey("\\Software\\Writers");
                 if (!reg.OpenKey("\\Software\\Writers", true))
                     throw std::runtime_error("no settings key");
                 for (int i = 0; i < (large ? 4000 : 2); ++i)
                     reg.WriteString("Value " + std::to_string(i), std::string(60, 'r'));
             }
             FlushRegistry();
         }},
        {"new grid library",
         "New.glb",
         [](const fs::path &folder, bool) { CreateGridLibraryFile(folder.string(), "New"); },
         {},
         true},
    };
}

/// Runs work in a child process whose files may grow no larger than limit bytes; the child's
/// exit code: 1 when work threw, 0 when it did not.
int runOnAFullDisk(rlim_t limit, const std::function<void()> &work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit bound{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &bound);
        std::signal(SIGXFSZ, SIG_IGN);
        try {
            work();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Starts work over and over in a child process and kills it after the given time.
void killWhileWriting(std::chrono::microseconds after, const std::function<void()> &work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            for (;;)
                work();
        } catch (...) {
            ::_exit(2);
        }
    }
    std::this_thread::sleep_for(after);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

class WritersTest : public testing::TestWithParam<Writer>
{
protected:
    void SetUp() override
    {
        QtTestApplication();
        folder_ = fs::path(dir_.path().toStdString()) / "files";
        fs::create_directories(folder_);
        const fs::path reference = fs::path(dir_.path().toStdString()) / "reference";
        fs::create_directories(reference);
        GetParam().Write(reference, true);
        whole_ = contents(reference / GetParam().File);
        if (!GetParam().Creates)
            GetParam().Write(folder_, false);
        old_ = contents(file());
        before_ = entriesOf(folder_);
    }

    fs::path file() const { return folder_ / GetParam().File; }

    // The file is as it was, or whole: never cut, never empty where it had content.
    bool oldOrWhole(const std::string &bytes) const
    {
        if (GetParam().Creates && !fs::exists(file()))
            return true;
        if (fs::exists(file()) &&
            (bytes == old_ || (GetParam().FreshBytes && bytes.size() == old_.size())))
            return true;
        return GetParam().IsWhole ? GetParam().IsWhole(bytes) : bytes == whole_;
    }

    QTemporaryDir dir_;
    fs::path folder_;
    std::string whole_;
    std::string old_;
    std::set<std::string> before_;
};

TEST_P(WritersTest, AFullDiskIsReportedAndKeepsTheOldFile)
{
    const Writer &writer = GetParam();
    const rlim_t limit = std::max<rlim_t>(whole_.size() / 2, old_.size() + 1);
    EXPECT_EQ(runOnAFullDisk(limit, [&] { writer.Write(folder_, true); }), 1)
        << "the failure is reported";
    EXPECT_EQ(fs::exists(file()), !writer.Creates) << "a failed create leaves no file";
    EXPECT_EQ(contents(file()), old_);
    EXPECT_EQ(entriesOf(folder_), before_) << "nothing is left behind";
}

TEST_P(WritersTest, AKilledWriteLeavesTheOldFileOrTheNewOneWholeAndNothingForLong)
{
    const Writer &writer = GetParam();
    std::mt19937 random(42);
    for (int kill = 0; kill < 8; ++kill) {
        killWhileWriting(std::chrono::microseconds(random() % 40000), [&] {
            writer.Write(folder_, true);
            if (writer.Creates)
                fs::remove(file());
            else
                writer.Write(folder_, false);
        });
        EXPECT_TRUE(oldOrWhole(contents(file()))) << "kill " << kill << ": a torn file";
    }
    // The next write in the folder clears what killed writers left.
    writer.Write(folder_, true);
    EXPECT_TRUE(GetParam().IsWhole ? GetParam().IsWhole(contents(file()))
                                   : contents(file()) == whole_);
    std::set<std::string> expected = before_;
    expected.insert(writer.File);
    EXPECT_EQ(entriesOf(folder_), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, WritersTest, testing::ValuesIn(writers()),
                         [](const testing::TestParamInfo<Writer> &info) {
                             std::string name;
                             for (const char c : std::string(info.param.Name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

} // namespace
