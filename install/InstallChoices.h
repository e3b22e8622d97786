#pragma once

#include "install/Setup.h"

#include <ctime>
#include <optional>
#include <string>

/// What the wizard finds of earlier installations when it starts.
struct TInstallDetection
{
    /// The machine's hive holds settings of this version or an earlier one, and this user may
    /// change it: the installation is for every user.
    bool MachineWide = false;
    /// An earlier version is installed: the new one goes into a folder of its own.
    bool EarlierVersion = false;
};

/// Looks for the settings of this version and of earlier ones in the machine's hive, then in the
/// user's. Registry errors leave the defaults (per user, no earlier version).
TInstallDetection DetectInstallation();

/// The name of a program folder of this version's own: the display name with "-" for its blanks
/// ("Quorvane-8"), since the desktop cannot start a program from a folder whose name holds one.
std::string VersionFolderName();

/// The folder the wizard proposes: the programs folder (for every user) or the user's data
/// folder, with VersionFolderName() for an earlier version found, else the folder of this
/// version's last installation, else "Quorvane".
std::string DefaultInstallFolder(const TInstallDetection &detection);

/// The variety of English of a locale name ("en_US.UTF-8"): American, Canadian, Australasian
/// (Australia and New Zealand), otherwise British.
TEnglishVariety VarietyOfLocale(const std::string &locale);

/// Whether the main program file is more than 600 days older than now; false when it cannot be
/// read.
bool ProgramFileIsOld(const std::string &programFile, std::time_t now);

/// Why the folder cannot be the program folder, or nothing when it can: a relative path or one
/// holding a control character, "%" or a character the desktop needs quoted, the root, home or a
/// folder above home, a folder another user owns or may write by its mode bits or its access
/// control list (or one above it that lets others rename what it holds), one whose default access
/// control list lets others write what is made in it, the installer's own folder (or a folder
/// inside it or around it), or an existing folder that holds files but no earlier installation of
/// ours.
std::optional<std::string> ProgramFolderProblem(const std::string &folder,
                                                const std::string &sourceFolder);

/// The place of an installation into the folder (given without a final "/"): for every user the
/// data and puzzles live in the program folder, otherwise in the user's data and documents
/// folders.
TInstallPlace PlaceOfInstallation(const std::string &folder, bool machineWide);
