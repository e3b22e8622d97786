#pragma once

#include "install/InstallManifest.h"
#include "install/Setup.h"
#include "install/Uninstall.h"
#include "platform/RegHive.h"
#include "tests/support/AppTestFolder.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace install_test {

namespace fs = std::filesystem;

/// A machine in a temporary home: besides the user's home with its XDG folders, the machine's
/// data and settings folders and a private temporary folder, and both registry hives where the
/// installed program looks for them. All of it goes when the test ends.
class InstallHome : public app_test::TempHome
{
public:
    InstallHome()
    {
        set("XDG_DATA_DIRS", Path("machine/share"));
        set("XDG_CONFIG_DIRS", Path("machine/etc"));
        set("TMPDIR", Path("tmp"));
        for (const char *folder : {"tmp", "machine/share", "machine/etc"})
            fs::create_directories(Path(folder));
        SetRegistryFolder(HKEY_CURRENT_USER, Path("home/.config/quorvane").string());
        SetRegistryFolder(HKEY_LOCAL_MACHINE, Path("machine/etc/quorvane").string());
    }
    ~InstallHome() { ::unsetenv("TMPDIR"); }

    /// Every file and folder below the root (the runtime folder left out) with the digest of
    /// its content.
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> tree;
        for (const auto &entry : fs::recursive_directory_iterator(Root())) {
            const std::string relative = entry.path().lexically_relative(Root()).string();
            if (relative.rfind("run", 0) == 0)
                continue;
            tree[relative] = entry.is_regular_file() ? FileDigest(entry.path()) : "<folder>";
        }
        return tree;
    }

    static std::string Read(const fs::path &file) { return app_test::ReadFile(file); }

    /// The installer's source folder's two programs, executable by their owner alone.
    void WritePrograms()
    {
        for (const char *program : {"src/qvn", "src/install"}) {
            Write(program, "\x7f"
                           "ELF program");
            fs::permissions(Path(program), fs::perms::owner_all);
        }
    }

private:
    static void set(const char *name, const fs::path &value) { ::setenv(name, value.c_str(), 1); }
};

/// The user at the wizard's progress page and replace dialogs.
class ScriptedInstallUi : public IInstallUi
{
public:
    std::deque<TReplaceAnswer> ReplaceAnswers;
    std::deque<TReplaceListAnswer> ListAnswers;
    std::vector<std::string> AskedReplace, AskedList, Progress;
    int LastPosition = 0;

    void ShowProgress(const std::string &fileName, int position) override
    {
        Progress.push_back(fileName);
        LastPosition = position;
    }
    TReplaceAnswer AskReplace(const std::string &fileName) override
    {
        AskedReplace.push_back(fileName);
        const TReplaceAnswer answer =
            ReplaceAnswers.empty() ? TReplaceAnswer::No : ReplaceAnswers.front();
        if (!ReplaceAnswers.empty())
            ReplaceAnswers.pop_front();
        return answer;
    }
    TReplaceListAnswer AskReplaceList(const std::string &listName) override
    {
        AskedList.push_back(listName);
        const TReplaceListAnswer answer =
            ListAnswers.empty() ? TReplaceListAnswer::No : ListAnswers.front();
        if (!ListAnswers.empty())
            ListAnswers.pop_front();
        return answer;
    }
};

/// The user at the uninstaller's questions: records each and answers from a script, Yes when
/// the script has run out.
struct ScriptedQuestions
{
    std::deque<bool> Answers;
    std::vector<TReadNotice> Asked;

    TUninstallQuestion Ask()
    {
        return [this](const TReadNotice &question) {
            Asked.push_back(question);
            const bool answer = Answers.empty() || Answers.front();
            if (!Answers.empty())
                Answers.pop_front();
            return answer;
        };
    }
};

} // namespace install_test
