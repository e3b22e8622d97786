/*
 * Converts between the text of registry files and trees of RegKeyNode, in both directions. Reading
 * has two stages: the bytes are decoded to UTF-8 and walked line by line into a list of keys and
 * steps, and a separate call replays those steps on a tree, so a syntax error is thrown before a
 * tree is touched. Writing walks a tree depth first and prints the sections as it goes. String
 * values that cannot stand in quotes are written as UTF-16 hex data, and both directions share one
 * escape for undecodable bytes, so such bytes survive being written and read again.
 */
#include "platform/RegFile.h"

#include <cctype>
#include <cstdio>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace {

constexpr std::string_view Version5Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view Version4Header = "REGEDIT4";

// Undecodable bytes travel through UTF-16 as lone low surrogates U+DC80..U+DCFF, so that 8-bit
// text that is not UTF-8 comes back byte for byte.
constexpr UChar32 EscapedByteBase = 0xDC00;

// U8_APPEND_UNSAFE checks nothing, so c must be a code point that is not a surrogate;
// utf16LeToText sorts the surrogates out before it calls this.
void appendUtf8(std::string &out, UChar32 c)
{
    char encoded[U8_MAX_LENGTH];
    int32_t used = 0;
    U8_APPEND_UNSAFE(encoded, used, c);
    out.append(encoded, used);
}

void appendUtf16Le(std::string &out, uint16_t unit)
{
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

// Calls visit with each code point of UTF-8 text, and with -1 - byte for each byte that is not
// part of a well-formed sequence (surrogates included).
template <typename Visit> void forEachCodePoint(std::string_view text, Visit visit)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        // U8_NEXT may step over several bytes of an ill-formed sequence at once; the start is kept
        // so that they can be reported one by one.
        const int32_t start = offset;
        UChar32 c;
        U8_NEXT(bytes, offset, length, c);
        if (c >= 0 && !U_IS_SURROGATE(c)) {
            visit(c);
            continue;
        }
        // A bad byte goes out as a negative number so that it cannot be taken for a code point:
        // 0xE9 arrives as -234, and -1 - c gives 0xE9 back.
        for (int32_t i = start; i < offset; ++i)
            visit(-1 - static_cast<UChar32>(bytes[i]));
    }
}

std::string textToUtf16Le(std::string_view text)
{
    std::string out;
    // A byte of UTF-8 yields at most one UTF-16 unit; the two extra bytes leave room for the
    // terminator that writeValue appends.
    out.reserve(text.size() * 2 + 2);
    forEachCodePoint(text, [&](UChar32 c) {
        if (c < 0) {
            // Byte 0xE9, seen here as -234, becomes the lone unit 0xDCE9.
            appendUtf16Le(out, static_cast<uint16_t>(EscapedByteBase + (-1 - c)));
        } else if (c > 0xFFFF) {
            appendUtf16Le(out, U16_LEAD(c));
            appendUtf16Le(out, U16_TRAIL(c));
        } else {
            appendUtf16Le(out, static_cast<uint16_t>(c));
        }
    });
    return out;
}

