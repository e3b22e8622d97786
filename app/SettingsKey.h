#pragma once

#include "common/Exceptions.h"

#include <functional>
#include <memory>
#include <string>

class TRegistry;

/// The program cannot run: neither the user nor the machine has its settings key. Carries the
/// text and caption the user is to see; the window code that opened the key shows it, and the
/// program entry ends the process with a failure code when it catches this at the start.
class ENotInstalled : public ECaptionedError
{
public:
    ENotInstalled();
};

/// What the start may ask of the windows while it opens the settings and copies the user's data
/// folders. A hook that is not set is not called.
struct TFirstStartHooks
{
    /// Hides the splash screen before the word lists are copied (slow on big lists) and before
    /// a question.
    std::function<void()> HideSplash;
    /// The user's settings file is damaged (reason says how): true to set it aside under
    /// asideName and start with the machine-wide settings. Unset, the answer is no.
    std::function<bool(const std::string &fileName, const std::string &reason,
                       const std::string &asideName)>
        SetAsideDamagedSettings;
};

/// Opens the current user's settings key. On the user's first start (no user key, but a
/// machine-wide one) the user's key and data folders are set up from the machine-wide copy when
/// allowSetUp is set. Without either key ENotInstalled is thrown. The caller owns the returned
/// object.
std::unique_ptr<TRegistry> OpenSettingsKey(bool allowSetUp, const TFirstStartHooks &hooks = {});

/// Opens the settings key as OpenSettingsKey does, at the program's start. When the user's
/// settings file is damaged, offers to set it aside (renamed with ".damaged-" and the date and
/// time added, kept beside its old name) and to start with the machine-wide settings as on a
/// first start, when hooks.SetAsideDamagedSettings agrees. Throws EAbort, leaving the file as it
/// is, when it declines or is not set; other failures as OpenSettingsKey.
std::unique_ptr<TRegistry> OpenSettingsKeyAtStart(const TFirstStartHooks &hooks);

/// The user's first start: creates the user's key with every non-empty machine-wide value and
/// copies templates, word lists, clue databases and the page-header file into the user's data
/// folder, pointing the folder values there. The user's key must not exist yet.
void SetUpUserProfile(const TFirstStartHooks &hooks = {});
