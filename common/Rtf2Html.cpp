#include "common/Rtf2Html.h"

#include "common/Charsets.h"
#include "common/RtfReader.h"
#include "common/TextUtils.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

TRtfSwitch RtfNoLineBreaks;
TRtfSwitch RtfKeepSmartPunctuation;

TRtfSwitchScope::TRtfSwitchScope(TRtfSwitch &rtfSwitch) : Switch(rtfSwitch)
{
    Switch.Holders.fetch_add(1, std::memory_order_acq_rel);
}

TRtfSwitchScope::~TRtfSwitchScope()
{
    Switch.Holders.fetch_sub(1, std::memory_order_acq_rel);
}

namespace {

std::string Entity(const std::string &name)
{
    return "&" + name + ";";
}

constexpr char32_t ReplacementCharacter = 0xFFFD;

// A character above the ASCII range as an entity: the three Latin-1 signs by name, every other
// character by its code point.
std::string CodePointEntity(char32_t codePoint)
{
    switch (codePoint) {
    case 0xA1:
        return Entity("iexcl");
    case 0xA9:
        return Entity("copy");
    case 0xBF:
        return Entity("iquest");
    default:
        return Entity("#" + std::to_string(codePoint));
    }
}

// The character that 8-bit text in a character set holds; U+FFFD when it is no whole character.
char32_t DecodeCharacter(std::string_view bytes, int charset)
{
    const std::u16string wide = AnsiToWide(bytes, charset);
    return wide.size() == 1 ? wide[0] : ReplacementCharacter;
}

bool IsSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Characters that an XML document may carry as a reference, control characters apart.
bool IsDocumentCharacter(char32_t c)
{
    return c >= 32 && !IsSurrogate(c) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

bool IsDoubleByteCharset(int charset)
{
    const int codePage = CharsetToCodePage(charset);
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

std::string PlainChar(unsigned char character, bool keepSmartPunctuation)
{
    if (character == '<')
        return "<<";
    if (character < 32)
        return {};
    if (!keepSmartPunctuation) {
        switch (character) {
        case 145:
        case 146:
            return "'";
        case 147:
        case 148:
            return "\"";
        case 150:
        case 151:
            return "-";
        default:
            break;
        }
    }
    return std::string(1, static_cast<char>(character));
}

bool IsRtfLineChar(unsigned char character)
{
    return character < 32;
}

// The position just after the brace that closes the group whose body starts at position start,
// or the end of the text for a group that is never closed.
size_t FindGroupClose(const std::string &text, size_t start)
{
    const size_t close = FindRtfGroupEnd(text, start);
    return close == std::string::npos ? text.size() : close + 1;
}

// Removes the first occurrence of the marker together with the rest of the group it opens.
void RemoveRtfGroup(std::string &text, const std::string &marker)
{
    const size_t found = text.find(marker);
    if (found == std::string::npos)
        return;
    const size_t end = FindGroupClose(text, found + marker.size());
    text.erase(found, end - found);
}

int HexDigitValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return 0;
}

bool EndsControlWord(char c)
{
    return c == '\n' || c == '\r' || c == ' ' || (c >= '0' && c <= '9') || c == ';' || c == '\\' ||
           c == '{' || c == '}';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsParameterChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

bool IsGroupPunctuation(char c)
{
    return c == ';' || c == '{' || c == '}';
}

bool EndsTextRun(unsigned char c)
{
    return c < 32 || c == '<' || c == '>' || c == '\\' || c == '{' || c == '}';
}

enum TStyleState
{
    ssOff,
    ssRequested,
    ssOpen,
    ssClosing
};
enum TStyle
{
    stBold,
    stItalic,
    stUnderline,
    stSub,
    stSuper,
    StyleCount
};

constexpr std::array<const char *, StyleCount> StyleTags = {"b", "i", "u", "sub", "sup"};

// One conversion: the scan over the rich text with its style state. Styles are not saved per
// group. Styles that open together open in the order b, i, u, sub, sup; a style always closes in
// the reverse order of opening, so that when one ends inside another the inner ones close with
// it and open again, and the tags nest as HTML needs them to.
class TRtfHtmlConverter
{
public:
    TRtfHtmlConverter(std::string rtf, bool htmlMode, bool keepHigh, int charset)
        : Text(std::move(rtf)), HtmlMode(htmlMode), Charset(charset),
          Entities(htmlMode && !keepHigh), DoubleByte(IsDoubleByteCharset(charset)),
          NoLineBreaks(RtfNoLineBreaks.IsSet()),
          KeepSmartPunctuation(RtfKeepSmartPunctuation.IsSet())
    {
        Styles.fill(ssOff);
    }

    std::string Run()
    {
        for (const char *marker :
             {"{\\fonttbl", "{\\info", "\\horzdoc{", "{\\*\\lchars", "{\\*\\fchars"})
            RemoveRtfGroup(Text, marker);
        ScanText();
        CloseAllAtEnd();
        FlushPending();
        return std::move(Result);
    }

private:
    void ScanText()
    {
        while (Pos < Text.size()) {
            if (FallbackLeft > 0 && SkipFallbackUnit())
                continue;
            const unsigned char c = static_cast<unsigned char>(Text[Pos++]);
            if (c == '\\')
                ReadControl();
            else if (c == '{')
                OpenGroup();
            else if (c == '}')
                CloseGroup();
            else if (!IsRtfLineChar(c)) {
                EmitChar(c);
                AppendTextRun();
            }
        }
    }

    // The characters after an emitted one that need no tag handling go straight to the result.
    void AppendTextRun()
    {
        while (Pos < Text.size() && !EndsTextRun(static_cast<unsigned char>(Text[Pos])))
            AppendChar(static_cast<unsigned char>(Text[Pos++]));
    }

    // The number of fallback characters after a Unicode escape is kept per group.
    void OpenGroup()
    {
        ++Depth;
        OuterFallbackSizes.push_back(FallbackSize);
    }

    void CloseGroup()
    {
        --Depth;
        if (!OuterFallbackSizes.empty()) {
            FallbackSize = OuterFallbackSizes.back();
            OuterFallbackSizes.pop_back();
        }
    }

    // Skips one unit of the fallback text that follows a Unicode escape: a character, a \'hh
    // escape, an escaped symbol or a control word. A group brace ends the fallback early; line
    // breaks of the rich text itself do not count. False when nothing was skipped.
    bool SkipFallbackUnit()
    {
        const char c = Text[Pos];
        if (c == '{' || c == '}') {
            FallbackLeft = 0;
            return false;
        }
        ++Pos;
        if (c == '\r' || c == '\n')
            return true;
        --FallbackLeft;
        if (c != '\\' || Pos >= Text.size())
            return true;
        const char next = Text[Pos];
        if (next == '\'')
            Pos = std::min(Text.size(), Pos + 3);
        else if (!IsAsciiLetter(next))
            ++Pos;
        else
            SkipControlWordBody();
        return true;
    }

    void SkipControlWordBody()
    {
        while (Pos < Text.size() && IsAsciiLetter(Text[Pos]))
            ++Pos;
        if (Pos < Text.size() && Text[Pos] == '-')
            ++Pos;
        while (Pos < Text.size() && IsDigit(Text[Pos]))
            ++Pos;
        if (Pos < Text.size() && Text[Pos] == ' ')
            ++Pos;
    }

    // Reads what follows a backslash.
    void ReadControl()
    {
        if (Pos >= Text.size())
            return;
        const char c = Text[Pos];
        if (c == '\'') {
            ReadHexEscape();
        } else if (c == '*') {
            Pos = FindGroupClose(Text, Pos + 1);
            CloseGroup();
        } else if (c == '\\' || c == '{' || c == '}') {
            ++Pos;
            EmitChar(static_cast<unsigned char>(c));
        } else {
            ReadControlWord();
        }
    }

    // \'hh: a missing or non-hexadecimal digit counts as 0.
    void ReadHexEscape()
    {
        ++Pos;
        int code = 0;
        for (int digit = 0; digit < 2; ++digit) {
            code *= 16;
            if (Pos < Text.size())
                code += HexDigitValue(Text[Pos++]);
        }
        EmitChar(static_cast<unsigned char>(code));
    }

    void ReadControlWord()
    {
        const size_t wordStart = Pos;
        while (Pos < Text.size() && !EndsControlWord(Text[Pos]))
            ++Pos;
        const std::string word = "\\" + Text.substr(wordStart, Pos - wordStart);
        if (word == "\\u" || word == "\\u-" || word == "\\uc") {
            ReadUnicodeControl(word);
            return;
        }
        const size_t parameterStart = Pos;
        while (Pos < Text.size() && IsParameterChar(Text[Pos]))
            ++Pos;
        const std::string parameter = Text.substr(parameterStart, Pos - parameterStart);
        if (Pos < Text.size() && Text[Pos] == ' ')
            ++Pos;
        while (Pos < Text.size() && IsGroupPunctuation(Text[Pos]))
            ++Pos;
        ApplyControlWord(word, parameter);
    }

    // \uN (N a signed 16-bit number, so \u-N for the upper half) and \ucN: their parameter is
    // digits only, and only the blank that ends it is theirs, since the fallback text follows.
    void ReadUnicodeControl(const std::string &word)
    {
        constexpr long Limit = 1000000;
        long value = 0;
        const size_t digitsStart = Pos;
        while (Pos < Text.size() && IsDigit(Text[Pos]))
            value = std::min(Limit, value * 10 + (Text[Pos++] - '0'));
        const bool hasParameter = Pos > digitsStart;
        if (Pos < Text.size() && Text[Pos] == ' ')
            ++Pos;
        if (!hasParameter)
            return;
        if (word == "\\uc") {
            FallbackSize = static_cast<int>(value);
            return;
        }
        const long code = word == "\\u-" ? 65536 - value : value;
        const char32_t character =
            code >= 0 && code <= 0xFFFF ? static_cast<char32_t>(code) : ReplacementCharacter;
        FallbackLeft = EmitUnicode(character) ? FallbackSize : 0;
    }

    void ApplyControlWord(const std::string &word, const std::string &parameter)
    {
        if (word == "\\par") {
            Reopen = false;
            if (HtmlMode && !NoLineBreaks)
                EmitChar('\r');
        } else if (word == "\\line") {
            // A line break inside the paragraph: where paragraph ends give no line break, it still
            // parts the words on either side.
            EmitChar(HtmlMode && !NoLineBreaks ? '\r' : ' ');
        } else if (word == "\\plain") {
            for (TStyleState &state : Styles) {
                if (state == ssOpen)
                    state = ssClosing;
            }
            CloseMarkedStyles();
        } else if (word == "\\tab") {
            EmitChar(' ');
        } else if (EmitTypographic(word)) {
        } else if (word == "\\b") {
            SwitchStyle(stBold, parameter != "0");
        } else if (word == "\\i") {
            SwitchStyle(stItalic, parameter != "0");
        } else if (word == "\\ul") {
            SwitchStyle(stUnderline, parameter != "0");
        } else if (word == "\\ulnone") {
            SwitchStyle(stUnderline, false);
        } else if (word == "\\sub") {
            RequestStyle(stSub);
        } else if (word == "\\super") {
            RequestStyle(stSuper);
        } else if (word == "\\nosupersub") {
            for (const TStyle style : {stSub, stSuper}) {
                if (Styles[style] == ssOpen)
                    Styles[style] = ssClosing;
            }
            CloseMarkedStyles();
        } else if (word == "\\deflang") {
            // A new document starts: what the text before it left open is closed first.
            for (TStyleState &state : Styles)
                state = state == ssOpen ? ssClosing : ssOff;
            CloseMarkedStyles();
            Reopen = false;
            TagsPending = true;
        }
    }

    // The typographic quotes and dashes: their code in the Western character set, which tag
    // mode and the kept 8-bit text carry, and the character itself for an entity.
    bool EmitTypographic(const std::string &word)
    {
        struct TTypographic
        {
            const char *Word;
            unsigned char Code;
            char32_t Character;
        };
        static const TTypographic typographic[] = {
            {"\\endash", 150, 0x2013}, {"\\emdash", 151, 0x2014},    {"\\lquote", 145, 0x2018},
            {"\\rquote", 146, 0x2019}, {"\\ldblquote", 147, 0x201C}, {"\\rdblquote", 148, 0x201D},
        };
        for (const TTypographic &t : typographic) {
            if (word != t.Word)
                continue;
            if (Entities)
                EmitUnicode(t.Character);
            else
                EmitChar(t.Code);
            return true;
        }
        return false;
    }

    void SwitchStyle(TStyle style, bool on)
    {
        if (on) {
            RequestStyle(style);
            return;
        }
        if (Styles[style] == ssOpen) {
            Styles[style] = ssClosing;
            CloseMarkedStyles();
        } else if (Styles[style] == ssRequested) {
            Styles[style] = ssOff;
        }
        TagsPending = true;
    }

    void RequestStyle(TStyle style)
    {
        if (Styles[style] == ssOff)
            Styles[style] = ssRequested;
        TagsPending = true;
    }

    void OpenStyle(TStyle style)
    {
        FlushPending();
        Result += std::string("<") + StyleTags[style] + ">";
        Styles[style] = ssOpen;
        OpenOrder.push_back(style);
    }

    // Closes the styles from the index in the opening order on, innermost first; those marked
    // closing become off.
    void CloseStylesFrom(size_t index)
    {
        FlushPending();
        while (OpenOrder.size() > index) {
            const TStyle style = OpenOrder.back();
            OpenOrder.pop_back();
            Result += std::string("</") + StyleTags[style] + ">";
            if (Styles[style] == ssClosing)
                Styles[style] = ssOff;
        }
    }

    // Closes the styles marked closing; the styles opened after them close first and open again.
    void CloseMarkedStyles()
    {
        const auto first = std::find_if(OpenOrder.begin(), OpenOrder.end(),
                                        [this](TStyle s) { return Styles[s] == ssClosing; });
        if (first == OpenOrder.end())
            return;
        const std::vector<TStyle> inner(first, OpenOrder.end());
        CloseStylesFrom(static_cast<size_t>(first - OpenOrder.begin()));
        for (const TStyle style : inner) {
            if (Styles[style] == ssOpen)
                OpenStyle(style);
        }
    }

    void EmitChar(unsigned char character)
    {
        PrepareEmit();
        AppendChar(character);
    }

    // Emits a character given by its code point. False when it cannot be written here (not in
    // the character set of 8-bit output, or no character at all), so that the fallback text
    // of its escape stands for it instead.
    bool EmitUnicode(char32_t character)
    {
        if (character < 128) {
            EmitChar(static_cast<unsigned char>(character));
            return true;
        }
        if (Entities)
            return EmitUnicodeEntity(character);
        if (IsSurrogate(character))
            return false;
        const std::u16string wide(1, static_cast<char16_t>(character));
        if (!CanEncodeInCharset(wide, Charset))
            return false;
        for (const char byte : WideToAnsi(wide, Charset))
            EmitChar(static_cast<unsigned char>(byte));
        return true;
    }

    // A pair of surrogate escapes makes one character; a surrogate alone is no character.
    bool EmitUnicodeEntity(char32_t character)
    {
        if (character >= 0xD800 && character <= 0xDBFF) {
            FlushPending();
            HighSurrogate = character;
            return true;
        }
        if (character >= 0xDC00 && character <= 0xDFFF && HighSurrogate != 0) {
            character = 0x10000 + ((HighSurrogate - 0xD800) << 10) + (character - 0xDC00);
            HighSurrogate = 0;
        }
        PrepareEmit();
        FlushPending();
        Result +=
            CodePointEntity(IsDocumentCharacter(character) ? character : ReplacementCharacter);
        return true;
    }

    void PrepareEmit()
    {
        if (!Reopen)
            ReopenStyles();
        if (TagsPending)
            EmitPendingTags();
    }

    // At a paragraph start every open style is closed and opened again.
    void ReopenStyles()
    {
        const std::vector<TStyle> open = OpenOrder;
        CloseStylesFrom(0);
        for (const TStyle style : open) {
            if (Styles[style] == ssOpen)
                OpenStyle(style);
        }
        Reopen = true;
    }

    void EmitPendingTags()
    {
        CloseMarkedStyles();
        for (size_t style = 0; style < StyleCount; ++style) {
            if (Styles[style] == ssRequested)
                OpenStyle(static_cast<TStyle>(style));
        }
        TagsPending = false;
    }

    void AppendChar(unsigned char character)
    {
        if (character == '\r') {
            FlushPending();
            if (!NoLineBreaks)
                Result += "\r\n";
        } else if (Entities) {
            AppendEntityChar(character);
        } else if (HtmlMode) {
            Result += HtmlCharEntity(character, true);
        } else {
            Result += PlainChar(character, KeepSmartPunctuation);
        }
    }

    // An 8-bit character as an entity of the character it is in the text's character set. In
    // a double-byte set a lead byte waits for its trail byte.
    void AppendEntityChar(unsigned char character)
    {
        if (HighSurrogate != 0)
            FlushPending();
        if (LeadByte != 0) {
            const char pair[] = {static_cast<char>(LeadByte), static_cast<char>(character)};
            LeadByte = 0;
            if (CharLengthInCodePage({pair, 2}, 0, CharsetToCodePage(Charset)) == 2) {
                Result += CodePointEntity(DecodeCharacter({pair, 2}, Charset));
                return;
            }
            Result += CodePointEntity(ReplacementCharacter);
        }
        const char single = static_cast<char>(character);
        if (DoubleByte && character >= 128 &&
            DecodeCharacter({&single, 1}, Charset) == ReplacementCharacter) {
            LeadByte = character;
            return;
        }
        Result += HtmlCharEntity(character, false, Charset);
    }

    // A lead byte without its trail byte, or a first surrogate without its second, is written
    // as the replacement character before anything else.
    void FlushPending()
    {
        if (LeadByte == 0 && HighSurrogate == 0)
            return;
        LeadByte = 0;
        HighSurrogate = 0;
        Result += CodePointEntity(ReplacementCharacter);
    }

    void CloseAllAtEnd()
    {
        for (TStyleState &state : Styles) {
            if (state == ssOpen)
                state = ssClosing;
        }
        CloseMarkedStyles();
    }

    std::string Text;
    const bool HtmlMode;
    const int Charset;
    // HTML mode without the keep-high flag: characters above the ASCII range become entities.
    const bool Entities;
    const bool DoubleByte;
    const bool NoLineBreaks;
    const bool KeepSmartPunctuation;
    std::string Result;
    size_t Pos = 0;
    std::array<TStyleState, StyleCount> Styles;
    std::vector<TStyle> OpenOrder;
    bool TagsPending = true;
    bool Reopen = false;
    int Depth = 0;
    int FallbackSize = 1;
    int FallbackLeft = 0;
    std::vector<int> OuterFallbackSizes;
    unsigned char LeadByte = 0;
    char32_t HighSurrogate = 0;
};

void ReplaceAll(std::string &text, const std::string &from, const std::string &to)
{
    std::string result;
    size_t start = 0;
    for (size_t found = text.find(from); found != std::string::npos;
         found = text.find(from, start)) {
        result.append(text, start, found - start);
        result += to;
        start = found + from.size();
    }
    result.append(text, start);
    text = std::move(result);
}

} // namespace

std::string RtfToHtml(const std::string &rtf, bool htmlMode, bool keepHigh, int charset)
{
    if (rtf.empty())
        return {};
    return TRtfHtmlConverter(rtf, htmlMode, keepHigh, charset).Run();
}

std::string RtfToHtmlCallback(const std::string &rtf, bool keepHigh, int charset)
{
    return RtfToHtml(rtf, true, keepHigh, charset);
}

std::string DecodeHtmlEntities(const std::string &text)
{
    std::string result = text;
    ReplaceAll(result, "&gt;", ">");
    ReplaceAll(result, "&lt;", "<");
    ReplaceAll(result, "&quot;", "\"");
    ReplaceAll(result, "&amp;", "&");
    return result;
}

namespace {

// The character an entity's name (between "&" and ";") stands for, or none.
std::optional<char32_t> entityCharacter(std::string_view name)
{
    static const std::pair<std::string_view, char32_t> named[] = {
        {"gt", '>'},     {"lt", '<'},    {"quot", '"'},    {"amp", '&'},
        {"iexcl", 0xA1}, {"copy", 0xA9}, {"iquest", 0xBF},
    };
    for (const auto &[entity, character] : named)
        if (name == entity)
            return character;
    if (name.size() < 2 || name[0] != '#')
        return std::nullopt;
    uint32_t code = 0;
    const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), code);
    if (error != std::errc() || end != name.data() + name.size() || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return code;
}

void appendCharacter(std::u16string &text, char32_t character)
{
    if (character < 0x10000) {
        text += static_cast<char16_t>(character);
        return;
    }
    character -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (character >> 10));
    text += static_cast<char16_t>(0xDC00 + (character & 0x3FF));
}

} // namespace

