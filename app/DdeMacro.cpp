/*
 * Turns macro text into a list of commands, and builds such text for files to be opened. Parsing
 * first finds where each bracketed command ends, minding quotes, and then matches its name and
 * reads its arguments with a small cursor-based reader. A command that does not fit is dropped and
 * reading goes on, whereas one that never ends stops the macro. The building side doubles inner
 * quotes just as the reader undoes them, so both must keep the same quoting rule.
 */
#include "app/DdeMacro.h"

#include "common/TextUtils.h"
#include "platform/CommandChannel.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <string_view>

namespace {

// Only the text is raised to upper case, so the prefix must be given in capitals. The cast keeps
// toupper defined for bytes above 127.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

/// Reads the arguments of a command after its "(": quoted strings or one whole number,
/// separated by commas (blanks around them allowed), up to the closing ")" that must end the
/// command.
class TArgumentReader
{
public:
    explicit TArgumentReader(std::string_view text) : text_(text) {}

    /// The quoted strings; nothing when the text is not exactly such a list.
    std::optional<std::vector<std::string>> Strings()
    {
        // An empty list, from "()", is a valid result and differs from nullopt, which means the
        // text was malformed.
        std::vector<std::string> values;
        skipBlanks();
        if (take(')'))
            return atEnd() ? std::optional(values) : std::nullopt;
        while (true) {
            std::optional<std::string> value = quoted();
            if (!value)
                return std::nullopt;
            values.push_back(std::move(*value));
            skipBlanks();
            if (take(')'))
                return atEnd() ? std::optional(values) : std::nullopt;
            // After a comma the loop demands another quoted string, so a trailing comma as in
            // ("a",) is refused.
            if (!take(','))
                return std::nullopt;
            skipBlanks();
        }
    }

    /// One whole number followed by ")".
    std::optional<int> Number()
    {
        skipBlanks();
        int value = 0;
        size_t digits = 0;
        // Six digits at most keep the value far inside an int. A seventh is left unread, so the
        // test for ")" below fails and the whole number is refused rather than cut.
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])) &&
               digits < 6) {
            value = value * 10 + (text_[pos_++] - '0');
            ++digits;
        }
        skipBlanks();
        if (digits == 0 || !take(')') || !atEnd())
            return std::nullopt;
        return value;
    }

private:
    // Leaves the cursor after the closing quote. The characters "a""b" with their outer quotes
    // give a"b.
    std::optional<std::string> quoted()
    {
        if (!take('"'))
            return std::nullopt;
        std::string value;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c != '"') {
                value += c;
                continue;
            }
            // A quote followed by another is one literal quote; followed by anything else, or by
            // the end, it closes the string.
            if (!take('"'))
                return value;
            value += '"';
        }
        return std::nullopt;
    }

    void skipBlanks()
    {
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
    }
    // The cursor moves only on a match, so a failed call can be followed by a try for another
    // character.
    bool take(char c)
    {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool atEnd() const { return pos_ == text_.size(); }

    std::string_view text_;
    size_t pos_ = 0;
};

// Serves both export forms that take two strings.
std::optional<TDdeCommand> exportCommand(std::string_view arguments, TDdeCommand::TKind kind)
{
    const auto strings = TArgumentReader(arguments).Strings();
    if (!strings || strings->size() != 2)
        return std::nullopt;
    // The macro names the format or group first and the file second, while the record holds the
    // file first, hence the swapped indexes. Blanks and control characters around the file name
    // are trimmed.
    return TDdeCommand{kind, std::string(TrimBlanksAndControls((*strings)[1])), (*strings)[0], 0};
}

