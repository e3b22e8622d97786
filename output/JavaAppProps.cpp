/*
 * Converts an applet's properties to and from a fixed-size byte record, and to and from a settings
 * file. The record holds the numbers, colours and flags at fixed offsets; the texts exist only in
 * the file, each with its length in front. Saving cuts slices out of the record and writes the
 * texts between them. Loading reads the same sequence and lays each slice over the properties
 * through SetAppPropsBytes. AppPropsRecord and readRecord must agree on every offset, and the
 * saving and loading functions on the order of the items.
 */
#include "output/JavaAppProps.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"

#include <algorithm>

namespace {

// Offsets of the blocks that the settings file copies from the record.
constexpr size_t block2Offset = 82, block2Size = 26, block3Offset = 108, block3Size = 51,
                 block4Offset = 159, block4Size = 9;

// Writes at absolute offsets into a string it does not own and does not check them, so the string
// must already have its full size.
class RecordWriter
{
public:
    explicit RecordWriter(std::string &bytes) : bytes_(bytes) {}
    void Byte(size_t at, uint8_t value) { bytes_[at] = static_cast<char>(value); }
    // The low byte comes first whatever the machine's own order: 26 is stored as 1A 00 00 00. The
    // cast to unsigned makes negative values shift predictably, so -1 becomes four bytes FF.
    void Int(size_t at, int32_t value)
    {
        for (size_t i = 0; i < 4; ++i)
            bytes_[at + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
    }

private:
    std::string &bytes_;
};

class RecordReader
{
public:
    explicit RecordReader(const std::string &bytes) : bytes_(bytes) {}
    uint8_t Byte(size_t at) const { return static_cast<uint8_t>(bytes_[at]); }
    bool Flag(size_t at) const { return Byte(at) != 0; }
    // Each byte is taken as unsigned, since a char of 80 hex or more could otherwise extend its
    // sign over the higher bytes.
    int32_t Int(size_t at) const
    {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(Byte(at + i)) << (8 * i);
        return static_cast<int32_t>(value);
    }

private:
    const std::string &bytes_;
};

// Sets every property that the record holds and leaves the texts alone. Bytes at offsets not read
// here, such as 18 to 77, are lost when the record is written again, because AppPropsRecord leaves
// them zero.
void readRecord(TJavaAppProps &p, const std::string &bytes)
{
    const RecordReader r(bytes);
    p.ClueLayout = r.Byte(0);
    p.ClueFont = r.Byte(1);
    p.ClueViewSize = r.Int(2);
    p.WordColour = r.Int(6);
    p.SquareColour = r.Int(10);
    p.ClueSelColour = r.Int(14);
    p.Block2Size = r.Int(78);
    p.ShowWrong = r.Flag(82);
    p.WrongColour = r.Int(83);
    p.UrlColour = r.Int(87);
    p.ScrollColour = r.Int(91);
    p.ClueTextColour = r.Int(95);
    p.ScrollGradient = r.Flag(99);
    p.MaxCheats = r.Int(100);
    p.PicButtons = r.Flag(104);
    p.TimerOnLoad = r.Flag(105);
    p.NoTimerPause = r.Flag(106);
    p.Gutter = r.Int(108);
    p.BackColour = r.Int(112);
    p.BarSeparators = r.Flag(116);
    p.FriendlySubmit = r.Flag(117);
    p.WideButtons = r.Flag(118);
    p.GotoUrl = r.Flag(119);
    p.ShowAlphabet = r.Flag(120);
    p.NumbersVisible = r.Flag(121);
    p.MustBeCorrect = r.Flag(122);
    p.IncludeSolution = r.Flag(123);
    p.InteractiveClues = r.Flag(124);
    p.ButtonLayout = r.Int(126);
    p.Buttons = r.Int(130);
    p.SquareSize = r.Int(134);
    p.ClueFontSize = r.Int(138);
    p.ExportFlags = r.Byte(142);
    p.ClueType = r.Byte(146);
    // The five bytes fill THtmlOptions in the order its members are declared, so reordering that
    // struct would change the meaning of the stored bytes.
    p.HtmlOpts = {r.Byte(154), r.Byte(155), r.Byte(156), r.Byte(157), r.Byte(158)};
    p.UseMaxSize = r.Flag(159);
    p.MaxWidth = r.Int(160);
    p.MaxHeight = r.Int(164);
}

// The settings file's primitives: a str is a 32-bit length and the bytes.
void putInt(std::string &out, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
}

// The length counts bytes, not characters, so wide text must be converted to UTF-8 before it comes
// here.
void putStr(std::string &out, const std::string &text)
{
    putInt(out, static_cast<int32_t>(text.size()));
    out += text;
}

// Reads the file from front to back and throws EStreamError when it ends too early. It holds only
// a view, so the file's bytes must outlive the reader.
class SettingsReader
{
public:
    explicit SettingsReader(std::string_view file) : file_(file) {}