std::u16string DecodeHtmlText(std::string_view text)
{
    std::u16string decoded;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text[at] == '&' ? text.find(';', at) : std::string_view::npos;
        const std::optional<char32_t> character =
            end == std::string_view::npos ? std::nullopt
                                          : entityCharacter(text.substr(at + 1, end - at - 1));
        if (character) {
            appendCharacter(decoded, *character);
            at = end + 1;
        } else {
            decoded += static_cast<char16_t>(static_cast<unsigned char>(text[at++]));
        }
    }
    return decoded;
}

std::string HtmlCharEntity(unsigned char character, bool keepHigh, int charset)
{
    if (character < 32)
        return {};
    switch (character) {
    case '"':
        return Entity("quot");
    case '&':
        return Entity("amp");
    case '<':
        return Entity("lt");
    case '>':
        return Entity("gt");
    default:
        break;
    }
    if (character >= 123 && !keepHigh) {
        const char byte = static_cast<char>(character);
        return CodePointEntity(DecodeCharacter({&byte, 1}, charset));
    }
    return std::string(1, static_cast<char>(character));
}

std::string RtfPlainChar(unsigned char character)
{
    return PlainChar(character, RtfKeepSmartPunctuation.IsSet());
}

std::u16string WideCharEntity(char16_t character)
{
    if (character < 32)
        return {};
    switch (character) {
    case u'"':
        return u"&quot;";
    case u'&':
        return u"&amp;";
    case u'<':
        return u"&lt;";
    case u'>':
        return u"&gt;";
    default:
        return std::u16string(1, character);
    }
}

