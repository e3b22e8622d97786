// The desktop's list of default applications kept with one's other settings files, the list a
// link in the settings folder leads to; and the last box of an uninstallation whose record named
// many things it left alone.

#include "InstallTestHome.h"
#include "common/OSProcs.h"
#include "install/InstallChoices.h"
#include "install/Setup.h"
#include "install/Uninstall.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using install_test::InstallHome;
using install_test::ScriptedInstallUi;
using install_test::ScriptedQuestions;
namespace fs = std::filesystem;

const std::string OthersList = "[Default Applications]\ntext/plain=editor.desktop;\n";

/// A small program folder, installed for this user as the wizard installs it, with the user's
/// list of default applications a link into a folder of settings files.
class LinkedMimeAppsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        home_.WritePrograms();
        home_.Write("src/Default.lst", "word\n");
        home_.Write("home/dotfiles/mimeapps.list", OthersList);
        fs::create_directories(link_.parent_path());
        fs::create_symlink("../dotfiles/mimeapps.list", link_);
        CanWriteLocalMachine();
    }

    // Installs up to the last page; commits unless told to roll back. Gives what the last page
    // says of the defaults.
    std::string install(bool commit = true)
    {
        ScriptedInstallUi ui;
        TBack back(ui, home_.Path("src").string(), home_.Path("src/install").string());
        back.MakeProgramFolder(root_.string());
        back.SetPlace(PlaceOfInstallation(root_.string(), false));
        back.PerformInstall();
        back.CreateProgramShortcuts(spPrograms);
        if (commit)
            back.Commit();
        else
            back.Rollback();
        UnloadRegistryHives();
        return back.DefaultsNotice();
    }

    TUninstallNotice uninstall()
    {
        ScriptedQuestions user;
        UnloadRegistryHives();
        const TUninstallNotice done = RunUninstall(root_.string() + "/", "", user.Ask());
        UnloadRegistryHives();
        return done;
    }

    void appendToRecord(const std::string &lines)
    {
        const fs::path record = root_ / TInstallManifest::FileName;
        home_.Write(record.lexically_relative(home_.Root()).string(),
                    InstallHome::Read(record) + lines);
    }

    bool linkStands() const
    {
        return fs::is_symlink(link_) && fs::read_symlink(link_) == "../dotfiles/mimeapps.list";
    }

    InstallHome home_;
    const fs::path root_ = home_.Path("opt/Quorvane");
    const fs::path link_ = home_.Path("home/.config/mimeapps.list");
    const fs::path target_ = home_.Path("home/dotfiles/mimeapps.list");
};

} // namespace

// The installer writes its lines into the file the link leads to, and the uninstaller takes them
// out of it again, whether the record names the file or, as earlier installers wrote it, the
// link; the link stays a link throughout.
TEST_F(LinkedMimeAppsTest, TheUninstallerTakesItsLinesOutThroughTheLink)
{
    for (const bool recordNamesLink : {false, true}) {
        SCOPED_TRACE(recordNamesLink ? "the record names the link" : "the record names the file");
        install();
        ASSERT_TRUE(linkStands());
        const std::string installed = InstallHome::Read(target_);
        EXPECT_NE(installed.find("application/x-quorvane-puzzle=quorvane-8.desktop;"),
                  std::string::npos)
            << installed;
        EXPECT_NE(installed.find("text/plain=editor.desktop;"), std::string::npos);
        const std::string record = InstallHome::Read(root_ / TInstallManifest::FileName);
        EXPECT_NE(record.find("edited\t" + target_.string() + "\n"), std::string::npos) << record;
        if (recordNamesLink) {
            std::string named = record;
            named.replace(named.find("edited\t" + target_.string()),
                          ("edited\t" + target_.string()).size(), "edited\t" + link_.string());
            home_.Write(
                (root_ / TInstallManifest::FileName).lexically_relative(home_.Root()).string(),
                named);
        }

        const TUninstallNotice done = uninstall();
        EXPECT_EQ(done.Text, "Uninstall complete.");
        EXPECT_TRUE(linkStands());
        EXPECT_EQ(InstallHome::Read(target_), OthersList);
    }
}

// A cancelled installation puts the file the link leads to back as it was, and keeps the link.
TEST_F(LinkedMimeAppsTest, ARollbackPutsTheLinkedFileBack)
{
    install(false);
    EXPECT_TRUE(linkStands());
    EXPECT_EQ(InstallHome::Read(target_), OthersList);
}

