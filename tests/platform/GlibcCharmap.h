#pragma once

// Reads glibc's character maps (/usr/share/i18n/charmaps/CP125x.gz), the outside reference for
// the single-byte Windows code pages. The files are unpacked by gzip, started with an argument
// vector.

#include <array>
#include <cstdint>
#include <optional>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

/// One byte of a character map: its code point and its character name.
struct CharmapEntry
{
    char32_t codePoint = 0;
    std::string name;
};

/// The 256 bytes of a single-byte page; bytes the map leaves undefined are empty.
using Charmap = std::array<std::optional<CharmapEntry>, 256>;

inline std::string GunzipFile(const std::string &path)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    char gzip[] = "gzip";
    char decompress[] = "-dc";
    std::string pathCopy = path;
    char *argv[] = {gzip, decompress, pathCopy.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "gzip", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string text;
    char buffer[65536];
    ssize_t count = 0;
    while (spawned == 0 && (count = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(count));
    close(pipeEnds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        throw std::runtime_error("gzip -dc " + path + " failed");
    return text;
}

/// The byte table of glibc's map of a Windows code page (1250 to 1258).
inline Charmap ReadGlibcCharmap(int codePage)
{
    const std::string text =
        GunzipFile("/usr/share/i18n/charmaps/CP" + std::to_string(codePage) + ".gz");
    static const std::regex line(R"(^<U([0-9A-Fa-f]{4,6})>\s+/x([0-9A-Fa-f]{2})\s+(.*)$)");
    Charmap map;
    std::istringstream lines(text);
    bool inMap = false;
    for (std::string row; std::getline(lines, row);) {
        if (row == "CHARMAP")
            inMap = true;
        else if (row == "END CHARMAP")
            inMap = false;
        std::smatch match;
        if (inMap && std::regex_match(row, match, line)) {
            const auto byte = std::stoi(match[2], nullptr, 16);
            map[byte] =
                CharmapEntry{static_cast<char32_t>(std::stoul(match[1], nullptr, 16)), match[3]};
        }
    }
    return map;
}
