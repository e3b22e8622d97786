#pragma once

#include <string>
#include <string_view>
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

/// The most characters a title, author, copyright, description or instructions of an imported
/// puzzle may have: far more than any puzzle says, and little enough that every file of the
/// program that holds them stays within what its reader takes.
constexpr size_t MaxInfoTextLength = 65536;

/// The line break of a tidied text of several lines: a line feed, as the notes editor and puzzle
/// XML give it.
constexpr std::u16string_view InfoLineBreak = u"\n";

/// How a text of the puzzle's information is kept: each tab a blank, each line break (IsLineBreak)
/// a blank in a text of one line and InfoLineBreak in a text of several, no other control
/// characters, and no blanks and line breaks at either end: the form in which every file format
/// gives it back. A file whose lines end otherwise asks for its own line break.
enum class TInfoTextForm
{
    OneLine,
    Lines,
};
std::u16string TidyInfoText(std::u16string_view text, TInfoTextForm form,
                            std::u16string_view lineBreak = InfoLineBreak);
