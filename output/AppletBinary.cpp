/*
 * Packs a grid, its applet settings and its clues into one byte string: a header, then the
 * squares, then the clue lists. Optional parts carry no marker of their own. Flag bits written
 * earlier announce most of them, so a condition that sets a flag and the one that writes its data
 * must stay in step. What the format cannot hold ends in an exception, and the bytes gathered so
 * far are dropped with the builder. ClueMarkupToJava turns formatted clues into style bytes, and a
 * clue it refuses is stripped to plain text.
 */
#include "output/AppletBinary.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/Rtf2Html.h"
#include "common/TextUtils.h"
#include "model/Grid.h"
#include "output/JavaAppProps.h"

#include <cstring>
#include <vector>

namespace {

[[noreturn]] void javaUnsupported()
{
    throw ECaptionedError(
        "Java export doesn't support clue squares, continued words, or sequential numbering",
        "Error");
}

// The data file's primitives; every number is big-endian.
class JavaWriter
{
public:
    // Keeps the low eight bits only, so 300 goes out as 44. U32 and String16 rely on this and pass
    // their shifted values unmasked.
    void Byte(int value) { out_ += static_cast<char>(value & 0xFF); }
    void U32(uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            Byte(static_cast<int>(value >> shift));
    }
    // The length takes one byte, so a longer text is refused, whereas String16 cuts its text.
    void ByteString(const std::string &text)
    {
        if (text.size() > 255)
            javaUnsupported();
        Byte(static_cast<int>(text.size()));
        out_ += text;
    }
    // The length takes two bytes, high byte first: 300 characters give 1 and 44. Anything past
    // 65535 bytes is cut off.
    void String16(const std::string &text)
    {
        const size_t size = std::min<size_t>(text.size(), 0xFFFF);
        Byte(static_cast<int>(size >> 8));
        Byte(static_cast<int>(size));
        out_ += text.substr(0, size);
    }
    // A TColor holds red in its low byte, so the order written is 0, red, green, blue: 0xFF8000
    // gives 0, 0x00, 0x80, 0xFF.
    void Colour(TColor colour)
    {
        const TColor rgb = ColorToRGB(colour);
        Byte(0);
        Byte(static_cast<int>(rgb & 0xFF));
        Byte(static_cast<int>((rgb >> 8) & 0xFF));
        Byte(static_cast<int>((rgb >> 16) & 0xFF));
    }
    std::string &Bytes() { return out_; }

private:
    std::string out_;
};

// One clue record before it is written.
struct ClueRecord
{
    // Points into the grid, so a record is valid only while the grid's squares stay in place.
    const TSquare *Square;
    TWordDirection Direction;
    std::string Label;
};

class BinaryBuilder
{
public:
    // The chosen character set wins when it is above 1, otherwise the clue font's is used. The
    // arguments are held by reference and must outlive the builder.
    BinaryBuilder(TGrid &grid, const TJavaAppProps &props, const TAppletBinaryInput &input)
        : grid_(grid), p_(props), in_(input),
          textCharset_(input.ChosenCharset > 1 ? input.ChosenCharset : input.FontCharset)
    {
    }

    TAppletBinary Build();

private:
    std::string text8(const std::u16string &text) const { return WideToAnsi(text, textCharset_); }
    int optionsByte() const;
    int numberingByte() const;
    void writeHeader();
    void writeSquares();
    void writeClueSection();
    std::vector<ClueRecord> records(TWordDirection d) const;
    void writeRecord(const ClueRecord &record);
    std::string clueText(const TSquare &square, TWordDirection d);
    std::string enumeration(const TClue &clue) const;
    bool wideButtons() const;

