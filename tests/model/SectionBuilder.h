#pragma once

// Writes grid sections field by field as the file layout gives them, independently of the
// program's writer, so that tests can hand the reader sections that the writer never makes.

#include "common/Stream.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct SectionSpec
{
    int32_t Width = 2;
    int32_t Height = 2;
    int32_t Zoom = 100;
    /// Letter size, line width, number size and bar width, in percent of the square.
    std::vector<int32_t> Percentages = {75, 4, 24, 20};
    int32_t FontSize = 12;
    uint8_t Numbering = 0;
    std::string ClueDatabase;
    std::vector<std::pair<int32_t, std::string>> Tags;
    /// Writes the record of square index (row by row); the default is an empty letter square.
    std::function<void(TStream &, int)> Square;
    int32_t PictureCount = 0;
    std::string Pictures;
};

inline void PutString(TStream &s, const std::string &text)
{
    s.WriteInt32(static_cast<int32_t>(text.size()));
    s.WriteBytes(text);
}

/// An empty letter square's record of a version-6 file, with the given extras.
inline void PutLetterSquare(TStream &s, uint8_t flags = 0, uint8_t type = 0,
                            const std::vector<std::pair<int32_t, std::string>> &extras = {})
{
    for (const uint8_t byte :
         {flags, uint8_t(0), uint8_t(7), type, uint8_t(0), uint8_t(0), uint8_t(3)})
        s.WriteUInt8(byte);
    s.WriteInt32(static_cast<int32_t>(extras.size()));
    for (const auto &[tag, value] : extras) {
        s.WriteInt32(tag);
        PutString(s, value);
    }
}

/// A plain clue record with an optional link (next and previous members).
inline void PutClue(TStream &s, const std::string &text, bool linked = false,
                    std::vector<int32_t> link = {}, uint8_t prevDir = 1, uint8_t nextDir = 1)
{
    s.WriteUInt8(1);
    PutString(s, text);
    PutString(s, "");
    PutString(s, "");
    s.WriteUInt8(linked ? 1 : 0);
    if (linked) {
        for (const int32_t v : link)
            s.WriteInt32(v);
        s.WriteUInt8(prevDir);
        s.WriteUInt8(nextDir);
        PutString(s, "");
    }
    PutString(s, "");
}

inline void PutFont(TStream &s, int32_t size)
{
    s.WriteUInt8(5);
    s.WriteBytes("Arial");
    s.WriteUInt8(0);
    s.WriteInt32(0);
    s.WriteInt32(1);
    s.WriteInt32(size);
}

inline std::string BuildSection(const SectionSpec &spec)
{
    TMemoryStream s;
    s.WriteInt32(spec.Width);
    s.WriteInt32(spec.Height);
    s.WriteUInt8(0); // symmetry
    s.WriteInt32(0); // line colour
    for (const int32_t v : spec.Percentages)
        s.WriteInt32(v);
    for (const int32_t v : {700, 700, spec.Zoom})
        s.WriteInt32(v);
    s.WriteUInt8(0);
    s.WriteUInt8(0);
    s.WriteInt32(0x1FFFFFFF);
    s.WriteInt32(0);
    for (int i = 0; i < 5; ++i) // thick border, clue blocks, three side-numbering bytes
        s.WriteUInt8(0);
    PutString(s, "Default");
    PutString(s, "");
    s.WriteInt32(0);
    s.WriteUInt8(0);
    s.WriteUInt8(1);
    s.WriteUInt8(0);
    PutString(s, "Default");
    PutString(s, "ABC");
    PutFont(s, spec.FontSize);
    PutFont(s, 12);
    s.WriteUInt8(1); // default lists
    s.WriteInt32(0);
    s.WriteInt32(0);
    for (int i = 0; i < 6; ++i)
        s.WriteUInt8(0);
    PutString(s, "Across");
    PutString(s, "Down");
    s.WriteUInt8(0); // clue order
    s.WriteUInt8(spec.Numbering);
    s.WriteUInt8('a');
    s.WriteUInt8('d');
    PutString(s, "See");
    PutString(s, spec.ClueDatabase);
    PutString(s, "%u letters");
    s.WriteInt32(0); // page headers
    s.WriteInt32(0); // lock flags
    s.WriteInt32(static_cast<int32_t>(spec.Tags.size()));
    for (const auto &[tag, value] : spec.Tags) {
        s.WriteInt32(tag);
        PutString(s, value);
    }
    for (int i = 0; i < 4; ++i)
        PutString(s, "");
    s.WriteInt32(0); // rich-text fonts
    if (spec.Numbering == 2)
        s.WriteBytes(std::string(256, '\0'));
    for (int i = 0; i < spec.Width * spec.Height; ++i) {
        if (spec.Square)
            spec.Square(s, i);
        else
            PutLetterSquare(s);
    }
    s.WriteInt32(spec.PictureCount);
    s.WriteBytes(spec.Pictures);
    return s.Data();
}
