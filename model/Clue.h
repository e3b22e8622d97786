#pragma once

#include "model/GridTypes.h"

#include <memory>
#include <string>

class TStream;

/// A member's place in a group of linked entries: the entries before and after it.
struct TLink
{
    int32_t NextX = 0; // 0 for the last member
    int32_t NextY = 0;
    int32_t PrevX = 0; // 0 for the head
    int32_t PrevY = 0;
    TWordDirection PrevDir = wdDown;
    TWordDirection NextDir = wdDown;
    std::string GroupLabel;    // number text of the whole group, head only
    std::string ReferenceText; // shown instead of a clue for a later member

    bool IsHead() const { return PrevX == 0; }
    bool HasNext() const { return NextX != 0; }
};

/// The clue of one entry and what clue lists need to show it.
class TClue
{
public:
    std::string Text;     // rich text unless PlainText
    std::string Format;   // word-length format, e.g. "5,3"
    std::string Citation; // citation or hint address
    bool PlainText = true;
    std::unique_ptr<TLink> Link; // nil when the entry is not linked
    std::string DisplayAnswer;   // the answer as clue lists show it
    std::string Answer;          // grid word (code 7 for empty squares) the clue was written for
    std::u16string NumberLabel;  // custom number label

    /// Empties the text, citation and label and dissolves the link; keeps format and answers.
    void Clear();

    /// Writes the clue record of the given file format version.
    void SaveToStream(TStream &stream, int formatVersion) const;
    /// Reads a clue record; throws EStreamError when a length runs past the end of the stream.
    void LoadFromStream(TStream &stream, int formatVersion);

    /// Sets Text from plain text and moves a trailing enumeration such as "(5,3)" into Format.
    void SetTextSplitFormat(const std::string &text);

    bool HeadsGroup() const { return !Link || Link->IsHead(); }
    bool IsLaterMember() const { return Link && !Link->IsHead(); }
};

/// True when every character is a digit 0 to 9 (also for the empty text).
bool IsAllDigits(const std::string &text);
