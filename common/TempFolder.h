#pragma once

#include <string>

/// A new folder of the temporary folder, readable by its user alone, with an unpredictable name
/// that begins with the prefix; it goes, with everything in it, when the object goes.
class TTempFolder
{
public:
    /// Throws EFileError when no folder can be made.
    explicit TTempFolder(const std::string &prefix);
    ~TTempFolder();
    TTempFolder(const TTempFolder &) = delete;
    TTempFolder &operator=(const TTempFolder &) = delete;

    /// The folder, without a final "/".
    const std::string &Path() const { return path_; }

private:
    std::string path_;
};
