#pragma once

#include <cstdint>
#include <string>

/// A template file of the main window's template list: a native puzzle file from which new
/// puzzles take their size and settings.
class TTemplate
{
public:
    struct TGridSize
    {
        int32_t Width = 0;
        int32_t Height = 0;
    };

    explicit TTemplate(std::string fileName) : FileName(std::move(fileName)) {}

    /// The template's full file name.
    std::string FileName;

    /// The grid width and height stored at the start of the template's grid section, just
    /// after the file's 12-byte header. Throws EFileError when the file cannot be opened and
    /// EStreamError when it is too short to hold them.
    TGridSize ReadGridSize() const;
};
