#pragma once

#include "platform/RegKey.h"

#include <memory>
#include <mutex>
#include <string>

/// One hive: the keys of one root, read from its registry file on first use and written back as a
/// whole when changed. The file of the current user is readable by its user alone; the
/// machine-wide one is readable by every user, who copy their settings from it.
class RegHive
{
public:
    RegHive(HKEY root, std::string fileName);

    HKEY Root() const { return root_; }
    const std::string &FileName() const { return fileName_; }

    /// Reads the file; a file that does not exist gives an empty hive. A damaged file throws
    /// ERegistryFileError with the file name and line.
    void Load();

    /// Guards the tree and the changed flag: hold it for every call below.
    std::mutex &Mutex() { return mutex_; }
    RegKeyNode &Tree() { return tree_; }
    void MarkChanged() { changed_ = true; }
    /// Writes the file when the tree changed since it was last read or written; throws
    /// ERegistryException when it cannot, and stays changed so that a later write tries again.
    void WriteIfChanged();

private:
    HKEY root_;
    std::string fileName_;
    std::mutex mutex_;
    RegKeyNode tree_;
    bool changed_ = false;
};

/// The folder of a root's registry file. By default the current user's is
/// $XDG_CONFIG_HOME/quorvane (~/.config/quorvane) and the machine-wide one /etc/xdg/quorvane; the
/// program sets the machine-wide folder to its own folder at start, and tests set both.
void SetRegistryFolder(HKEY root, const std::string &folder);
std::string RegistryFolder(HKEY root);
/// The full name of a root's registry file.
std::string RegistryFileName(HKEY root);

/// The one hive of a root that every registry object of the process shares, read on first use.
std::shared_ptr<RegHive> SharedRegHive(HKEY root);
/// Writes every changed hive.
void FlushRegistry();
/// Forgets the hives read so far without writing them, so that the next use reads the files
/// again; registry objects still open keep the hive they have.
void UnloadRegistryHives();