std::u16string WideTextToHtml(const std::u16string &text)
{
    std::u16string result;
    for (const char16_t character : ReplaceLineBreaks(text, u"\r"))
        result += character == u'\r' ? std::u16string(u"<br />\r\n") : WideCharEntity(character);
    return result;
}

std::string HtmlFontFamilies(const std::string &fontName)
{
    if (fontName == "Arial")
        return fontName + ",Helvetica,Sans Serif";
    if (fontName == "Times New Roman")
        return fontName + ",Times";
    if (fontName == "Book Antiqua")
        return fontName + ",Palatino";
    return fontName;
}

int HtmlFontSize(int points)
{
    if (points >= 1 && points <= 5)
        return 1;
    if (points >= 6 && points <= 9)
        return 2;
    if (points == 10 || points == 11)
        return 3;
    if (points == 12 || points == 13)
        return 4;
    if (points == 14 || points == 15)
        return 5;
    return 6;
}

std::string HtmlFontTag(const std::string &fontName, int size)
{
    // Face names come from puzzle files: a quote or angle bracket in one must not end the
    // attribute or the tag early.
    std::string faces;
    for (const char c : HtmlFontFamilies(fontName))
        faces += HtmlCharEntity(static_cast<unsigned char>(c), true);
    const long long htmlSize = size < 0 ? -static_cast<long long>(size) : HtmlFontSize(size);
    return "<font face=\"" + faces + "\" size=\"" + std::to_string(htmlSize) + "\">";
}
