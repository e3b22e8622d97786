#include "common/RtfWriter.h"

#include "common/Charsets.h"
#include "common/RtfReader.h"

#include <algorithm>
#include <string_view>

namespace {

std::string HexEscape(uint8_t byte)
{
    static const char Digits[] = "0123456789abcdef";
    return std::string("\\'") + Digits[byte >> 4] + Digits[byte & 15];
}

bool IsSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// A font name's bytes as they stand in a font table entry: ";" would end the entry early.
std::string EscapeFontName(const std::string &bytes)
{
    std::string escaped;
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 32 || byte >= 127 || c == ';')
            escaped += HexEscape(byte);
        else if (c == '\\' || c == '{' || c == '}')
            escaped += std::string("\\") + c;
        else
            escaped += c;
    }
    return escaped;
}

std::string FontEntry(const TRichFont &font)
{
    std::string entry = IsRtfFontFamily(font.Family) ? font.Family : "fnil";
    if (font.Pitch >= 0)
        entry += "\\fprq" + std::to_string(font.Pitch);
    entry += "\\fcharset" + std::to_string(font.Charset) + " ";
    return entry + EscapeFontName(WideToAnsi(font.Name, font.Charset)) + ";";
}

// One document written out: the tables, then the runs with only the format changes between them.
class TRtfWriter
{
public:
    explicit TRtfWriter(const TRichDocument &document) : Document(document) {}

    std::string Write()
    {
        Out = "{\\rtf1\\ansi\\deff0";
        WriteFontTable();
        WriteColorTable();
        Out += "\\uc1\\pard";
        PendingDelimiter = true;
        for (const TRichParagraph &paragraph : Document.Paragraphs) {
            for (const TRichRun &run : paragraph.Runs) {
                WriteFormatChanges(run.Format);
                WriteText(run);
            }
            Out += "\\par\r\n";
            AfterControlWord = false;
            PendingDelimiter = false;
        }
        Out += "}\r\n";
        return std::move(Out);
    }

private:
    void WriteFontTable()
    {
        Out += "{\\fonttbl";
        for (size_t n = 0; n < Document.Fonts.size(); ++n)
            Out += "{\\f" + std::to_string(n) + "\\" + FontEntry(Document.Fonts[n]) + "}";
        Out += "}\r\n";
    }

    void WriteColorTable()
    {
        for (const TRichParagraph &paragraph : Document.Paragraphs) {
            for (const TRichRun &run : paragraph.Runs) {
                if (run.Format.Color != clDefault &&
                    std::find(Colors.begin(), Colors.end(), run.Format.Color) == Colors.end())
                    Colors.push_back(run.Format.Color);
            }
        }
        if (Colors.empty())
            return;
        Out += "{\\colortbl ;";
        for (const TColor color : Colors) {
            const TColor rgb = ColorToRGB(color);
            Out += "\\red" + std::to_string(GetRValue(rgb)) + "\\green" +
                   std::to_string(GetGValue(rgb)) + "\\blue" + std::to_string(GetBValue(rgb)) + ";";
        }
        Out += "}\r\n";
    }

    int ColorNumber(TColor color) const
    {
        if (color == clDefault)
            return 0;
        return static_cast<int>(std::find(Colors.begin(), Colors.end(), color) - Colors.begin()) +
               1;
    }

    bool IsKnownFont(int index) const
    {
        return index >= 0 && index < static_cast<int>(Document.Fonts.size());
    }

