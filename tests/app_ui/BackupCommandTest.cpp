/*
 * Runs the backup and revert commands through their menu actions and checks the outcome on disk
 * and in the registry. Callbacks on the main window supply the file choice and
 * ScriptedMessageBoxes supplies the answers, so nothing waits for a user. The round trip depends
 * on its order: write known files, snapshot them, back up, alter them, cancel one revert, then
 * carry out another and compare with the snapshots.
 */
#include "ShellFixture.h"
#include "app/SettingsKey.h"
#include "common/StrConst.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QAction>
#include <QDate>

namespace fs = std::filesystem;

namespace {

using app_test::ReadFile;
using app_test::ShellTest;

/// The user's files that the test puts in the main window's folders and looks at afterwards.
std::map<fs::path, std::string> userFiles(const TSettings &settings)
{
    std::map<fs::path, std::string> files;
    for (const fs::path &file :
         {fs::path(settings.ListDir) / "Default.lst",
          fs::path(settings.ThemesFolder()) / "Birds.txt",
          fs::path(settings.TemplateDir) / "Grids/Washpost.glb",
          fs::path(settings.DatabaseDir) / "Clues.csv", fs::path(settings.SettingsFile)})
        files[file] = ReadFile(file);
    return files;
}

// Reads the stored value through a newly opened key on each call, not from the main window's
// Settings, so the test sees what the registry holds.
int clueWidth()
{
    return OpenSettingsKey(false)->ReadInteger("Clue Width");
}

void setClueWidth(int width)
{
    OpenSettingsKey(false)->WriteInteger("Clue Width", width);
}

// Options > Backup, then Options > Revert: the files and settings of the backup come back, and
// the program closes without writing its settings over them. Cancelling writes nothing.
TEST_F(ShellTest, BackupAndRevertBringBackFilesAndSettings)
{
    auto main = makeMain();
    const TSettings &settings = main->Settings;
    // home_.Write takes a path below the home folder, while the settings hold full paths, hence
    // the fs::relative in each of these calls.
    home_.Write(fs::relative(fs::path(settings.ListDir) / "Default.lst", home_.Root()),
                ReadFile("/usr/share/dict/american-english"));
    home_.Write(fs::relative(fs::path(settings.ThemesFolder()) / "Birds.txt", home_.Root()),
                "robin\nwren\n");
    home_.Write(fs::relative(fs::path(settings.TemplateDir) / "Grids/Washpost.glb", home_.Root()),
                ReadFile(QV_TESTDATA_DIR "/grids/washpost.grid"));
    home_.Write(fs::relative(fs::path(settings.DatabaseDir) / "Clues.csv", home_.Root()),
                "\"ANSWER\",\"A clue\",\"\"\n");
    home_.Write(fs::relative(settings.SettingsFile, home_.Root()), "page headers");
    setClueWidth(61);
    // The snapshot has to follow the last write and precede the backup, since the revert is judged
    // against it.
    const auto backedUp = userFiles(settings);

    const std::string cabinet = (home_.Path("backups") / "mine.cab").string();
    fs::create_directories(home_.Path("backups"));
    std::string proposed;
    // Takes the place of the file dialog: it keeps the name the command proposes and answers with
    // a path of the test's own.
    main->ChooseBackupToWrite = [&](const std::string &name) {
        proposed = name;
        return cabinet;
    };
    {
        // The block ends the script before the next one starts, so each list of shown boxes covers
        // a single command.
        ScriptedMessageBoxes boxes({IDOK});
        main->findChild<QAction *>("BackupMen")->trigger();
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(boxes.ShownBoxes()[0].text,
                  "This will back up your word list, database, template and settings files - but "
                  "NOT any puzzle files. Continue?");
    }
    EXPECT_EQ(fs::path(proposed).filename().string(),
              "Quorvane_backup_" +
                  QDate::currentDate().toString(QStringLiteral("yyyy_MM_dd")).toStdString() +
                  ".cab");
    EXPECT_EQ(OpenSettingsKey(false)->ReadString("Last list backup"), cabinet);

    // One file is altered, one deleted and the width goes from 61 to 99, so the revert must
    // overwrite, recreate and reset.
    home_.Write(fs::relative(fs::path(settings.ListDir) / "Default.lst", home_.Root()), "changed");
    fs::remove(fs::path(settings.DatabaseDir) / "Clues.csv");
    setClueWidth(99);
    const auto changed = userFiles(settings);
    main->ChooseBackupToRestore = [&](const std::string &) { return cabinet; };
    {
        ScriptedMessageBoxes boxes({IDCANCEL});
        main->findChild<QAction *>("RestoreMen")->trigger();
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    }
    EXPECT_EQ(userFiles(settings), changed);
    EXPECT_EQ(clueWidth(), 99);
    EXPECT_FALSE(main->SettingsRestored);

    {
        ScriptedMessageBoxes boxes({IDOK, IDOK});
        main->findChild<QAction *>("RestoreMen")->trigger();
        ASSERT_EQ(boxes.ShownBoxes().size(), 2u);
        EXPECT_EQ(boxes.ShownBoxes()[1].text, "You must now re-start Quorvane.");
    }
    EXPECT_EQ(userFiles(settings), backedUp);
    EXPECT_EQ(clueWidth(), 61);
    EXPECT_TRUE(main->SettingsRestored);
    // The registry is flushed before its file is read, so that the text kept here already includes
    // the restored values.
    FlushRegistry();
    const std::string restoredSettings = ReadFile(RegistryFileName(HKEY_CURRENT_USER));
    // Destroying the window is the moment at which it could save its own settings over the
    // restored ones; the comparison below would show that. The settings reference points into the
    // window and must not be used from here on.
    main.reset();
    FlushRegistry();
    EXPECT_EQ(ReadFile(RegistryFileName(HKEY_CURRENT_USER)), restoredSettings);
}

// A file that is not a cabinet is refused with the message, and the program goes on.
TEST_F(ShellTest, RevertFromAFileThatIsNoBackupChangesNothing)
{
    auto main = makeMain();
    // The text starts with MSCF, the signature of a cabinet file, so a check of the first four
    // bytes alone would not refuse it.
    const std::string file = home_.Write("not-a-backup.cab", "MSCF and then nothing").string();
    main->ChooseBackupToRestore = [&](const std::string &) { return file; };
    ScriptedMessageBoxes boxes({IDOK, IDOK});
    main->findChild<QAction *>("RestoreMen")->trigger();
    ASSERT_EQ(boxes.ShownBoxes().size(), 2u);
    EXPECT_EQ(boxes.ShownBoxes()[1].text, "Invalid backup file.");
    EXPECT_FALSE(main->SettingsRestored);
}

} // namespace
