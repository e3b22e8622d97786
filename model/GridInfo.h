#pragma once

#include <string>
#include <vector>

/// What the puzzle says about itself: the texts of its properties, stored as tagged records of
/// the grid section and in the web and print outputs.
struct TGridInfo
{
    std::u16string Title;
    std::u16string Author;
    std::u16string Copyright;
    /// Also the notes of an imported .puz file.
    std::u16string Description;
    /// name=value pairs: "date", "identifier", "editor", "publisher", "rights".
    std::vector<std::u16string> Metadata;
    /// Further metadata lines entered by the user.
    std::vector<std::u16string> CustomMetadata;
    std::u16string Instructions;
};