    void WriteFormatChanges(const TRichCharFormat &format)
    {
        std::string words;
        if (format.Color != Current.Color)
            words += "\\cf" + std::to_string(ColorNumber(format.Color));
        if (format.Bold != Current.Bold)
            words += format.Bold ? "\\b" : "\\b0";
        if (format.Italic != Current.Italic)
            words += format.Italic ? "\\i" : "\\i0";
        if (format.Underline != Current.Underline)
            words += format.Underline ? "\\ul" : "\\ulnone";
        if (format.StrikeOut != Current.StrikeOut)
            words += format.StrikeOut ? "\\strike" : "\\strike0";
        if (format.VerticalAlign != Current.VerticalAlign)
            words += VerticalAlignWords(format.VerticalAlign);
        TRichCharFormat written = format;
        if (IsKnownFont(format.FontIndex) && format.FontIndex != Current.FontIndex)
            words += "\\f" + std::to_string(format.FontIndex);
        else
            written.FontIndex = Current.FontIndex;
        if (format.HalfPoints > 0 && format.HalfPoints != Current.HalfPoints)
            words += "\\fs" + std::to_string(format.HalfPoints);
        else
            written.HalfPoints = Current.HalfPoints;
        Current = written;
        if (!words.empty() || PendingDelimiter) {
            Out += words + " ";
            AfterControlWord = true;
        }
        PendingDelimiter = false;
    }

    // Raised and lowered text is ended before the other kind starts, so that readers which only
    // end it at \nosupersub see the change.
    std::string VerticalAlignWords(TRichVerticalAlign align) const
    {
        const bool wasRaisedOrLowered = Current.VerticalAlign != TRichVerticalAlign::Normal;
        switch (align) {
        case TRichVerticalAlign::Subscript:
            return wasRaisedOrLowered ? "\\nosupersub\\sub" : "\\sub";
        case TRichVerticalAlign::Superscript:
            return wasRaisedOrLowered ? "\\nosupersub\\super" : "\\super";
        case TRichVerticalAlign::Normal:
            break;
        }
        return "\\nosupersub";
    }

    // The text is encoded in the character set a reader will decode it with: that of the font in
    // effect, which is the default font 0 until a font is named.
    void WriteText(const TRichRun &run)
    {
        const int font = Current.FontIndex >= 0 ? Current.FontIndex : 0;
        const int charset = IsKnownFont(font) ? Document.Fonts[font].Charset : 0;
        for (const char16_t unit : run.Text)
            WriteChar(unit, charset);
    }

    void WriteChar(char16_t unit, int charset)
    {
        if (unit == u'\t' || unit == RichLineSeparator) {
            Out += unit == u'\t' ? "\\tab " : "\\line ";
            AfterControlWord = true;
            return;
        }
        if (unit < 32)
            return;
        if (unit < 127)
            WriteAsciiChar(static_cast<char>(unit));
        else
            WriteEncodedChar(unit, charset);
        AfterControlWord = false;
    }

    // A ";" just after a control word is written as an escape: some readers drop a ";" there,
    // taking it for the end of a table entry.
    void WriteAsciiChar(char c)
    {
        if (c == '\\' || c == '{' || c == '}')
            Out += std::string("\\") + c;
        else if (c == ';' && AfterControlWord)
            Out += HexEscape(';');
        else
            Out += c;
    }

    void WriteEncodedChar(char16_t unit, int charset)
    {
        const std::u16string_view text(&unit, 1);
        if (!IsSurrogate(unit) && CanEncodeInCharset(text, charset)) {
            for (const char byte : WideToAnsi(text, charset))
                Out += HexEscape(static_cast<uint8_t>(byte));
            return;
        }
        Out += "\\u" + std::to_string(static_cast<int16_t>(unit));
        const std::string fallback = IsSurrogate(unit) ? "?" : WideToAnsi(text, charset);
        // The fallback is one byte, as \uc1 says, and never a digit that would lengthen the
        // number.
        if (fallback.size() == 1 && fallback != "?")
            Out += HexEscape(static_cast<uint8_t>(fallback[0]));
        else
            Out += "?";
    }

    const TRichDocument &Document;
    std::string Out;
    std::vector<TColor> Colors;
    TRichCharFormat Current;
    bool AfterControlWord = false;
    // The last control word still lacks the blank that ends it.
    bool PendingDelimiter = false;
};

