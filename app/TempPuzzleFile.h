#pragma once

#include <string>
#include <string_view>

/// A temporary puzzle file that only this user can read, under a name no one can guess or
/// claim beforehand: made new (never opened if it exists, never through a link) in the
/// temporary folder, and removed when the object goes.
class TTempPuzzleFile
{
public:
    /// A new empty file named prefix, random characters and extension (with its dot).
    TTempPuzzleFile(const std::string &prefix, const std::string &extension);
    ~TTempPuzzleFile();
    TTempPuzzleFile(const TTempPuzzleFile &) = delete;
    TTempPuzzleFile &operator=(const TTempPuzzleFile &) = delete;

    const std::string &Name() const { return name_; }
    /// Writes the whole content of the file and flushes it. Throws EFileError on failure.
    void Write(std::string_view data);

private:
    std::string name_;
    int descriptor_ = -1;
};

/// The folder for temporary files: $TMPDIR when it names a folder, else /tmp.
std::string TemporaryFolder();
