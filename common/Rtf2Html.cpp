#include "common/Rtf2Html.h"

#include "common/RtfReader.h"

#include <array>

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
// group, and tags always follow the fixed order b, i, u, sub, sup.
class TRtfHtmlConverter
{
public:
    TRtfHtmlConverter(std::string rtf, bool htmlMode, bool keepHigh)
        : Text(std::move(rtf)), HtmlMode(htmlMode), KeepHigh(keepHigh),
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
        return std::move(Result);
    }

private:
    void ScanText()
    {
        while (Pos < Text.size()) {
            const unsigned char c = static_cast<unsigned char>(Text[Pos++]);
            if (c == '\\')
                ReadControl();
            else if (c == '{')
                ++Depth;
            else if (c == '}')
                --Depth;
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
            --Depth;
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

    void ApplyControlWord(const std::string &word, const std::string &parameter)
    {
        if (word == "\\par") {
            Reopen = false;
            if (HtmlMode && !NoLineBreaks)
                EmitChar('\r');
        } else if (word == "\\plain") {
            for (TStyleState &state : Styles) {
                if (state == ssOpen)
                    state = ssClosing;
            }
            EmitClosingTags();
        } else if (word == "\\tab") {
            EmitChar(' ');
        } else if (word == "\\endash") {
            EmitChar(150);
        } else if (word == "\\emdash") {
            EmitChar(151);
        } else if (word == "\\lquote") {
            EmitChar(145);
        } else if (word == "\\rquote") {
            EmitChar(146);
        } else if (word == "\\ldblquote") {
            EmitChar(147);
        } else if (word == "\\rdblquote") {
            EmitChar(148);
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
            EmitClosingTags();
        } else if (word == "\\deflang") {
            Styles.fill(ssOff);
            Reopen = false;
            TagsPending = true;
        }
    }

    void SwitchStyle(TStyle style, bool on)
    {
        if (on) {
            RequestStyle(style);
            return;
        }
        if (Styles[style] == ssOpen) {
            Styles[style] = ssClosing;
            EmitClosingTags();
        }
        TagsPending = true;
    }

    void RequestStyle(TStyle style)
    {
        if (Styles[style] == ssOff)
            Styles[style] = ssRequested;
        TagsPending = true;
    }

    void EmitClosingTags()
    {
        for (size_t style = 0; style < StyleCount; ++style) {
            if (Styles[style] == ssClosing) {
                Result += ClosingTag(style);
                Styles[style] = ssOff;
            }
        }
    }

    void EmitChar(unsigned char character)
    {
        if (!Reopen)
            ReopenStyles();
        if (TagsPending)
            EmitPendingTags();
        AppendChar(character);
    }

    // At a paragraph start every open style is closed and opened again.
    void ReopenStyles()
    {
        for (size_t style = 0; style < StyleCount; ++style) {
            if (Styles[style] == ssOpen || Styles[style] == ssClosing) {
                Result += ClosingTag(style);
                if (Styles[style] == ssClosing)
                    Styles[style] = ssOff;
            }
        }
        for (size_t style = 0; style < StyleCount; ++style) {
            if (Styles[style] == ssOpen)
                Result += OpeningTag(style);
        }
        Reopen = true;
    }

    void EmitPendingTags()
    {
        for (size_t style = 0; style < StyleCount; ++style) {
            if (Styles[style] == ssRequested) {
                Result += OpeningTag(style);
                Styles[style] = ssOpen;
            } else if (Styles[style] == ssClosing) {
                Result += ClosingTag(style);
                Styles[style] = ssOff;
            }
        }
        TagsPending = false;
    }

    void AppendChar(unsigned char character)
    {
        if (character == '\r') {
            if (!NoLineBreaks)
                Result += "\r\n";
        } else if (HtmlMode) {
            Result += HtmlCharEntity(character, KeepHigh);
        } else {
            Result += PlainChar(character, KeepSmartPunctuation);
        }
    }

    void CloseAllAtEnd()
    {
        bool anyClosing = false;
        for (TStyleState &state : Styles) {
            if (state == ssOpen)
                state = ssClosing;
            anyClosing = anyClosing || state == ssClosing;
        }
        if (anyClosing)
            EmitClosingTags();
    }

    static std::string OpeningTag(size_t style)
    {
        return std::string("<") + StyleTags[style] + ">";
    }
    static std::string ClosingTag(size_t style)
    {
        return std::string("</") + StyleTags[style] + ">";
    }

    std::string Text;
    const bool HtmlMode;
    const bool KeepHigh;
    const bool NoLineBreaks;
    const bool KeepSmartPunctuation;
    std::string Result;
    size_t Pos = 0;
    std::array<TStyleState, StyleCount> Styles;
    bool TagsPending = true;
    bool Reopen = false;
    int Depth = 0;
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

std::string RtfToHtml(const std::string &rtf, bool htmlMode, bool keepHigh)
{
    if (rtf.empty())
        return {};
    return TRtfHtmlConverter(rtf, htmlMode, keepHigh).Run();
}

std::string RtfToHtmlCallback(const std::string &rtf, bool keepHigh)
{
    return RtfToHtml(rtf, true, keepHigh);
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

std::string HtmlCharEntity(unsigned char character, bool keepHigh)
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
        switch (character) {
        case 161:
            return Entity("iexcl");
        case 169:
            return Entity("copy");
        case 191:
            return Entity("iquest");
        default:
            return Entity("#" + std::to_string(character));
        }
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
    for (const char16_t character : text) {
        if (character == u'\n')
            continue;
        if (character == u'\r')
            result += u"<br />\r\n";
        else
            result += WideCharEntity(character);
    }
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