/// The command of the text between "[" and "]", when it is one the program knows.
std::optional<TDdeCommand> parseCommand(std::string_view text)
{
    using K = TDdeCommand::TKind;
    const std::pair<const char *, K> bare[] = {{"CLOSE()", K::Close},
                                               {"PRINT()", K::Print},
                                               {"EXPORT()", K::ExportDialog},
                                               {"QUIT()", K::Quit}};
    // Equal length makes the prefix test a whole match, so "CLOSE()x" is not taken for CLOSE().
    for (const auto &[name, kind] : bare)
        if (text.size() == std::string_view(name).size() && startsWithNoCase(text, name))
            return TDdeCommand{kind, {}, {}, 0};
    if (startsWithNoCase(text, "OPEN(")) {
        // The 5 is the length of "OPEN("; the offsets 12 and 7 below likewise skip the name and
        // its bracket.
        const auto strings = TArgumentReader(text.substr(5)).Strings();
        // One or two strings are accepted, and the file name must not be empty; an empty template
        // counts as none given.
        if (!strings || strings->empty() || strings->size() > 2 || (*strings)[0].empty())
            return std::nullopt;
        return TDdeCommand{K::Open, (*strings)[0], strings->size() == 2 ? (*strings)[1] : "", 0};
    }
    if (startsWithNoCase(text, "EXPORTGROUP("))
        return exportCommand(text.substr(12), K::ExportGroup);
    if (startsWithNoCase(text, "EXPORT(")) {
        const std::string_view arguments = text.substr(7);
        // The first character decides the form: a quote means a saved format and a file, anything
        // else must be an item number. Empty arguments fall through and are refused for lack of a
        // string.
        if (!arguments.empty() && arguments.front() != '"') {
            const std::optional<int> item = TArgumentReader(arguments).Number();
            // Positions start at 0, so with 13 items 12 is the last one accepted. The reader takes
            // no sign, so a negative number cannot arrive here.
            if (!item || *item >= DdeClipboardItemCount)
                return std::nullopt;
            return TDdeCommand{K::ExportClipboard, {}, {}, *item};
        }
        return exportCommand(arguments, K::ExportFormat);
    }
    return std::nullopt;
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool isNoStartUpPuzzle(const std::string &argument)
{
    return argument == "-E" || argument == "-e";
}

/// The end of the command that starts after the "[" at start: the first "]" outside quotes, or
/// npos when the command never ends. A line end inside quotes belongs to the quoted text, as in a
/// file name; outside them it ends the line, and with it a command still open.
size_t commandEnd(const std::string &text, size_t start)
{
    bool quoted = false;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted; // a doubled quote toggles twice and stays inside
        else if (!quoted && c == ']')
            return i;
        else if (!quoted && isLineEnd(c))
            return std::string::npos;
    }
    return std::string::npos;
}

/// The first position from pos that holds neither a blank nor a control character.
size_t skipBlanksAndControls(const std::string &text, size_t pos)
{
    // Without the cast, bytes above 127 would be negative where char is signed and would be
    // skipped as control characters.
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) <= ' ')
        ++pos;
    return pos;
}

} // namespace

TDdeMacro ParseDdeMacro(const std::string &text)
{
    TDdeMacro macro;
    size_t at = skipBlanksAndControls(text, 0);
    while (at < text.size()) {
        // Commands must follow each other directly. After any other character, even a blank, the
        // rest of the line is passed over, as is a line that does not begin with a bracket.
        while (at < text.size() && text[at] == '[') {
            const size_t end = commandEnd(text, at + 1);
            if (end == std::string::npos) {
                // Commands already gathered are kept for the caller, which can tell from the flag
                // that the text broke off.
                macro.Complete = false;
                return macro;
            }
            // The view excludes both brackets. An unknown command adds nothing, but reading still
            // goes on after its end.
            if (auto command = parseCommand(std::string_view(text).substr(at + 1, end - at - 1)))
                macro.Commands.push_back(std::move(*command));
            at = end + 1;
        }
        // The rest of the line, after its last command, is not read.
        at = std::min(text.find_first_of("\r\n", at), text.size());
        // Passes the line end and any blank lines or indentation, so the next round starts on a
        // visible character or ends the loop.
        at = skipBlanksAndControls(text, at);
    }
    return macro;
}

std::string DdeQuote(const std::string &text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

std::string MakeDdeOpenCommand(const std::string &fileName, const std::string &templateName)
{
    std::string command = "[OPEN(" + DdeQuote(fileName);
    if (!templateName.empty())
        command += "," + DdeQuote(templateName);
    return command + ")]";
}

std::vector<std::string> WholeFileNames(std::vector<std::string> arguments,
                                        const std::string &startFolder)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        // Only the first argument can be the switch; a later "-e" is treated as a file name.
        if (i == 0 && isNoStartUpPuzzle(arguments[i]))
            continue;
        const std::filesystem::path file(arguments[i]);
        // From the folder "/home/u", "../b" becomes "/home/b". The work is on the text alone, so
        // the file need not exist; absolute paths are left untouched.
        if (file.is_relative())
            arguments[i] = (std::filesystem::path(startFolder) / file).lexically_normal().string();
    }
    return arguments;
}

std::vector<std::string> SecondStartMacros(const std::vector<std::string> &arguments,
                                           const std::string &startFolder)
{
    // The request word and its line feed share the size limit with the macro, so their 8 bytes are
    // taken off first.
    constexpr size_t largest =
        TChannelRequestReader::MaxRequestSize - std::string_view("EXECUTE\n").size();
    std::vector<std::string> macros;
    const std::vector<std::string> files = WholeFileNames(arguments, startFolder);
    for (size_t i = 0; i < files.size(); ++i) {
        if (i == 0 && isNoStartUpPuzzle(files[i]))
            continue;
        const std::string command = MakeDdeOpenCommand(files[i]);
        // Commands are packed into the current macro until the next would pass the limit, and none
        // is split between two. Exactly the limit still fits.
        if (macros.empty() || macros.back().size() + command.size() > largest)
            macros.emplace_back();
        macros.back() += command;
    }
    return macros;
}
