/*
 * Turns rich text into a TRichDocument in one forward pass, without building a tree. The reader
 * takes one token at a time; braces push and pop a stack of group states, and the destination of
 * the top state decides whether a byte or control word becomes document text, a font table entry,
 * a colour or nothing. Text bytes are held back and decoded together once a brace, a control word
 * or the end of the text follows, so the held bytes must be flushed before the format or
 * destination changes. The free functions at the end wrap the reader, find the end of a group, and
 * put a header with a font table before clue markup.
 */
#include "common/RtfReader.h"

#include "common/Charsets.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>

namespace {

// Control words longer than this are not in the RTF vocabulary; the rest of the letters is read
// and dropped.
constexpr size_t MaxControlWordLength = 32;
// Digits after the first ten cannot change a parameter that is clamped to 32 bits anyway.
constexpr int MaxParameterDigits = 10;
constexpr int MaxHalfPoints = 32767;

// Where the content of a group goes. Nested groups inherit it with the rest of the state, and the
// closing brace brings the parent's back.
enum class TDestination
{
    Text,
    FontTable,
    ColorTable,
    Skip
};

// Destinations whose text is not part of the document even without the \* mark, each between
// blanks.
constexpr std::string_view SkippedDestinations =
    " author buptim colorschememapping comment creatim datastore doccomm fldinst filetbl footer"
    " footerf footerl footerr footnote generator header headerf headerl headerr info keywords"
    " latentstyles listoverridetable listtable object pict revtbl rsidtbl stylesheet themedata ";

// Character sets whose code pages \ansicpg may name.
constexpr int KnownCharsets[] = {0, 128, 129, 134, 136, 161, 162, 163, 177, 186, 204, 222, 238};

// Plain range tests keep bytes above 127 out, whether char is signed or not.
bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives -1 for a character that is no hexadecimal digit, which ReadHexByte uses to reject the
// escape.
int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Searches backwards through CharsetToCodePage; a code page that none of the known sets maps to
// gives 1.
int CharsetOfCodePage(int codePage)
{
    for (const int charset : KnownCharsets) {
        if (CharsetToCodePage(charset) == codePage)
            return charset;
    }
    return 1;
}

// Characters below 32 other than the tab have no place in a paragraph's text: line and paragraph
// breaks are control words.
std::u16string WithoutControlChars(std::u16string text)
{
    std::erase_if(text, [](char16_t unit) { return unit < 32 && unit != u'\t'; });
    return text;
}

// The formatting and destination of one group; a group starts with a copy of its parent's.
struct TGroupState
{
    // Its FontIndex is not kept up to date here; CurrentFormat fills it in from FontNumber.
    TRichCharFormat Format;
    // The RTF number of the group's font; -1 until \f names one, which means the default font.
    int FontNumber = -1;
    TDestination Destination = TDestination::Text;
    int UnicodeSkip = 1;
};

// The font table entry being read.
struct TFontEntry
{
    int Number = 0;
    TRichFont Font;
    // The name as raw bytes; it can be decoded only when the entry ends and its character set is
    // known.
    std::string NameBytes;
};

// Reads one text once: Read moves the document out, so a reader is not to be used again.
class TRtfReader
{
public:
    // The bottom state stands for the text outside all braces. CloseGroup does not pop it, so
    // State() has a group to return even when braces do not match.
    explicit TRtfReader(const std::string &rtf) : Text(rtf) { Groups.push_back(TGroupState()); }

    TRichDocument Read()
    {
        while (Pos < Text.size())
            ReadToken();
        // Must come before FinishDocument: text still held back clears EndedWithParagraphMark and
        // fills the last paragraph.
        FlushBytes();
        FinishDocument();
        return std::move(Document);
    }

private:
    TGroupState &State() { return Groups.back(); }

    // Takes at least one character on each call, so the loop in Read comes to an end with broken
    // input too.
    void ReadToken()
    {
        const char c = Text[Pos++];
        switch (c) {
        case '{':
            OpenGroup();
            break;
        case '}':
            CloseGroup();
            break;
        case '\\':
            ReadBackslash();
            break;
        // Bare line breaks only wrap the source. They neither count as fallback characters nor
        // flush, so a double-byte character split by one is still decoded whole.
        case '\r':
        case '\n':
            break;
        case '\t':
            if (!SkipFallback())
                HandleTextWord("tab");
            break;
        default:
            // Without the cast, bytes from 128 up would be negative where char is signed and would
            // be dropped as control characters.
            if (static_cast<unsigned char>(c) >= 32 && !SkipFallback())
                HandleByte(static_cast<uint8_t>(c), false);
            break;
        }
    }