    TGrid &grid_;
    const TJavaAppProps &p_;
    const TAppletBinaryInput &in_;
    int textCharset_;
    JavaWriter w_;
    bool formattingLost_ = false;
};

// Bit i of Buttons belongs to Captions[i], and captions of buttons that are off do not count. A
// caption of 8 characters still fits, one of 9 sets the flag.
bool BinaryBuilder::wideButtons() const
{
    if (p_.WideButtons)
        return true;
    for (size_t i = 0; i < 7; ++i)
        if ((p_.Buttons & (1 << i)) != 0 && p_.Captions[i].size() > 8)
            return true;
    return false;
}

int BinaryBuilder::optionsByte() const
{
    int options = 0;
    if (grid_.Layout.ThickBorder)
        options |= 0x01;
    // writeSquares tests the same condition before it puts word breaks into the bar bits; change
    // both together.
    if (p_.BarSeparators && !grid_.HasBars())
        options |= 0x02;
    if (p_.ButtonLayout != 0)
        options |= 0x04;
    if (p_.MustBeCorrect)
        options |= 0x08;
    // This bit announces the two character set bytes that writeHeader puts right after the
    // options.
    if (in_.FontCharset > 1 || in_.ChosenCharset > 1)
        options |= 0x10;
    if (grid_.Numbering.NumberSides)
        options |= 0x20;
    if (wideButtons())
        options |= 0x40;
    if (p_.FriendlySubmit)
        options |= 0x80;
    return options;
}

// The low two bits are one value, and the order of the tests matters: hidden numbers give 2 even
// in a coded grid, and a coded grid gives 0 even when it is unnumbered. The other bits are added
// on top, so standard numbers with ShowWrong give 1 + 8 = 9.
int BinaryBuilder::numberingByte() const
{
    int numbering = 1;
    if (!p_.NumbersVisible)
        numbering = 2;
    else if (grid_.IsCoded() || grid_.Numbering.Scheme == nsSequential || grid_.HasCustomNumbers())
        numbering = 0;
    else if (grid_.IsUnnumbered())
        numbering = 2;
    if (grid_.ItalianBlocks)
        numbering |= 0x04;
    if (p_.ShowWrong)
        numbering |= 0x08;
    return numbering;
}

void BinaryBuilder::writeHeader()
{
    w_.Byte(p_.Buttons);
    const int options = optionsByte();
    w_.Byte(options);
    if (options & 0x10) {
        w_.Byte(in_.FontCharset > 1 ? in_.FontCharset : 0);
        w_.Byte(in_.ChosenCharset > 1 ? in_.ChosenCharset : 0);
    }
    // Only captions of buttons that are on are written, lowest bit first. The Buttons byte above
    // tells which ones they are.
    for (size_t i = 0; i < 7; ++i)
        if ((p_.Buttons & (1 << i)) != 0)
            w_.ByteString(text8(p_.Captions[i]));
    // With GotoUrl the field is still written, with length 0, so that what follows keeps its
    // place.
    w_.String16(p_.GotoUrl ? std::string() : text8(p_.CompleteMsg));
    const TColor letterColour = grid_.GetLetterFont().Color;
    // Colours are compared as shown: the window-text colour is black too.
    const bool numberColour = ColorToRGB(letterColour) != ColorToRGB(grid_.Display.NumberColour);
    // The extra byte exists only when 0x40 is set in the layout byte. Its bit 0x01 announces a
    // link text in each clue record and 0x04 a number colour after the letter colour, so hint
    // links with coloured numbers give 5.
    const int extra = (in_.HintLinks ? 0x01 : 0) | (grid_.Words.MinWordLength == 1 ? 0x02 : 0) |
                      (numberColour ? 0x04 : 0);
    w_.Byte(p_.ClueLayout | (extra != 0 ? 0x40 : 0));
    if (extra != 0)
        w_.Byte(extra);
    w_.Byte(grid_.Width());
    w_.Byte(grid_.Height());
    const int numbering = numberingByte();
    w_.Byte(numbering);
    if (numbering & 0x08)
        w_.Colour(p_.WrongColour);
    w_.Byte(std::min(p_.SquareSize, 255));
    const int alphabet =
        (grid_.IsCoded() ? 0x01 : 0) | (p_.ShowAlphabet ? 0x02 : 0) | (grid_.IsSudoku() ? 0x04 : 0);
    w_.Byte(alphabet);
    // The alphabet text follows for a coded grid or a shown alphabet; the Sudoku bit alone brings
    // none.
    if (alphabet & 0x03)
        w_.ByteString(grid_.Alphabet);
    w_.Colour(grid_.Layout.LineColour);
    w_.Colour(grid_.Layout.BlockColour);
    w_.Colour(letterColour);
    if (numberColour)
        w_.Colour(grid_.Display.NumberColour);
    w_.Colour(p_.WordColour);
    w_.Colour(p_.SquareColour);
}

// The file stores each kind of data for the whole grid together, so one pass over the squares
// collects texts, numbers, flags, corners and colours, which are then written one kind after
// another. The reader matches them to squares through the flags, so entries must be added in
// square order.
void BinaryBuilder::writeSquares()
{
    // The loop reads BreakLeft and BreakAbove, so the breaks are marked before it.
    const bool separators = p_.BarSeparators && !grid_.HasBars();
    if (separators)
        grid_.MarkEnumerationBreaks();
    const std::string code = grid_.Code.SequentialCode ? grid_.UsedLetters() : grid_.Code.CodeOrder;
    const bool rebuild = grid_.HasCustomNumbers() && !grid_.IsCoded() && p_.NumbersVisible;
    std::string text, numbers, solution;
    std::vector<std::string> corners;
    std::vector<uint8_t> flags;
    std::vector<TColor> colours;
    int letters = 0, counted = 0;
    for (int i = 0; i < grid_.SquareCount(); ++i) {
        const TSquare &s = grid_.SquareAtIndex(i);
        uint8_t f = (s.TopBar ? 0x04 : 0) | (s.LeftBar ? 0x02 : 0);
        // Colours are pushed in a fixed order, background before letter. A square with both has
        // the bits 0x18 and accounts for two entries in the colour list.
        if ((s.Flags & sfFormatted) && !s.SolutionOnly) {
            const bool block = s.SquareType == stBlock;
            if (block && s.BlockColor != clDefault) {
                f |= 0x08;
                colours.push_back(s.BlockColor);
            } else if (!block && s.BackColor != clDefault && s.BackColor != clNone) {
                f |= 0x08;
                colours.push_back(s.BackColor);
            }
            if (!block && s.LetterColor != clDefault) {
                f |= 0x10;
                colours.push_back(s.LetterColor);
            }
            if (s.IsLetterSquare() && s.Circle)
                f |= 0x20;
        }
        if (s.SquareType == stBlock)
            text += '#';
        else if (!s.IsLetterSquare())
            text += ' ';
        if (s.IsLetterSquare()) {
            const bool given = s.IsHintLetter() && s.HasLetter();
            text += given ? s.Letter : '?';
            // The solution has an entry for letter squares only, so it is shorter than text by the
            // number of other squares.
            solution += s.HasLetter() ? s.Letter : '?';
            // Counted before the BlankInPuzzle test, so a blank square uses up a sequential
            // number: if the fifth letter square is blank, the next one shows 6.
            ++letters;
            if (!s.BlankInPuzzle) {
                std::string number;
                if (grid_.Numbering.Scheme == nsStandard && s.IsNumbered()) {
                    f |= 0x01;
                } else if (grid_.Numbering.Scheme == nsSequential) {
                    f |= 0x01;
                    number = s.FixedNumber ? s.NumberText : std::to_string(letters);
                } else if (grid_.IsCoded()) {
                    f |= 0x01;
                    // The number is the letter's place in the code, counted from 1: with the code
                    // "QXA", A gets 3. An empty square or a letter outside the code gets 0.
                    const size_t at = s.HasLetter() ? code.find(s.Letter) : std::string::npos;
                    number = std::to_string(at == std::string::npos ? 0 : at + 1);
                }
                // Each number fills exactly three characters, so the list needs no separators: "7"
                // becomes "7" and two blanks, "1234" is cut to "123".
                if (!number.empty())
                    numbers += (number.substr(0, 3) + "   ").substr(0, 3);
                if (!s.CornerText.empty()) {
                    f |= 0x40;
                    corners.push_back(s.CornerText);
                }
            }
        }
        if (separators) {
            if (s.BreakLeft)
                f |= 0x02;
            if (s.BreakAbove)
                f |= 0x04;
        }
        flags.push_back(f);
    }
    // Custom numbers replace what the first pass collected, so the number bits are cleared and set
    // again only where a number text results.
    if (rebuild) {
        numbers.clear();
        for (int i = 0; i < grid_.SquareCount(); ++i) {
            const TSquare &s = grid_.SquareAtIndex(i);
            flags[i] &= ~0x01;
            std::string number;
            if (grid_.Numbering.Scheme == nsStandard && s.IsNumbered() && !s.BlankInPuzzle) {
                // A fixed number uses up a count too: after 1 and a fixed "1a" the next square
                // gets 3.
                ++counted;
                number = s.FixedNumber ? s.NumberText : std::to_string(counted);
            } else if (grid_.Numbering.Scheme != nsStandard && s.FixedNumber) {
                number = s.NumberText;
            }
            if (!number.empty()) {
                flags[i] |= 0x01;
                numbers += (number.substr(0, 3) + "   ").substr(0, 3);
            }
        }
    }
    w_.Bytes() += text;
    // The length is in bytes, three per number: 14 numbers give 42. With plain standard numbering
    // nothing is written here and the 0x01 flags alone mark the numbered squares.
    if (!numbers.empty()) {
        w_.U32(static_cast<uint32_t>(numbers.size()));
        w_.Bytes() += numbers;
    }
    for (const uint8_t f : flags)
        w_.Byte(f);
    for (const std::string &corner : corners)
        w_.ByteString(corner);
    w_.Byte(p_.IncludeSolution);
    if (p_.IncludeSolution)
        w_.Bytes() += solution;
    for (const TColor colour : colours)
        w_.Colour(colour);
    if (grid_.Numbering.NumberSides) {
        for (int x = 1; x <= grid_.Width(); ++x)
            w_.ByteString(grid_.PositionLabel(true, x));
        for (int y = 1; y <= grid_.Height(); ++y)
            w_.ByteString(grid_.PositionLabel(false, y));
    }
}

// Lists the entries of one direction in the order they are written. Numbered order walks the grid
// square by square; order by position walks it row by row for across and column by column for
// down.
std::vector<ClueRecord> BinaryBuilder::records(TWordDirection d) const
{
    std::vector<ClueRecord> list;
    if (grid_.ClueSettings.ClueProps.ClueOrder == coNormal) {
        int count = 0;
        for (int i = 0; i < grid_.SquareCount(); ++i) {
            const TSquare &s = grid_.SquareAtIndex(i);
            if (!s.IsNumbered())
                continue;
            // Every numbered square counts, whichever direction starts there, so both lists share
            // one numbering: if square 2 starts only a down entry, the across list goes from 1 to
            // 3.
            ++count;
            if (s.IsListedEntry(d))
                list.push_back({&s, d, s.GetClueLabel(d, std::to_string(count))});
        }
        return list;
    }
    if (grid_.ClueSettings.ClueProps.ClueOrder != coByPosition)
        javaUnsupported();
    const bool across = d == wdAcross;
    const int lines = across ? grid_.Height() : grid_.Width();
    const int along = across ? grid_.Width() : grid_.Height();
    for (int line = 1; line <= lines; ++line) {
        bool first = true;
        for (int k = 1; k <= along; ++k) {
            const TSquare &s = across ? grid_.GetSquare(k, line) : grid_.GetSquare(line, k);
            if (!s.IsListedEntry(d))
                continue;
            // Only the first entry of a row or column carries its label; the others get an empty
            // one.
            list.push_back({&s, d, first ? grid_.PositionLabel(!across, line) : std::string()});
            first = false;
        }
    }
    return list;
}

// Gives the lengths with a leading blank, as in " (3,4)", ready to append. With ShowLengths 2 a
// format of digits only, such as "7", is left out while "3,4" stays. The format is plain text, so
// it is escaped before the RTF conversion.
std::string BinaryBuilder::enumeration(const TClue &clue) const
{
    const uint8_t show = grid_.ClueSettings.ClueProps.ShowLengths;
    if (clue.Format.empty() || show == 0 || (show == 2 && IsAllDigits(clue.Format)))
        return {};
    return " (" +
           RtfToHtml(EscapeRtfText(clue.Format), false, true, grid_.ClueSettings.ClueFont.Charset) +
           ")";
}

std::string BinaryBuilder::clueText(const TSquare &square, TWordDirection d)
{
    const TClue *clue = square.Clue(d);
    if (!clue || TrimBlanksAndControls(clue->Text).empty())
        return in_.NoClueText;
    const std::string suffix = enumeration(*clue);
    // The applet's clue texts hold no line ends: a line break of a clue is a blank, as it is in
    // the rich clues.
    const std::string plain = OneLineText(TrimBlanksAndControls(clue->Text));
    if (clue->PlainText) {
        // With a chosen character set the text skips the RTF conversion and loses at most one
        // trailing blank.
        if (in_.ChosenCharset > 1) {
            std::string text = OneLineText(clue->Text);
            if (text.ends_with(' '))
                text.pop_back();
            return text + suffix;
        }
        return RtfToHtml(EscapeRtfText(plain), false, true, grid_.ClueSettings.ClueFont.Charset) +
               suffix;
    }
    std::string converted;
    // The '\x01' before the lengths switches back to plain style, so that bold or italics at the
    // end of the clue do not run on into them.
    if (ClueMarkupToJava(RtfToHtml(clue->Text, false, true, grid_.ClueSettings.ClueFont.Charset),
                         converted))
        return converted + (suffix.empty() ? std::string() : '\x01' + suffix);
    // Stays set for the rest of the build, so one such clue marks the whole file.
    formattingLost_ = true;
    std::string text;
    const std::string tagged =
        RtfToHtml(clue->Text, false, true, grid_.ClueSettings.ClueFont.Charset);
    // Drops the tags and keeps the text: "a<u>b</u><<c" becomes "ab<c". A '<' that is never closed
    // drops the rest of the text.
    for (size_t i = 0; i < tagged.size(); ++i) {
        if (tagged[i] == '<' && i + 1 < tagged.size() && tagged[i + 1] == '<') {
            text += '<';
            ++i;
        } else if (tagged[i] == '<') {
            const size_t end = tagged.find('>', i);
            i = end == std::string::npos ? tagged.size() : end;
        } else {
            text += tagged[i];
        }
    }
    return std::string(TrimBlanksAndControls(text)) +
           (suffix.empty() ? std::string() : '\x01' + suffix);
}

// Coordinates share their bytes with a flag worth 128: a linked entry in column 5 gives 133, and
// an across entry has 128 added to its row. This works because Build refuses sides above 127.
void BinaryBuilder::writeRecord(const ClueRecord &record)
{
    const TSquare &s = *record.Square;
    const TClue *clue = s.Clue(record.Direction);
    const bool linked = clue && clue->Link && clue->Link->HasNext();
    w_.Byte(s.Col() + (linked ? 128 : 0));
    w_.Byte(s.Row() + (record.Direction == wdAcross ? 128 : 0));
    if (linked) {
        // The later members, each once however the stored links run.
        const TLink *link = clue->Link.get();
        // The guard allows two directions per square, 450 steps in a 15 by 15 grid, so links that
        // run in a ring cannot loop forever.
        for (int guard = 0; link && link->HasNext() && guard < grid_.SquareCount() * 2; ++guard) {
            const TWordDirection next = link->NextDir;
            w_.Byte(link->NextX);
            w_.Byte(link->NextY + (next == wdAcross ? 128 : 0));
            const TClue *member = grid_.GetSquare(link->NextX, link->NextY).Clue(next);
            link = member ? member->Link.get() : nullptr;
        }
        // Columns count from 1, so a 0 can only mean the end of the members.
        w_.Byte(0);
    }
    w_.ByteString(record.Label);
    // The link field is in every record once hint links are on, empty when the citation is no
    // address, because the header announces it for the whole file.
    if (in_.HintLinks) {
        const std::string citation = clue ? std::string(TrimBlanksAndControls(clue->Citation)) : "";
        w_.String16(IsUrlOrPath(citation) ? AddHttpPrefix(citation) : std::string());
    }
    w_.String16(clueText(s, record.Direction));
}

void BinaryBuilder::writeClueSection()
{
    // A single 0 stands for no clue lists and ends the data; otherwise a 2 opens the section.
    if (grid_.IsCoded() || !p_.InteractiveClues) {
        w_.Byte(0);
        return;
    }
    const TCluePropRec &props = grid_.ClueSettings.ClueProps;
    const std::vector<ClueRecord> across = records(wdAcross), down = records(wdDown);
    w_.Byte(2);
    w_.Colour(p_.ClueSelColour);
    // The size has the low seven bits and must stay below 128, or it would run into the font
    // choice.
    w_.Byte(p_.ClueFontSize + 128 * p_.ClueFont);
    w_.Byte(((props.HeadingStyle & 1) ? 0x01 : 0) | ((props.HeadingStyle & 2) ? 0x02 : 0) |
            (props.HeadingCentred ? 0x04 : 0));
    const bool romanSide =
        grid_.Numbering.RowLabels == slRoman || grid_.Numbering.ColumnLabels == slRoman;
    // Set when labels may need more room: Roman row or column labels when ordering by position,
    // otherwise more than 99 numbered squares.
    const bool wide =
        props.ClueOrder == coByPosition ? romanSide : grid_.CountNumberedSquares() > 99;
    w_.Byte((props.NumberAlign == 1 ? 0x01 : 0) | (props.BoldNumbers ? 0x02 : 0) |
            (wide ? 0x04 : 0) | (props.NumberPeriod ? 0x08 : 0));
    w_.U32(static_cast<uint32_t>(p_.ClueViewSize));
    w_.U32(static_cast<uint32_t>(p_.Gutter));
    // Across goes first, then down. Each list states its number of records, as their lengths vary.
    for (const auto &[heading, list] :
         {std::pair{&props.AcrossHeading, &across}, std::pair{&props.DownHeading, &down}}) {
        w_.ByteString(*heading);
        w_.U32(static_cast<uint32_t>(list->size()));
        for (const ClueRecord &record : *list)
            writeRecord(record);
    }
}

// The limits are checked before anything is written, since the writers depend on them. The bytes
// are moved out at the end, so a builder serves for one call.
TAppletBinary BinaryBuilder::Build()
{
    if (grid_.Width() > 127 || grid_.Height() > 127 || CountClueSquares(grid_) > 0 ||
        grid_.HasPictures() || !grid_.Pictures.empty() || grid_.HasContinuedWords())
        javaUnsupported();
    writeHeader();
    writeSquares();
    writeClueSection();
    return {std::move(w_.Bytes()), formattingLost_};
}

} // namespace

