#pragma once

#include "install/InstallManifest.h"
#include "install/Setup.h"
#include "platform/RegHive.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace install_test {

namespace fs = std::filesystem;

/// A machine in a temporary folder: the user's home with its XDG folders, and the machine's data
/// and settings folders, both registry hives where the installed program looks for them. All of
/// it goes when the test ends.
class InstallHome
{
public:
    InstallHome()
    {
        std::string pattern = (fs::temp_directory_path() / "qvinst-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        set("HOME", root_ / "home");
        set("XDG_CONFIG_HOME", root_ / "home/.config");
        set("XDG_DATA_HOME", root_ / "home/.local/share");
        set("XDG_CACHE_HOME", root_ / "home/.cache");
        set("XDG_RUNTIME_DIR", root_ / "run");
        set("XDG_DATA_DIRS", root_ / "machine/share");
        set("XDG_CONFIG_DIRS", root_ / "machine/etc");
        set("TMPDIR", root_ / "tmp");
        for (const char *folder : {"home", "run", "tmp", "machine/share", "machine/etc"})
            fs::create_directories(root_ / folder);
        fs::permissions(root_ / "run", fs::perms::owner_all);
        SetRegistryFolder(HKEY_CURRENT_USER, (root_ / "home/.config/quorvane").string());
        SetRegistryFolder(HKEY_LOCAL_MACHINE, (root_ / "machine/etc/quorvane").string());
    }
    ~InstallHome()
    {
        UnloadRegistryHives();
        ::unsetenv("TMPDIR");
        std::error_code error;
        fs::remove_all(root_, error);
    }
    InstallHome(const InstallHome &) = delete;
    InstallHome &operator=(const InstallHome &) = delete;

    fs::path Path(const std::string &relative) const { return root_ / relative; }

    fs::path Write(const std::string &relative, const std::string &bytes) const
    {
        const fs::path file = root_ / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    /// Every file and folder below the root (the runtime folder left out) with the digest of
    /// its content.
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> tree;
        for (const auto &entry : fs::recursive_directory_iterator(root_)) {
            const std::string relative = entry.path().lexically_relative(root_).string();
            if (relative.rfind("run", 0) == 0)
                continue;
            tree[relative] = entry.is_regular_file() ? FileDigest(entry.path()) : "<folder>";
        }
        return tree;
    }

    static std::string Read(const fs::path &file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    static void set(const char *name, const fs::path &value) { ::setenv(name, value.c_str(), 1); }

    fs::path root_;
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

} // namespace install_test
