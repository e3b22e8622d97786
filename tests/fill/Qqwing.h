#pragma once

// Debian's qqwing as the outside checker of the sudoku solver: it generates 9 x 9 puzzles with
// their solutions and counts the solutions of puzzles given to it, one line of 81 characters
// ('.' for an open cell) per puzzle.

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace qqwing {

/// Runs qqwing with the arguments, the text as its standard input; its standard output.
inline std::string Run(const std::vector<std::string> &arguments, const std::string &input = {})
{
    std::string inputPath = (std::filesystem::temp_directory_path() / "qvqqwing-XXXXXX").string();
    const int inputFile = mkstemp(inputPath.data());
    if (inputFile < 0)
        throw std::runtime_error("mkstemp failed");
    close(inputFile);
    std::ofstream(inputPath, std::ios::binary) << input;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> all{"qqwing"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "qqwing", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[65536];
    for (ssize_t got; spawned == 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    if (spawned == 0)
        waitpid(pid, &status, 0);
    std::filesystem::remove(inputPath);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("qqwing did not run (tools/setup-deps installs it)");
    return output;
}

struct Puzzle
{
    std::string Givens;
    std::string Solution;
};

/// Generates puzzles with their solutions.
inline std::vector<Puzzle> Generate(int count)
{
    std::istringstream lines(Run({"--generate", std::to_string(count), "--csv", "--solution"}));
    std::vector<Puzzle> puzzles;
    std::string line;
    std::getline(lines, line); // the column heads
    while (std::getline(lines, line)) {
        const size_t comma = line.find(',');
        if (comma == 81 && line.size() >= 163)
            puzzles.push_back({line.substr(0, 81), line.substr(82, 81)});
    }
    return puzzles;
}

/// What qqwing says of one puzzle: its number of solutions (0 when impossible) and the first.
struct Verdict
{
    int Solutions = 0;
    std::string Solution;
};

/// Solves each puzzle and counts its solutions.
inline std::vector<Verdict> Solve(const std::vector<std::string> &puzzles)
{
    std::string input;
    for (const std::string &puzzle : puzzles)
        input += puzzle + "\n";
    std::istringstream lines(Run({"--solve", "--one-line", "--count-solutions"}, input));
    std::vector<Verdict> verdicts;
    Verdict verdict;
    for (std::string line; std::getline(lines, line);) {
        if (line.size() == 81) {
            verdict.Solution = line;
        } else if (line == "The solution to the puzzle is unique.") {
            verdict.Solutions = 1;
        } else if (line.rfind("There are ", 0) == 0) {
            verdict.Solutions = std::atoi(line.c_str() + 10);
        } else if (line == "Puzzle is not possible.") {
            verdict.Solutions = 0;
        } else {
            continue;
        }
        if (line.size() != 81) {
            verdicts.push_back(verdict);
            verdict = {};
        }
    }
    return verdicts;
}

} // namespace qqwing
