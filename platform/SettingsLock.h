#pragma once

#include <string>

/// Keeps a second copy of the program off the user's settings, whatever becomes of the command
/// channel: an exclusive lock on the folder of the user's settings, held while the object lives
/// and let go by the system when the process ends however it ends. The folder is locked rather
/// than a file in it, so that nothing is left behind.
class TSettingsLock
{
public:
    /// Tries to take the lock, making the folder (readable by its user alone) when it is
    /// missing. Throws std::runtime_error when the folder cannot be made or opened.
    explicit TSettingsLock(const std::string &folder);
    ~TSettingsLock();
    TSettingsLock(const TSettingsLock &) = delete;
    TSettingsLock &operator=(const TSettingsLock &) = delete;

    /// False when another process holds the lock.
    bool Held() const { return held_; }
    /// Whether a process holds the lock of the folder now; false when there is no such folder.
    /// Nothing is made and nothing is kept.
    static bool HeldElsewhere(const std::string &folder);

private:
    int descriptor_ = -1;
    bool held_ = false;
};
