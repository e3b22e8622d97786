#pragma once

#include "common/ReadReport.h"

#include <functional>
#include <string>
#include <vector>

/// Starts a program with an argument vector in place of this process; returns only when it
/// could not.
using TProgramLauncher =
    std::function<void(const std::string &program, const std::vector<std::string> &arguments)>;

/// Asks the user one question of the uninstaller, in a box of this text, caption and buttons;
/// true for Yes. The uninstaller asks only through it.
using TUninstallQuestion = std::function<bool(const TReadNotice &question)>;

/// The first phase, run as the program folder's uninstaller: after the user agreed, copies the
/// uninstaller into a new private temporary folder as "uninstqv" and starts that copy with
/// "-uninsttmp" and the program folder, so that the copy can remove the whole program folder.
/// The launcher replaces this process (execv); tests give their own. ECaptionedError says why
/// the copy could not be made or started.
void StartUninstall(const std::string &selfFile, const std::string &programFolder,
                    const TProgramLauncher &launch, const TUninstallQuestion &ask);

/// What the uninstaller tells at the end. Its text names the first few lines of the record that
/// were left alone and counts the rest, so that its box fits a screen.
struct TUninstallNotice : TReadNotice
{
    /// Every line of the record that was left alone, one to a line, for the box to show on
    /// request.
    std::string Details;
};

/// The second phase: removes its own temporary copy, then the installation named by the
/// settings key: the files the installation recorded (asking before it deletes word lists,
/// puzzles and clue databases the user changed), the folders it made when they are empty, its
/// settings, file types, menu entries and shortcuts. Files the installation did not record are
/// never deleted, nor recorded paths that the installer cannot have made (TUninstallScope).
/// Every removal goes through a folder opened before the first question (TOpenedFolders).
/// selfFile: the running copy. Returns what to tell the user at the end, which names the lines
/// of the record that were left alone, and says the uninstall is incomplete when files of the
/// installation stay because they were changed; throws ECaptionedError, deleting nothing, when
/// there is no installation or its record is damaged.
TUninstallNotice RunUninstall(const std::string &programFolder, const std::string &selfFile,
                              const TUninstallQuestion &ask);

/// Whether a folder may be an installation's program folder: an absolute path that is neither
/// the root folder nor the home folder nor a folder above it.
bool IsAcceptableProgramFolder(const std::string &folder);
