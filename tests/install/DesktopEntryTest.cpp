// The program's desktop entry as the desktop's own launchers read it: GLib's (gio), the generic
// one of xdg-utils (xdg-open on desktops without their own) and desktop-file-validate.

#include "InstallTestHome.h"
#include "install/DesktopFiles.h"
#include "install/InstallChoices.h"
#include "tests/support/RunProgram.h"
#include "tests/support/WaitUntil.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using install_test::InstallHome;
namespace fs = std::filesystem;

constexpr const char *EntryName = "qvtest.desktop";

/// A program that writes the arguments it was started with, one to a line, to $HOME/launched.
fs::path writeRecordingProgram(InstallHome &home, const fs::path &folder)
{
    const fs::path program = folder / "qvn";
    fs::create_directories(folder);
    home.Write(program.lexically_relative(home.Root()).string(),
               "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$HOME/launching\"\n"
               "mv \"$HOME/launching\" \"$HOME/launched\"\n");
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

std::string launched(const InstallHome &home)
{
    const fs::path record = home.Path("home/launched");
    test_support::WaitUntil([&] { return fs::exists(record); }, test_support::PatientWait);
    const std::string arguments = InstallHome::Read(record);
    fs::remove(record);
    return arguments;
}

/// The desktop of a user without a desktop environment: no XDG_CURRENT_DESKTOP, no session bus,
/// a display named but not there (xdg-open only asks whether one is named).
std::vector<std::string> genericDesktop(const InstallHome &home)
{
    return {"env",
            "-i",
            "PATH=/usr/bin:/bin",
            "HOME=" + home.Path("home").string(),
            "XDG_CONFIG_HOME=" + home.Path("home/.config").string(),
            "XDG_DATA_HOME=" + home.Path("home/.local/share").string(),
            "XDG_DATA_DIRS=/usr/share",
            "DISPLAY=:4242",
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home.Path("no-bus").string()};
}

} // namespace

// Each folder name is written into the Exec key in quotes only where the desktop's rules need
// them, and every launcher starts the program in it with the file; a folder that the generic
// launcher cannot start from is refused at install, so every folder taken opens files there too.
TEST(DesktopEntryTest, EveryLauncherStartsTheProgramFromAnyFolderTheInstallerTakes)
{
    InstallHome home;
    const fs::path document = home.Write("home/puzzle.txt", "a puzzle");
    home.Write("home/.config/mimeapps.list",
               std::string("[Default Applications]\ntext/plain=") + EntryName + ";\n");
    const fs::path entryFile = home.Path("home/.local/share/applications") / EntryName;
    const fs::path output = home.Path("tool-output");
    const struct
    {
        const char *folder;
        bool quoted;
    } cases[] = {
        {"plain", false},
        {"dots.dash-under_score+plus,comma", false},
        {"equals=sign@at:colon", false},
        {"ünïcödé", false},
        {"[brackets]{braces}", false},
        {"100%", false},
        {"100% sure", true},
        {"with space", true},
        {"double\"quote", true},
        {"single'quote", true},
        {"back\\slash", true},
        {"a>b<c", true},
        {"tilde~", true},
        {"pipe|amp&semi;", true},
        {"dollar$HOME", true},
        {"star*question?", true},
        {"hash#", true},
        {"(parens)", true},
        {"back`tick`", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const fs::path folder = home.Path("apps") / c.folder;
        const fs::path program = writeRecordingProgram(home, folder);
        TDesktopEntry entry;
        entry.Name = "Test";
        entry.Program = program.string();
        entry.Arguments = {"-E"};
        entry.WorkingFolder = folder.string();
        entry.MimeTypes = {"text/plain"};
        const std::string text = DesktopEntryText(entry);
        home.Write(entryFile.lexically_relative(home.Root()).string(), text);
        const std::string exec = text.substr(text.find("\nExec=") + 6);
        EXPECT_EQ(exec.substr(0, exec.find('\n')).find('"') != std::string::npos, c.quoted) << exec;
        EXPECT_EQ(ExecArgumentNeedsQuoting(program.string()), c.quoted);

        EXPECT_EQ(RunProgram({"desktop-file-validate", entryFile.string()}, output.string()), 0)
            << InstallHome::Read(output);
        EXPECT_EQ(InstallHome::Read(output), "");
        // The program folder the installer would make there.
        const std::optional<std::string> problem =
            ProgramFolderProblem((folder / "Quorvane").string(), home.Path("src").string());
        // The refusal names the folder on the path whose name stops the desktop.
        const std::string where =
            "the name of the folder " + folder.string() + " on its path holds ";
        if (std::string(c.folder).find('%') != std::string::npos) {
            // GLib looks the program up before it reads "%%" as "%": no launcher starts it.
            EXPECT_NE(exec.find("/100%%"), std::string::npos) << exec;
            EXPECT_NE(problem.value_or("").find(where + "\"%\""), std::string::npos)
                << problem.value_or("");
            continue;
        }
        const std::string expected = program.string() + "\n-E\n" + document.string() + "\n";
        ASSERT_EQ(RunProgram({"gio", "launch", entryFile.string(), document.string()}), 0);
        EXPECT_EQ(launched(home), expected);
        if (c.quoted) {
            EXPECT_NE(problem.value_or("").find(where), std::string::npos) << problem.value_or("");
            continue;
        }
        EXPECT_EQ(problem, std::nullopt);
        std::vector<std::string> open = genericDesktop(home);
        open.insert(open.end(), {"xdg-open", document.string()});
        ASSERT_EQ(RunProgram(open, output.string()), 0) << InstallHome::Read(output);
        EXPECT_EQ(launched(home), expected);
    }
}

// The folder the wizard proposes for a new version, and the one Browse makes, can be started
// from.
TEST(DesktopEntryTest, TheFolderNamesTheWizardOffersNeedNoQuotes)
{
    EXPECT_EQ(VersionFolderName(), "Quorvane-8");
    EXPECT_FALSE(ExecArgumentNeedsQuoting(VersionFolderName()));
}