    // Inside a skipped destination nested groups are only counted, so they cost nothing.
    void OpenGroup()
    {
        FallbackLeft = 0;
        FlushBytes();
        // For "{\*\x{a}{b}}" the depth goes 1, 0, 1, 0, and the last brace, met at depth 0, pops
        // the skipped group itself.
        if (State().Destination == TDestination::Skip) {
            ++SkippedDepth;
            return;
        }
        // The bottom state counts towards the limit; groups inside a skipped destination do not.
        if (Groups.size() >= MaxRtfGroupDepth)
            throw ERtfError("The rich text is nested too deeply to be read.");
        Groups.push_back(State());
    }

    void CloseGroup()
    {
        FallbackLeft = 0;
        FlushBytes();
        if (SkippedDepth > 0) {
            --SkippedDepth;
            return;
        }
        // An entry whose name lacks the closing ";" is completed by the brace instead.
        if (State().Destination == TDestination::FontTable && PendingFont)
            FinishFont();
        // A closing brace without its opening one is ignored.
        if (Groups.size() > 1)
            Groups.pop_back();
    }

    void ReadBackslash()
    {
        if (Pos >= Text.size())
            return;
        const char c = Text[Pos];
        // The letter is left unread, because ReadControlWord takes the word from Pos.
        if (IsAsciiLetter(c)) {
            ReadControlWord();
            return;
        }
        ++Pos;
        if (c == '\'') {
            ReadHexByte();
            return;
        }
        // An escaped symbol counts as one fallback character. ReadHexByte makes this check itself,
        // after its two digits, so that they are dropped with the escape.
        if (SkipFallback())
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            HandleByte(static_cast<uint8_t>(c), true);
            break;
        case '*':
            // The rest of the group is skipped whatever word follows, even one the reader knows.
            FlushBytes();
            State().Destination = TDestination::Skip;
            break;
        case '~':
            AppendWide(u"\x00a0");
            break;
        // A backslash before a line break means \par. With CR LF the CR gives the paragraph and
        // ReadToken then drops the LF, so only one paragraph ends.
        case '\r':
        case '\n':
            HandleTextWord("par");
            break;
        default:
            break;
        }
    }

    // \'hh; an escape without two hexadecimal digits stands for nothing.
    void ReadHexByte()
    {
        // For \'e9 the digits are 14 and 9, giving byte 14 * 16 + 9 = 233. If a digit is missing,
        // Pos stays after the quote and the characters there are read as ordinary text.
        const int high = Pos < Text.size() ? HexValue(Text[Pos]) : -1;
        const int low = Pos + 1 < Text.size() ? HexValue(Text[Pos + 1]) : -1;
        if (high < 0 || low < 0)
            return;
        Pos += 2;
        if (!SkipFallback())
            HandleByte(static_cast<uint8_t>(high * 16 + low), true);
    }

    void ReadControlWord()
    {
        const size_t start = Pos;
        while (Pos < Text.size() && IsAsciiLetter(Text[Pos]))
            ++Pos;
        const std::string word = Text.substr(start, std::min(Pos - start, MaxControlWordLength));
        bool hasParameter = false;
        const int parameter = ReadParameter(hasParameter);
        // One blank after a control word belongs to the word; a second one is text.
        if (Pos < Text.size() && Text[Pos] == ' ')
            ++Pos;
        if (SkipFallback())
            return;
        HandleControlWord(word, hasParameter, parameter);
    }

    // Reads the optional number after a control word; without digits it returns 0 and hasParameter
    // is false, so that \b and \b0 can be told apart.
    int ReadParameter(bool &hasParameter)
    {
        bool negative = false;
        // A minus sign counts only before a digit; otherwise it stays in the text as a hyphen.
        if (Pos + 1 < Text.size() && Text[Pos] == '-' && IsDigit(Text[Pos + 1])) {
            negative = true;
            ++Pos;
        }
        long long value = 0;
        int digits = 0;
        while (Pos < Text.size() && IsDigit(Text[Pos])) {
            if (digits++ < MaxParameterDigits)
                value = value * 10 + (Text[Pos] - '0');
            ++Pos;
        }
        hasParameter = digits > 0;
        value = std::min<long long>(negative ? -value : value, INT32_MAX);
        return static_cast<int>(std::max<long long>(value, INT32_MIN));
    }