    std::string_view Bytes(size_t count)
    {
        // at_ never passes the file's size, so the subtraction cannot wrap. Comparing with what
        // remains also avoids the overflow that at_ + count could have with a huge length.
        if (count > file_.size() - at_)
            throw EStreamError("The applet settings file is damaged");
        const std::string_view bytes = file_.substr(at_, count);
        at_ += count;
        return bytes;
    }
    // Unsigned, so a damaged length of FFFFFFFF hex is a huge count that Bytes refuses, not a
    // negative one.
    uint32_t Int()
    {
        const std::string_view bytes = Bytes(4);
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
        return value;
    }
    std::string Str() { return std::string(Bytes(Int())); }
    size_t Remaining() const { return file_.size() - at_; }

private:
    std::string_view file_;
    size_t at_ = 0;
};

} // namespace

std::string AppPropsRecord(const TJavaAppProps &p)
{
    std::string bytes(AppPropsRecordSize, '\0');
    RecordWriter w(bytes);
    w.Byte(0, p.ClueLayout);
    w.Byte(1, p.ClueFont);
    w.Int(2, p.ClueViewSize);
    w.Int(6, static_cast<int32_t>(p.WordColour));
    w.Int(10, static_cast<int32_t>(p.SquareColour));
    w.Int(14, static_cast<int32_t>(p.ClueSelColour));
    // The size written is the constant 26, whatever p.Block2Size holds.
    w.Int(78, static_cast<int32_t>(block2Size));
    w.Byte(82, p.ShowWrong);
    w.Int(83, static_cast<int32_t>(p.WrongColour));
    w.Int(87, static_cast<int32_t>(p.UrlColour));
    w.Int(91, static_cast<int32_t>(p.ScrollColour));
    w.Int(95, static_cast<int32_t>(p.ClueTextColour));
    w.Byte(99, p.ScrollGradient);
    w.Int(100, p.MaxCheats);
    w.Byte(104, p.PicButtons);
    w.Byte(105, p.TimerOnLoad);
    w.Byte(106, p.NoTimerPause);
    w.Int(108, p.Gutter);
    w.Int(112, static_cast<int32_t>(p.BackColour));
    // The position in this array decides the offset: NumbersVisible has index 5 and goes to 116 +
    // 5 = 121, where readRecord looks for it.
    const bool flags[] = {p.BarSeparators, p.FriendlySubmit,  p.WideButtons,
                          p.GotoUrl,       p.ShowAlphabet,    p.NumbersVisible,
                          p.MustBeCorrect, p.IncludeSolution, p.InteractiveClues};
    for (size_t i = 0; i < std::size(flags); ++i)
        w.Byte(116 + i, flags[i]);
    w.Int(126, p.ButtonLayout);
    w.Int(130, p.Buttons);
    w.Int(134, p.SquareSize);
    w.Int(138, p.ClueFontSize);
    w.Byte(142, p.ExportFlags);
    w.Byte(146, p.ClueType);
    const uint8_t html[] = {p.HtmlOpts.OnePara, p.HtmlOpts.FontInfo, p.HtmlOpts.SmallSpace,
                            p.HtmlOpts.MonoGifs, p.HtmlOpts.Links};
    for (size_t i = 0; i < std::size(html); ++i)
        w.Byte(154 + i, html[i]);
    w.Byte(159, p.UseMaxSize);
    w.Int(160, p.MaxWidth);
    w.Int(164, p.MaxHeight);
    return bytes;
}

// Changes only the properties stored in the given range: the current ones are written out as a
// record, the bytes are laid over it and the whole is read back. Bytes beyond the record's end are
// ignored, but the offset itself must not lie past the end.
void SetAppPropsBytes(TJavaAppProps &props, std::string_view bytes, size_t offset)
{
    std::string record = AppPropsRecord(props);
    const size_t count =
        std::min(bytes.size(), AppPropsRecordSize - std::min(offset, AppPropsRecordSize));
    record.replace(offset, count, bytes.substr(0, count));
    readRecord(props, record);
}

std::string SaveAppletSettings(const TJavaAppProps &p)
{
    const std::string record = AppPropsRecord(p);
    std::string out = record.substr(0, 18);
    putStr(out, p.CodeBase);
    putStr(out, p.SaveUrl);
    putStr(out, p.SubmitUrl);
    putStr(out, WideToUtf8(p.CompleteMsg));
    for (size_t i = 0; i < 7; ++i)
        putStr(out, WideToUtf8(p.Captions[i]));
    putStr(out, p.FinishedUrl);
    putInt(out, static_cast<int32_t>(block2Size));
    out += record.substr(block2Offset, block2Size);
    putStr(out, WideToUtf8(p.Title));
    putStr(out, WideToUtf8(p.Copyright));
    putStr(out, WideToUtf8(p.Captions[7]));
    out += record.substr(block3Offset, block3Size);
    out += record.substr(block4Offset, block4Size);
    return out;
}

TJavaAppProps LoadAppletSettings(std::string_view file)
{
    SettingsReader in(file);
    std::string record(AppPropsRecordSize, '\0');
    // The first 18 bytes are two single bytes and four 32-bit numbers. The rest of the record is
    // zero, so reading it clears the other stored properties until their blocks arrive.
    record.replace(0, 18, in.Bytes(18));
    TJavaAppProps p;
    readRecord(p, record);
    p.CodeBase = in.Str();
    p.SaveUrl = in.Str();
    p.SubmitUrl = in.Str();
    p.CompleteMsg = Utf8ToWide(in.Str());
    for (size_t i = 0; i < 7; ++i)
        p.Captions[i] = Utf8ToWide(in.Str());
    p.FinishedUrl = in.Str();
    // A shorter block keeps these values of an older file's applet.
    p.UrlColour = 0xFF0000;
    // For example, a block of 9 bytes covers offsets 82 to 90 and so replaces UrlColour at 87,
    // while ScrollColour at 91 and the two after it keep the values set here.
    p.ScrollColour = 0;
    p.ClueTextColour = 0;
    p.ScrollGradient = false;
    const size_t length = in.Int();
    // The whole block is consumed even when it is longer than 26 bytes, so that reading goes on at
    // the next item. Only the first 26 are used, as more would run into block 3 at offset 108.
    const std::string_view block = in.Bytes(length);
    SetAppPropsBytes(p, block.substr(0, std::min(length, block2Size)), block2Offset);
    if (length > 24) {
        p.Title = Utf8ToWide(in.Str());
        p.Copyright = Utf8ToWide(in.Str());
        p.Captions[7] = Utf8ToWide(in.Str());
    }
    SetAppPropsBytes(p, in.Bytes(block3Size), block3Offset);
    // Block 4 takes 9 bytes and may be absent. Without it UseMaxSize stays false and both maximum
    // sizes stay 0.
    if (in.Remaining() > 8)
        SetAppPropsBytes(p, in.Bytes(block4Size), block4Offset);
    // The properties now have the full layout, however long the file's own block was.
    p.Block2Size = static_cast<int32_t>(block2Size);
    return p;
}
