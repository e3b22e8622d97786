/*
 * Gives tests a temporary folder that lives as long as its ScratchFolder object, with functions to
 * read a file back and to run a program. Names passed to File and Write are joined to that folder,
 * so those files go away with the object. RunProgram borrows such a folder for the program's
 * output and reads it with ReadWholeFile once the program has ended.
 */
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace streams_test {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        // mkdtemp writes the name it made over the six X characters, so it needs a writable
        // string, and pattern then holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    // A copy would remove the same folder while the other object still used it.
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    std::string File(const std::string &name) const { return (path_ / name).string(); }

    std::string Write(const std::string &name, const std::string &bytes) const
    {
        std::ofstream(File(name), std::ios::binary) << bytes;
        return File(name);
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Runs a program from the PATH with an argument vector (no shell) and returns its standard
/// output, which goes through a file beside the caller's other scratch files.
inline std::string RunProgram(const std::vector<std::string> &arguments,
                              const ScratchFolder &folder)
{
    const std::string outputPath = folder.File("program-output");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens the file as descriptor 1, its standard output, so the caller's own output is
    // untouched.
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // waitpid runs only after a successful spawn, since pid names no child otherwise. A program
    // ended by a signal fails here too.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        throw std::runtime_error("running " + arguments[0] + " failed");
    return ReadWholeFile(outputPath);
}

} // namespace streams_test