    // After \uN the next N characters (bytes, escapes, control words) are the fallback for
    // readers without Unicode and are dropped. True when the token was such a character.
    bool SkipFallback()
    {
        if (FallbackLeft == 0)
            return false;
        --FallbackLeft;
        return true;
    }

    // Flushes first, since the word may change the format that the held bytes belong to. In
    // document text the handlers are tried in turn, each returning true when it has taken the
    // word; a word that none knows has no effect.
    void HandleControlWord(const std::string &word, bool hasParameter, int parameter)
    {
        FlushBytes();
        switch (State().Destination) {
        case TDestination::Skip:
            return;
        case TDestination::FontTable:
            HandleFontTableWord(word, hasParameter, parameter);
            return;
        case TDestination::ColorTable:
            HandleColorTableWord(word, parameter);
            return;
        case TDestination::Text:
            break;
        }
        if (StartsDestination(word))
            return;
        if (HandleDocumentWord(word, hasParameter, parameter))
            return;
        if (HandleFormatWord(word, hasParameter, parameter))
            return;
        if (word == "u")
            AppendUnicode(parameter);
        else
            HandleTextWord(word);
    }

    bool StartsDestination(const std::string &word)
    {
        if (word == "fonttbl")
            State().Destination = TDestination::FontTable;
        else if (word == "colortbl")
            State().Destination = TDestination::ColorTable;
        else if (SkippedDestinations.find(" " + word + " ") != std::string_view::npos)
            State().Destination = TDestination::Skip;
        else
            return false;
        return true;
    }

    bool HandleDocumentWord(const std::string &word, bool hasParameter, int parameter)
    {
        if (word == "deff")
            DefaultFontNumber = parameter;
        else if (word == "ansicpg" && hasParameter)
            DocumentCharset = CharsetOfCodePage(parameter);
        else if (word == "uc")
            State().UnicodeSkip = std::max(parameter, 0);
        else
            return false;
        return true;
    }

    bool HandleFormatWord(const std::string &word, bool hasParameter, int parameter)
    {
        TRichCharFormat &format = State().Format;
        const bool on = !hasParameter || parameter != 0;
        // A toggle word without a number switches on: \b and \b1 give bold, \b0 ends it.
        if (word == "b")
            format.Bold = on;
        else if (word == "i")
            format.Italic = on;
        else if (word == "ul")
            format.Underline = on;
        else if (word == "ulnone")
            format.Underline = false;
        else if (word == "strike")
            format.StrikeOut = on;
        else if (word == "sub")
            format.VerticalAlign = TRichVerticalAlign::Subscript;
        else if (word == "super")
            format.VerticalAlign = TRichVerticalAlign::Superscript;
        else if (word == "nosupersub")
            format.VerticalAlign = TRichVerticalAlign::Normal;
        else if (word == "f")
            State().FontNumber = parameter;
        else if (word == "fs")
            format.HalfPoints = hasParameter ? std::clamp(parameter, 0, MaxHalfPoints) : 24;
        else if (word == "cf")
            format.Color = ColorFromTable(parameter);
        else if (word == "plain") {
            // The font number lives outside the format, so it has to be reset separately to return
            // to the default font.
            format = TRichCharFormat();
            State().FontNumber = -1;
        } else
            return false;
        return true;
    }

    // Also called directly for a literal tab and for a backslash before a line break, which do not
    // pass through HandleControlWord; hence its own flush and destination check.
    void HandleTextWord(const std::string &word)
    {
        FlushBytes();
        if (State().Destination != TDestination::Text)
            return;
        if (word == "par") {
            // Opens the paragraph for the text that follows. After a final \par that paragraph
            // stays empty, and FinishDocument removes it.
            Document.Paragraphs.emplace_back();
            EndedWithParagraphMark = true;
            return;
        }
        static const std::map<std::string, std::u16string> Characters = {
            {"line", std::u16string(1, RichLineSeparator)},
            {"tab", u"\t"},
            {"lquote", u"\x2018"},
            {"rquote", u"\x2019"},
            {"ldblquote", u"\x201c"},
            {"rdblquote", u"\x201d"},
            {"endash", u"\x2013"},
            {"emdash", u"\x2014"},
        };
        const auto found = Characters.find(word);
        if (found != Characters.end())
            AppendWide(found->second);
    }