// What the link leads to is changed only when it is a regular file of the user's own: the
// installation goes on without the defaults and says so, and the uninstallation finds nothing of
// it there. A list the user gave away after the installation keeps its lines, and the
// uninstallation names the line it could not act on.
TEST_F(LinkedMimeAppsTest, ALinkToWhatIsNotTheUsersOwnFileIsLeftAlone)
{
    const std::string untaken = "Puzzle files were not made to open with Quorvane by default: "
                                "your list of default applications was left as it is, since " +
                                target_.string() + " is not a file of your own.";
    const struct
    {
        const char *leadsTo;
        std::function<void()> make;
        bool needsRoot;
    } table[] = {
        {"a folder", [this] { fs::create_directories(target_); }, false},
        // As a dotfile manager's store of files another user owns and no one may write.
        {"another user's read-only file",
         [this] {
             home_.Write("home/dotfiles/mimeapps.list", OthersList);
             fs::permissions(target_, fs::perms::owner_read | fs::perms::group_read |
                                          fs::perms::others_read);
             EXPECT_EQ(::chown(target_.c_str(), 65534, 65534), 0);
         },
         true},
    };
    const auto before = home_.Snapshot();
    for (const auto &row : table) {
        SCOPED_TRACE(row.leadsTo);
        if (row.needsRoot && ::geteuid() != 0)
            continue;
        fs::remove(target_);
        row.make();
        const auto made = home_.Snapshot();
        EXPECT_EQ(install(), untaken);
        EXPECT_TRUE(linkStands());
        EXPECT_EQ(home_.Snapshot()["home/dotfiles/mimeapps.list"],
                  made.at("home/dotfiles/mimeapps.list"));
        const std::string record = InstallHome::Read(root_ / TInstallManifest::FileName);
        EXPECT_EQ(record.find("edited\t"), std::string::npos) << record;
        EXPECT_TRUE(fs::exists(root_ / "qvn"));
        EXPECT_EQ(uninstall().Text, "Uninstall complete.");
        EXPECT_EQ(home_.Snapshot(), made);
        fs::remove(target_);
    }
    home_.Write("home/dotfiles/mimeapps.list", OthersList);
    EXPECT_EQ(home_.Snapshot(), before);
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give the list to another user";

    EXPECT_EQ(install(), "");
    const std::string installed = InstallHome::Read(target_);
    ASSERT_EQ(::chown(target_.c_str(), 65534, 65534), 0);
    const TUninstallNotice done = uninstall();
    EXPECT_NE(done.Text.find("\redited\t" + target_.string()), std::string::npos) << done.Text;
    EXPECT_EQ(InstallHome::Read(target_), installed);
    EXPECT_TRUE(linkStands());
    fs::remove(target_);
    EXPECT_FALSE(fs::exists(root_));
}

// A record that names hundreds of things the installation did not make gives a box that names a
// few and counts the rest, with the whole list in its details.
TEST_F(LinkedMimeAppsTest, ALongListOfLinesLeftAloneIsSummedUpWithTheWholeListInTheDetails)
{
    install();
    std::string lines;
    std::string expected;
    const std::string longName(150, 'x');
    for (int i = 0; i < 300; ++i) {
        const std::string path = home_.Path("home/Projects/" + std::to_string(i)).string();
        fs::create_directories(path + (i == 0 ? longName : ""));
        lines += "folder\t" + path + (i == 0 ? longName : "") + "\n";
        expected += "folder\t" + path + (i == 0 ? longName : "") + "\n";
    }
    appendToRecord(lines);
    const TUninstallNotice done = uninstall();
    EXPECT_EQ(done.Text.rfind("Uninstall complete.\r\rThe install record also named these", 0), 0u);
    EXPECT_EQ(std::count(done.Text.begin(), done.Text.end(), '\r'), 2 + 10 + 1) << done.Text;
    EXPECT_NE(done.Text.find("\rfolder\t" + home_.Path("home/Projects/9").string() + "\r"),
              std::string::npos);
    EXPECT_EQ(done.Text.find(longName), std::string::npos) << "a long line is cut in the text";
    EXPECT_NE(done.Text.find("\r... and 290 more, which the details list."), std::string::npos);
    EXPECT_EQ(done.Details, expected);
    EXPECT_EQ(done.Style & MB_ICONWARNING, unsigned(MB_ICONWARNING));
}
