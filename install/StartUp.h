#pragma once

#include <string>
#include <vector>

/// The jobs of the installer program, chosen by its first argument.
enum class TInstallerJob
{
    /// "-uninsttmp" and the program folder: the uninstaller's second phase.
    UninstallFromCopy,
    /// No argument, or only blanks: the uninstaller's first phase.
    StartUninstall,
    /// Any other first argument: the install wizard.
    Install
};

TInstallerJob ChooseInstallerJob(const std::vector<std::string> &arguments);

/// Refuses to go on while the main program runs (for this user): it is asked over its command
/// channel to come forward, or found by the lock it holds on the user's settings, and
/// ECaptionedError tells the user to close it first.
void RefuseWhileProgramRuns();