    // Negative values stand for the code units above 32767; anything outside 16 bits is no
    // character.
    void AppendUnicode(int parameter)
    {
        long long unit = parameter;
        if (unit < 0)
            unit += 65536;
        AppendWide(std::u16string(1, unit >= 0 && unit <= 0xFFFF ? static_cast<char16_t>(unit)
                                                                 : u'\xfffd'));
        // Set after the character is added; SkipFallback counts it down over the next tokens.
        FallbackLeft = State().UnicodeSkip;
    }

    // A new \f also completes an entry still open, so entries may stand in groups of their own or
    // follow one another directly.
    void HandleFontTableWord(const std::string &word, bool hasParameter, int parameter)
    {
        if (word == "f") {
            if (PendingFont)
                FinishFont();
            PendingFont = true;
            Font = TFontEntry();
            Font.Number = parameter;
        } else if (word == "fcharset" && hasParameter) {
            Font.Font.Charset = std::clamp(parameter, 0, 255);
        } else if (word == "fprq" && hasParameter) {
            Font.Font.Pitch = std::clamp(parameter, 0, 2);
        } else if (IsRtfFontFamily(word)) {
            Font.Font.Family = word;
        } else if (word == "fonttbl") {
            State().Destination = TDestination::FontTable;
        } else {
            StartsDestination(word);
        }
    }

    // Decodes the name with the entry's character set and stores the font. A number defined twice
    // replaces the font in its old place, so indexes already held by runs stay valid.
    void FinishFont()
    {
        std::u16string name = AnsiToWide(Font.NameBytes, Font.Font.Charset);
        while (!name.empty() && name.back() == u' ')
            name.pop_back();
        Font.Font.Name = name;
        const auto known = FontNumbers.find(Font.Number);
        if (known != FontNumbers.end()) {
            Document.Fonts[known->second] = Font.Font;
        } else {
            FontNumbers[Font.Number] = static_cast<int>(Document.Fonts.size());
            Document.Fonts.push_back(Font.Font);
        }
        PendingFont = false;
    }

    // Collects the parts of one colour until HandleByte meets its ";". ColorGiven tells an empty
    // entry, which becomes clDefault, from \red0\green0\blue0, which is black.
    void HandleColorTableWord(const std::string &word, int parameter)
    {
        const int component = std::clamp(parameter, 0, 255);
        if (word == "red")
            Red = component;
        else if (word == "green")
            Green = component;
        else if (word == "blue")
            Blue = component;
        else
            return;
        ColorGiven = true;
    }

    // Only colours read so far can be found, so a \cf before the colour table gives clDefault, as
    // does an index outside it.
    TColor ColorFromTable(int index) const
    {
        if (index < 0 || index >= static_cast<int>(Colors.size()))
            return clDefault;
        return Colors[index];
    }

    // An escaped byte is always text: only a literal ";" ends a table entry.
    void HandleByte(uint8_t byte, bool escaped)
    {
        const bool endsEntry = byte == ';' && !escaped;
        switch (State().Destination) {
        case TDestination::Text:
            // The format is taken at the first byte and holds for all bytes up to the next flush.
            if (PendingBytes.empty())
                PendingFormat = CurrentFormat();
            PendingBytes += static_cast<char>(byte);
            break;
        case TDestination::FontTable:
            if (endsEntry) {
                if (PendingFont)
                    FinishFont();
            } else if (PendingFont) {
                Font.NameBytes += static_cast<char>(byte);
            }
            break;
        case TDestination::ColorTable:
            if (endsEntry) {
                Colors.push_back(ColorGiven ? RGB(Red, Green, Blue) : clDefault);
                Red = Green = Blue = 0;
                ColorGiven = false;
            }
            break;
        case TDestination::Skip:
            break;
        }
    }

    // The run format of the current group, its font number resolved to the document's table.
    TRichCharFormat CurrentFormat() const
    {
        TRichCharFormat format = Groups.back().Format;
        // Resolved only when text arrives, because \deff usually stands before the font table it
        // refers to. A number not in the table gives index -1.
        const int number =
            Groups.back().FontNumber >= 0 ? Groups.back().FontNumber : DefaultFontNumber;
        const auto found = FontNumbers.find(number);
        format.FontIndex = found != FontNumbers.end() ? found->second : -1;
        return format;
    }