// Bold is bit 1 and italic bit 2, and the byte written is their sum plus 1. "<b>a<i>b</i></b>"
// gives 2, a, 4, b, 1. On false, out holds only the part converted so far and must not be used.
bool ClueMarkupToJava(const std::string &tagged, std::string &out)
{
    out.clear();
    int style = 0;
    bool lastWasControl = false;
    for (size_t i = 0; i < tagged.size(); ++i) {
        if (tagged[i] != '<') {
            out += tagged[i];
            lastWasControl = false;
            continue;
        }
        if (tagged.compare(i, 2, "<<") == 0) {
            out += '<';
            lastWasControl = false;
            ++i;
            continue;
        }
        static const struct
        {
            const char *Tag;
            int Bit;
            bool On;
        } tags[] = {{"<b>", 1, true}, {"<i>", 2, true}, {"</b>", 1, false}, {"</i>", 2, false}};
        bool known = false;
        for (const auto &t : tags) {
            if (tagged.compare(i, std::strlen(t.Tag), t.Tag) != 0)
                continue;
            style = t.On ? style | t.Bit : style & ~t.Bit;
            // Tags in a row need only their final style, so the last byte is overwritten instead
            // of adding another.
            if (lastWasControl)
                out.back() = static_cast<char>(style + 1);
            else
                out += static_cast<char>(style + 1);
            lastWasControl = true;
            // The loop's own step passes the tag's last character.
            i += std::strlen(t.Tag) - 1;
            known = true;
            break;
        }
        if (!known)
            return false;
    }
    // A closing style byte with no text after it has no effect and is dropped, but a return to
    // plain is kept.
    if (lastWasControl && out.back() != '\x01')
        out.pop_back();
    return true;
}

TAppletBinary BuildAppletBinary(TGrid &grid, const TJavaAppProps &props,
                                const TAppletBinaryInput &input)
{
    return BinaryBuilder(grid, props, input).Build();
}
