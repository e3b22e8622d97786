#pragma once

#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace test_support {

/// Compiles a locale of the C library's sources (such as "en_US") into a folder of the test's
/// own, so a test can run in a locale the machine has not generated: set LOCPATH to Folder()
/// and a locale variable to Name(). Available() is false when localedef or the locale's
/// source is missing.
class CompiledLocale
{
public:
    CompiledLocale(const std::filesystem::path &folder, const std::string &locale)
        : folder_(folder), name_(locale + ".UTF-8")
    {
        if (!std::filesystem::exists("/usr/share/i18n/locales/" + locale))
            return;
        std::filesystem::create_directories(folder_);
        const std::string target = (folder_ / name_).string();
        std::vector<std::string> arguments = {"localedef", "-i", locale, "-f", "UTF-8", target};
        std::vector<char *> argv;
        for (std::string &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        int status = -1;
        if (::posix_spawnp(&pid, "localedef", nullptr, nullptr, argv.data(), environ) == 0)
            ::waitpid(pid, &status, 0);
        // localedef warns about sources it reads with exit status 1 and still writes the locale.
        available_ = std::filesystem::exists(folder_ / name_ / "LC_PAPER");
    }

    bool Available() const { return available_; }
    std::string Folder() const { return folder_.string(); }
    const std::string &Name() const { return name_; }

private:
    std::filesystem::path folder_;
    std::string name_;
    bool available_ = false;
};

} // namespace test_support
