#pragma once

#include "formats/PuzzleFormat.h"

#include <memory>
#include <string>
#include <vector>

/// The puzzle file formats, in the order the export dialog lists them: the one list the Open
/// dialog, the opener, the export dialog, the command channel and the tests ask.
class TFormatRegistry
{
public:
    /// The formats the program knows.
    static const TFormatRegistry &Program();
    /// A registry of the program's formats that a test may add its own to. Adding a format to
    /// the program is one line here.
    static TFormatRegistry WithProgramFormats();

    void Add(std::unique_ptr<TPuzzleFormat> format);
    const std::vector<std::unique_ptr<TPuzzleFormat>> &Formats() const { return formats_; }

    /// The format that reads a file of this name, by its extension in any letter case; null
    /// when none does.
    const TPuzzleFormat *ForFile(const std::string &fileName) const;
    /// The format of this name; null when none has it.
    const TPuzzleFormat *Named(const std::string &name) const;

private:
    std::vector<std::unique_ptr<TPuzzleFormat>> formats_;
};
