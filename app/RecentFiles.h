#pragma once

#include <string>
#include <vector>

/// The recently closed puzzle files of the File menu, most recent first. Names are compared
/// exactly: two names that differ in letter case are two files here.
class TRecentFiles
{
public:
    static constexpr size_t MaxCount = 5;

    TRecentFiles() = default;
    explicit TRecentFiles(std::vector<std::string> names);

    const std::vector<std::string> &Names() const { return names_; }
    /// Puts the name at the top: a listed name moves there, a new one pushes out the sixth.
    void Add(const std::string &fileName);
    /// Removes the name when it is listed.
    void Remove(const std::string &fileName);
    /// Drops the entries whose file no longer exists.
    void DropMissing();

private:
    std::vector<std::string> names_;
};

/// A short form of a file name for menus and captions: without extension; without folder when
/// it lies in the current folder; otherwise with a long folder cut to its first 15 characters,
/// ending at a separator, followed by ".../".
std::string ShortDisplayName(const std::string &fileName, const std::string &currentFolder);
