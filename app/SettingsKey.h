#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class TRegistry;

/// The program cannot run: neither the user nor the machine has its settings key. The user has
/// been told; the program entry ends the process with a failure code when it catches this.
class ENotInstalled : public std::runtime_error
{
public:
    ENotInstalled() : std::runtime_error("The program is not installed") {}
};

/// What the first start may ask of the windows while it copies the user's data folders.
struct TFirstStartHooks
{
    /// Hides the splash screen before the word lists are copied (slow on big lists).
    std::function<void()> HideSplash;
};

/// Opens the current user's settings key. On the user's first start (no user key, but a
/// machine-wide one) the user's key and data folders are set up from the machine-wide copy when
/// allowSetUp is set. Without either key the user is told that the program is not installed and
/// ENotInstalled is thrown. The caller owns the returned object.
std::unique_ptr<TRegistry> OpenSettingsKey(bool allowSetUp, const TFirstStartHooks &hooks = {});

/// Opens the settings key as OpenSettingsKey does, at the program's start. When the user's
/// settings file is damaged, offers to set it aside (renamed with ".damaged-" and the date and
/// time added, kept beside its old name) and to start with the machine-wide settings as on a
/// first start. Throws EAbort when the user declines; other failures as OpenSettingsKey.
std::unique_ptr<TRegistry> OpenSettingsKeyAtStart(const TFirstStartHooks &hooks);

/// The user's first start: creates the user's key with every non-empty machine-wide value and
/// copies templates, word lists, clue databases and the page-header file into the user's data
/// folder, pointing the folder values there. The user's key must not exist yet.
void SetUpUserProfile(const TFirstStartHooks &hooks = {});

/// Tells the user that the program is not installed correctly and throws ENotInstalled.
[[noreturn]] void FailNotInstalled();
