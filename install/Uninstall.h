#pragma once

#include <functional>
#include <string>
#include <vector>

/// Starts a program with an argument vector in place of this process; returns only when it
/// could not.
using TProgramLauncher =
    std::function<void(const std::string &program, const std::vector<std::string> &arguments)>;

/// The first phase, run as the program folder's uninstaller: after the user agreed, copies the
/// uninstaller into a new private temporary folder as "uninstqv" and starts that copy with
/// "-uninsttmp" and the program folder, so that the copy can remove the whole program folder.
/// The launcher replaces this process (execv); tests give their own.
void StartUninstall(const std::string &selfFile, const std::string &programFolder,
                    const TProgramLauncher &launch);

/// The second phase: removes its own temporary copy, then the installation named by the
/// settings key: the files the installation recorded (asking before it deletes word lists,
/// puzzles and clue databases the user changed), the folders it made when they are empty, its
/// settings, file types, menu entries and shortcuts. Files the installation did not record are
/// never deleted. selfFile: the running copy.
void RunUninstall(const std::string &programFolder, const std::string &selfFile);

/// Whether a folder may be an installation's program folder: an absolute path that is neither
/// the root folder nor the home folder nor a folder above it.
bool IsAcceptableProgramFolder(const std::string &folder);