    // The character set of the run's font comes first; the document's own is used only when the
    // font is unknown.
    int CharsetOf(const TRichCharFormat &format) const
    {
        if (format.FontIndex >= 0)
            return Document.Fonts[format.FontIndex].Charset;
        return DocumentCharset;
    }

    // Bytes are decoded together, so that both bytes of a double-byte character meet.
    void FlushBytes()
    {
        // Returning early leaves EndedWithParagraphMark as it is, so closing braces after the last
        // \par do not clear it.
        if (PendingBytes.empty())
            return;
        Document.Paragraphs.back().Append(
            WithoutControlChars(AnsiToWide(PendingBytes, CharsetOf(PendingFormat))), PendingFormat);
        PendingBytes.clear();
        EndedWithParagraphMark = false;
    }

    // Adds characters that are already UTF-16. Held bytes go first to keep the text in order.
    void AppendWide(const std::u16string &text)
    {
        FlushBytes();
        if (State().Destination != TDestination::Text)
            return;
        Document.Paragraphs.back().Append(WithoutControlChars(text), CurrentFormat());
        EndedWithParagraphMark = false;
    }

    // A final \par ends its paragraph and does not start another: "a\par b\par" gives two
    // paragraphs, not three.
    void FinishDocument()
    {
        if (EndedWithParagraphMark && Document.Paragraphs.size() > 1 &&
            Document.Paragraphs.back().Runs.empty())
            Document.Paragraphs.pop_back();
    }

    // A reference, so the text must outlive the reader; ReadRtf does both within one expression.
    const std::string &Text;
    size_t Pos = 0;
    // Text is added to Paragraphs.back() from the start, so a new TRichDocument must already hold
    // one paragraph.
    TRichDocument Document;
    std::vector<TGroupState> Groups;
    // Open groups inside the skipped one; they have no entry in Groups.
    int SkippedDepth = 0;
    int FallbackLeft = 0;
    int DefaultFontNumber = 0;
    int DocumentCharset = 0;
    // From the number in the rich text to the index in Document.Fonts; the numbers may have gaps
    // or come in any order.
    std::map<int, int> FontNumbers;
    TFontEntry Font;
    bool PendingFont = false;
    std::vector<TColor> Colors;
    int Red = 0, Green = 0, Blue = 0;
    bool ColorGiven = false;
    std::string PendingBytes;
    // Meaningful only while PendingBytes is not empty.
    TRichCharFormat PendingFormat;
    bool EndedWithParagraphMark = false;
};

} // namespace

// Needs no \rtf header, and unbalanced braces are tolerated; nesting that reaches MaxRtfGroupDepth
// throws ERtfError.
TRichDocument ReadRtf(const std::string &rtf)
{
    return TRtfReader(rtf).Read();
}

// Expects position just after the opening brace, hence the starting level of 1. In "b{c}d}" from 0
// the inner pair goes to 2 and back, and the result is 5. Returns npos if the group is not closed.
size_t FindRtfGroupEnd(const std::string &text, size_t position)
{
    int level = 1;
    for (size_t pos = position; pos < text.size(); ++pos) {
        const char c = text[pos];
        // Steps over the character after a backslash, so \{ and \} do not count as braces.
        if (c == '\\')
            ++pos;
        else if (c == '{')
            ++level;
        else if (c == '}' && --level == 0)
            return pos;
    }
    return std::string::npos;
}

// Leaves the outer group open for the caller's text. Each list entry follows a backslash, so it
// must begin with a control word without its own: "froman Times;" as the first entry gives
// "{\f0\froman Times;}". Entry n is chosen by \fn, and the first is the default font.
std::string BuildRtfHeader(const std::vector<std::string> &fontList)
{
    std::string header = "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl";
    for (size_t n = 0; n < fontList.size(); ++n)
        header += "{\\f" + std::to_string(n) + "\\" + fontList[n] + "}";
    return header + "}";
}

// The header already opens the outer group, so the first character of the markup, its own opening
// brace, is dropped: "{\b Cat}" continues as "\b Cat}". Empty markup is passed on as it is, since
// substr(1) would throw on it.
TRichDocument ReadClueMarkup(const std::vector<std::string> &fontList, const std::string &markup)
{
    // "\emdash " and "\endash " of older clues read as the dashes themselves, in every character
    // set, so they need no rewriting into 8-bit escapes first.
    return ReadRtf(BuildRtfHeader(fontList) + (markup.empty() ? markup : markup.substr(1)));
}