// UTF-16LE to UTF-8, for a string value up to its first NUL; escaped bytes come back as they
// were.
std::string utf16LeToText(std::string_view bytes, bool isStringValue)
{
    std::string out;
    // An odd byte at the end is dropped. File text of odd length is refused earlier, but hex data
    // of a string value can end that way.
    const size_t units = bytes.size() / 2;
    auto unitAt = [&](size_t i) {
        return static_cast<uint16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                     static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    };
    for (size_t i = 0; i < units; ++i) {
        const uint16_t unit = unitAt(i);
        // File text is decoded past a NUL; only the data of a string value ends at its terminator.
        if (unit == 0 && isStringValue)
            break;
        // Pairs must be recognised before escaped bytes, because the second half of a pair can
        // fall in the escape range: U+1F480 is D83D DC80, and its DC80 is not an escaped byte.
        if (U16_IS_LEAD(unit) && i + 1 < units && U16_IS_TRAIL(unitAt(i + 1))) {
            appendUtf8(out, U16_GET_SUPPLEMENTARY(unit, unitAt(i + 1)));
            ++i;
        } else if (isStringValue && unit >= EscapedByteBase + 0x80 &&
                   unit <= EscapedByteBase + 0xFF) {
            out.push_back(static_cast<char>(unit - EscapedByteBase));
        } else if (U16_IS_SURROGATE(unit)) {
            // A surrogate that is neither half of a pair nor an escaped byte has no UTF-8 form, so
            // the replacement character stands in for it.
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The result is a view into the same characters, so it lives no longer than they do. Blank text
// gives an empty view.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    // The casts matter: std::tolower is undefined for a negative char, which is what a byte above
    // 0x7F is where char is signed.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A number of one to maxDigits hexadecimal digits, or -1.
int64_t parseHexNumber(std::string_view text, size_t maxDigits)
{
    if (text.empty() || text.size() > maxDigits)
        return -1;
    // The callers allow at most eight digits, so even ffffffff stays positive in 64 bits and
    // cannot be confused with the -1 for failure.
    int64_t value = 0;
    for (char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Chooses the encoding by the byte-order mark alone. Without the UTF-16 mark the bytes are passed
// on as they are, even where they are not valid UTF-8.
std::string decodedFileText(std::string_view text, const std::string &sourceName)
{
    if (text.size() >= 2 && static_cast<uint8_t>(text[0]) == 0xFF &&
        static_cast<uint8_t>(text[1]) == 0xFE) {
        // The mark itself takes two bytes, so an odd total means that the text after it is odd
        // too.
        if (text.size() % 2 != 0)
            throw ERegistryFileError(sourceName, 0, "the UTF-16 text ends in half a character");
        return utf16LeToText(text.substr(2), false);
    }
    // The UTF-8 mark has to go, or the first line would not equal a header.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return std::string(text);
}

std::string hexByte(uint8_t byte)
{
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    return digits;
}

// Reads the text once from front to back. It keeps a view of the text and a reference to the
// source name, so both must outlive it, and readHexBytes takes further lines from the same
// position that the loop in Parse uses.
class RegTextParser
{
public:
    RegTextParser(std::string_view text, const std::string &sourceName)
        : text_(text), sourceName_(sourceName)
    {
    }

    RegFileContent Parse()
    {
        readHeader();
        std::string_view line;
        while (nextLine(line)) {
            line = trimmed(line);
            // A ";" starts a comment only as the first character of a line that is not blank;
            // after a quoted string value it is an error.
            if (line.empty() || line.front() == ';')
                continue;
            if (line.front() == '[')
                readKeyLine(line);
            else
                readValueLine(line);
        }
        // The content is moved out, so a parser can be used for one Parse only.
        return std::move(content_);
    }

private:
    bool nextLine(std::string_view &line)
    {
        if (position_ >= text_.size())
            return false;
        size_t end = text_.find('\n', position_);
        // The last line need not end in a newline.
        if (end == std::string_view::npos)
            end = text_.size();
        line = text_.substr(position_, end - position_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // This may go one past the end of the text, which the check at the top covers. A newline
        // at the very end therefore gives no extra empty line.
        position_ = end + 1;
        ++lineNumber_;
        return true;
    }

    [[noreturn]] void fail(const std::string &reason) const
    {
        // The line named is the one read last; for a continued hex value that is the continuation
        // line, not the line with the value's name.
        throw ERegistryFileError(sourceName_, lineNumber_, reason);
    }

    void readHeader()
    {
        std::string_view line;
        // Blank lines may come before the header, but comments may not. The header must match
        // exactly, including its case.
        while (nextLine(line)) {
            line = trimmed(line);
            if (line.empty())
                continue;
            if (line == Version5Header)
                version4_ = false;
            else if (line == Version4Header)
                version4_ = true;
            else
                fail("not a registry file (the first line is not \"" + std::string(Version5Header) +
                     "\" or \"" + std::string(Version4Header) + "\")");
            return;
        }
        throw ERegistryFileError(sourceName_, 0, "the file is empty");
    }

    void readKeyLine(std::string_view line)
    {
        // A line that is just "[" fails here as well, so at least two characters are left and
        // size() - 2 below cannot wrap around.
        if (line.back() != ']')
            fail("a key name without its closing \"]\"");
        std::string_view name = line.substr(1, line.size() - 2);
        // "[-HKEY_CURRENT_USER\Software]" deletes the key, while the same line without the "-"
        // creates or opens it.
        const bool deleting = !name.empty() && name.front() == '-';
        if (deleting)
            name.remove_prefix(1);
        content_.Keys.push_back(parseKeyName(name));
        // An index rather than a pointer, because Keys may move its elements as it grows.
        currentKey_ = content_.Keys.size() - 1;
        // Values after a deleted key are refused. ApplyRegFile depends on this: it has no section
        // to put them in after a DeleteKey step.
        inKey_ = !deleting;
        content_.Steps.push_back({deleting ? RegFileStep::DeleteKey : RegFileStep::CreateKey,
                                  lineNumber_,
                                  currentKey_,
                                  {},
                                  {}});
    }

    RegFileKey parseKeyName(std::string_view name) const
    {
        RegFileKey key;
        key.Line = lineNumber_;
        const size_t separator = name.find('\\');
        // Without a separator, substr with npos takes the whole name, so a bare root is accepted
        // and gets an empty path.
        const std::string rootName(name.substr(0, separator));
        const std::string folded = FoldRegName(rootName);
        if (folded == "hkey_current_user" || folded == "hkcu")
            key.Root = HKEY_CURRENT_USER;
        else if (folded == "hkey_local_machine" || folded == "hklm")
            key.Root = HKEY_LOCAL_MACHINE;
        else
            fail("the key \"" + std::string(name) + "\" is not under HKEY_CURRENT_USER or " +
                 "HKEY_LOCAL_MACHINE");
        if (separator == std::string_view::npos)
            return key;
        std::string_view rest = name.substr(separator + 1);
        // Takes one part per round: "HKCU\Software\App" gives the path Software, App. The depth is
        // checked as the path grows, so an overlong name stops at the first part beyond the limit.
        while (true) {
            const size_t next = rest.find('\\');
            const std::string_view part = rest.substr(0, next);
            if (!IsValidRegKeyName(part))
                fail("the key name \"" + std::string(name) + "\" holds an empty or invalid part");
            key.Path.emplace_back(part);
            if (key.Path.size() > MaxRegKeyDepth)
                fail("the key \"" + std::string(name.substr(0, 200)) + "...\" is nested too deep");
            if (next == std::string_view::npos)
                break;
            rest.remove_prefix(next + 1);
        }
        return key;
    }

    void readValueLine(std::string_view line)
    {
        if (!inKey_)
            fail("a value outside a key section");
        std::string name;
        // "@" stands for the default value, whose name is the empty string; writeValue turns the
        // empty name back into "@".
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else if (line.front() == '"') {
            name = readQuoted(line);
            if (!IsValidRegValueName(name))
                fail("a value name with a control character");
        } else {
            fail("neither a key nor a value");
        }
        line = trimmed(line);
        if (line.empty() || line.front() != '=')
            fail("a value name without \"=\"");
        line = trimmed(line.substr(1));
        // The step is given its line before readData runs, since a continued hex value moves
        // lineNumber_ on.
        RegFileStep step{RegFileStep::SetValue, lineNumber_, currentKey_, std::move(name), {}};
        // Only a bare - deletes the value; a quoted "-" is a string holding a hyphen.
        if (line == "-")
            step.What = RegFileStep::DeleteValue;
        else
            step.Value = readData(line);
        content_.Steps.push_back(std::move(step));
    }

    // A quoted text at the start of rest; rest moves past its closing quote.
    std::string readQuoted(std::string_view &rest) const
    {
        std::string out;
        // The caller has seen the opening quote, so reading starts behind it.
        size_t i = 1;
        for (; i < rest.size() && rest[i] != '"'; ++i) {
            // A backslash that is the last character has nothing to escape. It is kept as text,
            // and the check for the closing quote then fails.
            if (rest[i] != '\\' || i + 1 == rest.size()) {
                out.push_back(rest[i]);
                continue;
            }
            const char escaped = rest[++i];
            switch (escaped) {
            case '\\':
            case '"':
                out.push_back(escaped);
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case '0':
                out.push_back('\0');
                break;
            // An unknown escape keeps its backslash, so \q is read as those two characters.
            default:
                out.push_back('\\');
                out.push_back(escaped);
            }
        }
        if (i >= rest.size())
            fail("a text without its closing quote");
        rest.remove_prefix(i + 1);
        return out;
    }

    RegValue readData(std::string_view data)
    {
        if (!data.empty() && data.front() == '"') {
            std::string text = readQuoted(data);
            // A string value ends at its first NUL, as it does in hex form, so "ab\0cd" is stored
            // as ab.
            RegValue value{REG_SZ, text.substr(0, text.find('\0'))};
            if (!trimmed(data).empty())
                fail("text after a string value");
            return value;
        }
        if (startsWithNoCase(data, "dword:")) {
            const int64_t number = parseHexNumber(trimmed(data.substr(6)), 8);
            if (number < 0)
                fail("a dword value that is not one to eight hexadecimal digits");
            std::string bytes;
            // The data is stored low byte first and is four bytes long however few digits were
            // given: dword:102 becomes 02 01 00 00.
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<char>((number >> shift) & 0xFF));
            return {REG_DWORD, bytes};
        }
        if (startsWithNoCase(data, "hex"))
            return readHexData(data.substr(3));
        fail("a value of unknown form");
    }

    RegValue readHexData(std::string_view data)
    {
        uint32_t type = REG_BINARY;
        if (!data.empty() && data.front() == '(') {
            const size_t close = data.find(')');
            // A missing ")" counts as a bad number, so the check below throws before close is used
            // to cut the data.
            const int64_t number =
                close == std::string_view::npos ? -1 : parseHexNumber(data.substr(1, close - 1), 8);
            if (number < 0)
                fail("a hex value type that is not a hexadecimal number");
            type = static_cast<uint32_t>(number);
            data.remove_prefix(close + 1);
        }
        if (data.empty() || data.front() != ':')
            fail("a hex value without \":\"");
        const std::string bytes = readHexBytes(data.substr(1));
        // Other types keep their bytes exactly as listed; only plain strings are converted to the
        // form held in memory.
        if (type != REG_SZ)
            return {type, bytes};
        // REGEDIT4 files list strings as 8-bit characters, version 5 files as UTF-16LE. The bytes
        // 41,00,42,00,00,00 give "AB" in version 5 but "A" in REGEDIT4, where the second byte
        // already ends the string.
        if (version4_)
            return {REG_SZ, bytes.substr(0, bytes.find('\0'))};
        return {REG_SZ, utf16LeToText(bytes, true)};
    }

    // Comma-separated bytes, continued on the next line after a final "\".
    std::string readHexBytes(std::string_view first)
    {
        std::string joined;
        std::string_view part = trimmed(first);
        while (!part.empty() && part.back() == '\\') {
            // The "\" is dropped and the next line joined directly, so "01,\" followed by "  02"
            // becomes "01,02".
            joined.append(part.substr(0, part.size() - 1));
            std::string_view next;
            if (!nextLine(next))
                fail("a hex value continued past the end of the file");
            part = trimmed(next);
        }
        joined.append(part);
        std::string bytes;
        std::string_view rest = trimmed(joined);
        // Nothing after the colon is valid and gives a value of no bytes.
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            const int64_t byte = parseHexNumber(trimmed(rest.substr(0, comma)), 2);
            if (byte < 0)
                fail("a hex value with a part that is not a hexadecimal byte");
            bytes.push_back(static_cast<char>(byte));
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
            // Without this check the loop would end quietly after "01," and accept it as one byte.
            if (trimmed(rest).empty())
                fail("a hex value that ends with a comma");
        }
        return bytes;
    }

    std::string_view text_;
    const std::string &sourceName_;
    size_t position_ = 0;
    int lineNumber_ = 0;
    bool version4_ = false;
    bool inKey_ = false;
    // An index into content_.Keys; it means nothing until the first key line has been read, which
    // inKey_ guards for value lines.
    size_t currentKey_ = 0;
    RegFileContent content_;
};

// The counterpart of readQuoted for backslashes and quotes only. Control characters are not
// escaped here, which is why writeValue asks fitsInQuotes about string data first.
std::string quotedRegText(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// Whether a string value can stand in quotes: UTF-8 without control characters.
bool fitsInQuotes(std::string_view text)
{
    bool fits = true;
    forEachCodePoint(text, [&](UChar32 c) {
        // Undecodable bytes arrive as negative numbers, so the first comparison rejects them along
        // with the control characters.
        if (c < 0x20 || c == 0x7F)
            fits = false;
    });
    return fits;
}

// Writes the bytes in the form readHexBytes accepts, with no comma after the last one.
void writeHexData(std::string &out, std::string_view prefix, std::string_view bytes)
{
    constexpr size_t LineWidth = 77;
    out += prefix;
    size_t column = prefix.size();
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string item = hexByte(static_cast<uint8_t>(bytes[i]));
        if (i + 1 < bytes.size())
            item.push_back(',');
        // Lines break between items, with the comma left before the "\". With a prefix of 8
        // characters, 23 items of 3 fill the line to exactly 77, and the 24th moves to the next
        // line.
        if (column + item.size() > LineWidth) {
            out += "\\\n  ";
            // Accounts for the two spaces of indent just written, which readHexBytes trims off
            // again.
            column = 2;
        }
        out += item;
        column += item.size();
    }
    out.push_back('\n');
}

void writeValue(std::string &out, const std::string &name, const RegValue &value)
{
    const std::string assigned = (name.empty() ? std::string("@") : quotedRegText(name)) + "=";
    if (value.Type == REG_SZ && fitsInQuotes(value.Data)) {
        out += assigned + quotedRegText(value.Data) + "\n";
    } else if (value.Type == REG_SZ) {
        // The data must be UTF-16LE with a terminator, because the files written here carry the
        // version 5 header and readHexData decodes strings by it.
        writeHexData(out, assigned + "hex(1):", textToUtf16Le(value.Data) + std::string(2, '\0'));
    } else if (value.Type == REG_DWORD && value.Data.size() == 4) {
        uint32_t number = 0;
        // Starts from the highest byte, reversing readData: 02 01 00 00 is written as
        // dword:00000102.
        for (int i = 3; i >= 0; --i)
            number = number << 8 | static_cast<uint8_t>(value.Data[i]);
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", number);
        out += assigned + "dword:" + digits + "\n";
    } else if (value.Type == REG_BINARY) {
        writeHexData(out, assigned + "hex:", value.Data);
    } else {
        // This also takes a REG_DWORD whose data is not four bytes long, since the dword form
        // could not hold it.
        char type[16];
        std::snprintf(type, sizeof type, "hex(%x):", value.Type);
        writeHexData(out, assigned + type, value.Data);
    }
}

// The path is shared by the whole recursion: each child's name is pushed before its call and
// popped after it, so the caller gets the path back as it was.
void writeKey(std::string &out, HKEY root, std::vector<std::string> &path, const RegKeyNode &key)
{
    // A key without values still gets its section, or it would be lost on reading. The root needs
    // one only when it holds values itself.
    if (!path.empty() || !key.ValueNames().empty()) {
        out += "[" + RegKeyFullName(root, path) + "]\n";
        for (const std::string &name : key.ValueNames())
            writeValue(out, name, *key.Value(name));
        out += "\n";
    }
    for (const RegKeyNode *child : key.Children()) {
        path.push_back(child->Name());
        writeKey(out, root, path, *child);
        path.pop_back();
    }
}

// An empty path gives the tree's own node, so values under a bare root key belong to the root.
RegKeyNode &createdKey(RegKeyNode &tree, const std::vector<std::string> &path)
{
    RegKeyNode *node = &tree;
    for (const std::string &name : path)
        node = &node->AddChild(name);
    return *node;
}

} // namespace

RegFileContent ParseRegText(std::string_view text, const std::string &sourceName)
{
    // The decoded text needs a name of its own, as the parser keeps only a view of it until Parse
    // returns.
    const std::string decoded = decodedFileText(text, sourceName);
    return RegTextParser(decoded, sourceName).Parse();
}

// Needs steps in the order ParseRegText produces, where a value step comes after the CreateKey
// step of its section; section is null before that.
void ApplyRegFile(const RegFileContent &content, RegKeyNode &tree)
{
    // Values follow the line of their key, so the key found for that line serves them all.
    RegKeyNode *section = nullptr;
    // File order decides the result: deleting a key and then naming it again leaves it with just
    // the values listed after that.
    for (const RegFileStep &step : content.Steps) {
        const std::vector<std::string> &path = content.Keys[step.Key].Path;
        switch (step.What) {
        case RegFileStep::CreateKey:
            section = &createdKey(tree, path);
            break;
        case RegFileStep::DeleteKey:
            // The node may be the one about to be removed, so the pointer must not be kept.
            section = nullptr;
            // A root has no parent to be removed from, so a step that deletes it changes nothing.
            if (path.empty())
                break;
            // When the parent is not in the tree, the key is not there either and there is nothing
            // to delete.
            if (RegKeyNode *parent = tree.Find({path.begin(), path.end() - 1}))
                parent->RemoveChild(path.back());
            break;
        case RegFileStep::SetValue:
            section->SetValue(step.ValueName, step.Value);
            break;
        case RegFileStep::DeleteValue:
            section->RemoveValue(step.ValueName);
            break;
        }
    }
}

std::string WriteRegText(HKEY root, const RegKeyNode &tree)
{
    std::string out(Version5Header);
    out += "\n\n";
    std::vector<std::string> path;
    writeKey(out, root, path, tree);
    return out;
}

std::string WriteRegKeyText(HKEY root, const std::vector<std::string> &path, const RegKeyNode &key)
{
    std::string out(Version5Header);
    out += "\n\n";
    // writeKey changes the path as it descends, so it works on a copy.
    std::vector<std::string> walked = path;
    writeKey(out, root, walked, key);
    return out;
}

std::string RegKeyFullName(HKEY root, const std::vector<std::string> &path)
{
    std::string name = RootKeyName(root);
    for (const std::string &part : path)
        name += "\\" + part;
    return name;
}
