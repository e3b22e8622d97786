#pragma once

#include <string>

class TGrid;

/// What the user asked to replace: a text of the grid's letters (8-bit, in the grid's character
/// set), where to replace it, and by what.
struct TLetterReplacement
{
    std::string Old;
    std::string New;
    bool InGrid = false;    // the squares' letters, matched exactly
    bool InAnswers = false; // the answers clue lists show and the key words' texts, any case
};

/// The replacement can be made: a place is chosen and the two texts differ.
bool CanReplaceLetters(const TLetterReplacement &replacement);

/// Replaces letters in the grid and in the answers as asked. In the grid, a square whose text
/// (its multi-letter text, its letter, or nothing when empty) equals the old text takes the
/// new one; an empty or blank old text matches the empty squares, an empty new text empties
/// them. The squares change as one undo step, and every clue stays with its answer. In the
/// answers the old text is matched in any case and the new one follows the case of what it
/// replaces. Returns whether anything changed (the puzzle is then renumbered and modified).
bool ReplaceLetters(TGrid &grid, const TLetterReplacement &replacement);

/// One answer text with every occurrence of the old text (in any case) replaced: the new text
/// in lower case, its first letter in capitals where the match begins with one, all of it in
/// capitals where a longer replacement meets a capital after the match's first character or
/// the whole text is one capital.
std::string ReplaceInAnswer(const std::string &text, const std::string &oldText,
                            const std::string &newText, int charset);
