#pragma once

#include "model/GridTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TGrid;

/// The crossing word through one square of an AutoFind slot: its letters (the unfilled-letter
/// code for empty squares) and the 1-based place of the slot's square in it. No letters where
/// the square has no crossing word of at least 2 squares.
struct TSlotCrossing
{
    std::string Letters;
    int Position = 0;
};

/// The word slot under the cursor as AutoFind searches it.
struct TAutoFindSlot
{
    TPoint Start;
    TWordDirection Direction = wdAcross;
    /// The slot's letters: the unfilled-letter code for empty squares, "#" and "@" kept.
    std::string Pattern;
    /// One per square of the slot, in order.
    std::vector<TSlotCrossing> Crossings;
    /// The slot had no empty square (its display answer goes into the add-word box).
    bool Complete = false;
};

/// What AutoFind makes of the cursor's word.
enum class TAutoFindSlotResult : uint8_t
{
    Found,
    TooShort, ///< shorter than 2 squares both ways: nothing happens
    TooLong,  ///< "Word is too long for AutoFind"
};

/// The slot of the cursor's word in direction d (the other one when d's word is shorter than 2
/// squares). With findAlternatives a complete word keeps only the letters that complete crossing
/// words fix, unless the mode asks for the Find Word route with a "#" or "@" in it.
TAutoFindSlotResult ReadAutoFindSlot(const TGrid &grid, TWordDirection d, int mode,
                                     bool findAlternatives, TAutoFindSlot &slot);

/// Whether the slot takes the AutoFind dialog (mode 0 without "#" and "@"); else the Find Word
/// dialog.
bool UsesAutoFindDialog(const TAutoFindSlot &slot, int mode);

/// The slot as the user reads it: "?" for each empty square.
std::string SlotPatternText(const std::string &pattern);

/// The search pattern of a slot for a list with that letter map: the slot's letters stand for
/// themselves and its empty squares for any letter. A letter that is, or that the list maps to,
/// a character of the search syntax makes it an anchored regular expression with that letter
/// escaped; otherwise it is the wildcard pattern the user reads.
std::string SlotSearchPattern(const std::string &pattern,
                              const std::array<uint8_t, 256> &letterMap);

/// The Find Word pattern of the open-ended mode: the slot cut after its last known letter, the
/// empty squares after it one "*".
std::string OpenEndedPattern(const std::string &pattern);

/// The regular expression (marked by a leading backslash) of "AutoFind (any length)": words
/// that start within the slot's leading empty squares (of a selected run) or at its start and
/// end at its end or early in an empty stretch. runUsed: the pattern is a selected run's.
std::string AnyLengthExpression(const std::string &pattern, bool runUsed);

/// A run of at least 3 selected letter squares.
struct TSelectedRun
{
    TPoint Start;
    TWordDirection Direction = wdAcross;
    /// The squares' letters in order (the unfilled-letter code for empty squares).
    std::string Letters;
};

/// The selected run through p: along its row when that gives at least 3 selected letter
/// squares, else along its column. False when p is not a selected letter square or neither
/// way gives such a run.
bool GetSelectedRun(const TGrid &grid, TPoint p, TSelectedRun &run);

/// Shows a word (in capitals, without separators) as the grid's preview letters in the
/// squares it would fill; none, or a locked grid, only clears them. In a run: at the first
/// place in the selected run through the cursor where it fits (places that hold a letter of
/// it tried first). Otherwise: from the start of the cursor's word, whose squares it previews
/// are selected.
void PreviewListWord(TGrid &grid, const std::string *word, bool inRun, const std::string &vowels);

/// Enters a word at the cursor, as Find Word's Insert does; nothing in a locked grid. A whole
/// word (no "?") goes where it fits the selected run through the cursor, as its preview showed
/// it (nothing is written when it fits nowhere in a run that has letters); otherwise it is
/// written from the start of the cursor's word, and a whole word ends there.
void PasteWordsAtCursor(TGrid &grid, std::string text, const std::string &vowels);

/// Whether a word fits a slot from the slot's start: empty squares take any letter, "@" a vowel,
/// "#" a letter that is not one; the square after a shorter word must be empty.
bool MatchesSlotPattern(const std::string &word, const std::string &slot,
                        const std::string &vowels);
