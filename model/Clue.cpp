#include "model/Clue.h"

#include "common/Exceptions.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"

#include <algorithm>

namespace {

// The oldest native format stores no display answer in the clue record.
constexpr int OldFormatVersion = 4;
constexpr size_t LinkRecordSize = 18;

// Longest enumeration taken from the end of a clue: a first length of 40 or more is a year or a
// number that belongs to the clue, not a word length.
constexpr int MaxFormatLength = 40;

bool isFormatCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == ',' || c == '-' || c == '\'';
}

// Direction bytes may carry flags in their upper bits; only bit 0 is the direction.
TWordDirection readDirection(TStream &stream)
{
    return (stream.ReadUInt8() & 1) != 0 ? wdAcross : wdDown;
}

// True when the format starts with a run of digits whose number is below the limit; a larger
// number (a year, say) belongs to the clue itself.
bool startsWithWordLength(const std::string &format)
{
    int value = 0;
    size_t digits = 0;
    for (; digits < format.size() && format[digits] >= '0' && format[digits] <= '9'; ++digits) {
        value = value * 10 + (format[digits] - '0');
        if (value >= MaxFormatLength)
            return false;
    }
    return digits > 0;
}

} // namespace

void TClue::Clear()
{
    Text.clear();
    Citation.clear();
    NumberLabel.clear();
    PlainText = true;
    Link.reset();
}

void TClue::SaveToStream(TStream &stream, int formatVersion) const
{
    stream.WriteUInt8(PlainText ? 1 : 0);
    WriteStreamString(stream, Text);
    WriteStreamString(stream, Format);
    WriteStreamString(stream, Citation);
    stream.WriteUInt8(Link ? 1 : 0);
    if (Link) {
        stream.WriteInt32(Link->NextX);
        stream.WriteInt32(Link->NextY);
        stream.WriteInt32(Link->PrevX);
        stream.WriteInt32(Link->PrevY);
        stream.WriteUInt8(Link->PrevDir);
        stream.WriteUInt8(Link->NextDir);
        WriteStreamString(stream, Link->GroupLabel);
    }
    if (formatVersion != OldFormatVersion)
        WriteStreamString(stream, DisplayAnswer);
}

void TClue::LoadFromStream(TStream &stream, int formatVersion)
{
    PlainText = stream.ReadUInt8() != 0;
    Text = ReadStreamString(stream);
    Format = ReadStreamString(stream);
    Citation = ReadStreamString(stream);
    Link.reset();
    if (stream.ReadUInt8() != 0) {
        stream.RequireRemaining(LinkRecordSize);
        auto link = std::make_unique<TLink>();
        link->NextX = stream.ReadInt32();
        link->NextY = stream.ReadInt32();
        link->PrevX = stream.ReadInt32();
        link->PrevY = stream.ReadInt32();
        link->PrevDir = readDirection(stream);
        link->NextDir = readDirection(stream);
        link->GroupLabel = ReadStreamString(stream);
        Link = std::move(link);
    }
    DisplayAnswer = formatVersion == OldFormatVersion ? std::string() : ReadStreamString(stream);
}

void TClue::SetTextSplitFormat(const std::string &text)
{
    Text = text;
    PlainText = true;
    const size_t close = Text.rfind(')');
    const size_t open = Text.rfind('(');
    if (close == std::string::npos || open == std::string::npos || open > close)
        return;
    Format = Text.substr(open + 1);
    Format.pop_back();
    if (!std::all_of(Format.begin(), Format.end(), isFormatCharacter)) {
        Format.clear();
        return;
    }
    if (!startsWithWordLength(Format)) {
        Format.clear();
        return;
    }
    Text.erase(open);
    if (!Text.empty() && Text.back() == ' ')
        Text.pop_back();
}

bool IsAllDigits(const std::string &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