// The grid number of every font of the stream's table, in table order, appending entries the
// grid's list lacks. pos is just after "{\fonttbl" and ends at the table's closing brace.
std::vector<int> MapFontTable(std::vector<std::string> &fontList, const std::string &rtf,
                              size_t &pos, bool &grew)
{
    std::vector<int> newNumbers;
    while (true) {
        while (pos < rtf.size() && (rtf[pos] == '\r' || rtf[pos] == '\n'))
            ++pos;
        if (pos >= rtf.size() || rtf[pos] != '{') {
            if (pos < rtf.size() && rtf[pos] == '}')
                return newNumbers;
            throw ERtfError("The rich text's font table cannot be read.");
        }
        const size_t entryEnd = FindRtfGroupEnd(rtf, pos + 1);
        const size_t backslash = rtf.find('\\', pos + 2);
        if (entryEnd == std::string::npos || backslash == std::string::npos ||
            backslash >= entryEnd)
            throw ERtfError("The rich text's font table cannot be read.");
        const std::string entry = rtf.substr(backslash + 1, entryEnd - backslash - 1);
        const auto found = std::find(fontList.begin(), fontList.end(), entry);
        newNumbers.push_back(static_cast<int>(found - fontList.begin()));
        if (found == fontList.end()) {
            fontList.push_back(entry);
            grew = true;
        }
        pos = entryEnd + 1;
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Every font reference \fN of the stream's fonts to its grid number. References are found as
// control words, so an escaped backslash followed by "f1" in the text stays as it is.
std::string RenumberFonts(const std::string &body, const std::vector<int> &newNumbers)
{
    std::string result;
    size_t pos = 0;
    while (pos < body.size()) {
        const char c = body[pos++];
        result += c;
        if (c != '\\' || pos >= body.size())
            continue;
        const bool fontReference =
            body[pos] == 'f' && pos + 1 < body.size() && IsDigit(body[pos + 1]);
        if (!fontReference) {
            // A control symbol or escaped character is copied with its backslash, so that its
            // character cannot start a control word; other control words copy as text.
            if (!IsAsciiLetter(body[pos]))
                result += body[pos++];
            continue;
        }
        size_t end = pos + 1;
        while (end < body.size() && IsDigit(body[end]))
            ++end;
        const std::string digits = body.substr(pos + 1, end - pos - 1);
        const bool known = digits.size() <= 9 && std::stoul(digits) < newNumbers.size();
        result += "f" + (known ? std::to_string(newNumbers[std::stoul(digits)]) : digits);
        pos = end;
    }
    return result;
}

} // namespace

std::string WriteRtf(const TRichDocument &document)
{
    return TRtfWriter(document).Write();
}

std::u16string RichTextToPlainText(const TRichDocument &document)
{
    std::u16string text;
    for (size_t n = 0; n < document.Paragraphs.size(); ++n) {
        if (n > 0)
            text += u"\r\n";
        for (const char16_t unit : document.Paragraphs[n].Text()) {
            if (unit == RichLineSeparator)
                text += u"\r\n";
            else
                text += unit;
        }
    }
    return text;
}

bool MapClueFontsToGrid(std::vector<std::string> &fontList, std::string &rtf)
{
    const std::string tableStart = "{\\fonttbl";
    const size_t table = rtf.find(tableStart);
    if (table == std::string::npos)
        throw ERtfError("The rich text has no font table.");
    size_t pos = table + tableStart.size();
    bool grew = false;
    const std::vector<int> newNumbers = MapFontTable(fontList, rtf, pos, grew);
    const size_t bodyStart = pos + 1;
    const size_t bodyLength = rtf.size() > bodyStart ? rtf.size() - bodyStart - 1 : 0;
    rtf = RenumberFonts("{" + rtf.substr(std::min(bodyStart, rtf.size()), bodyLength), newNumbers);
    return grew;
}

std::string WriteClueMarkup(std::vector<std::string> &fontList, const TRichDocument &document)
{
    std::string rtf = WriteRtf(document);
    MapClueFontsToGrid(fontList, rtf);
    return rtf;
}
