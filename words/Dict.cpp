/*
 * Looks a word up in an outside dictionary and keeps the list of such dictionaries in the
 * registry. A look-up cuts the program line into folder and program, picks a route from what the
 * entry holds, puts the word into the address, command, arguments or keys, and acts through
 * TDictServices alone. The keystroke route has the most steps, because it may have to start the
 * program and wait for its window. Loading and saving the list move the registry between the
 * list's key and the entries' subkeys, and both end by opening the list's key again.
 */
#include "words/Dict.h"

#include "common/TextUtils.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Loading and saving both walk this table, so a field left out of it is not stored as a value.
// KeyName is left out because it is the name of the subkey itself.
const std::pair<const char *, std::string TDict::*> RegistryValues[] = {
    {"Dict Name", &TDict::Name},
    {"Dict Exe Name", &TDict::ProgramLine},
    {"Dict Exe Only", &TDict::ProgramFile},
    {"DDE Service", &TDict::DdeService},
    {"DDE Topic", &TDict::DdeTopic},
    {"DDE Command", &TDict::DdeCommand},
    {"Dict keys", &TDict::KeyMacro},
};

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool HoldsWordMark(const std::string &text)
{
    return Upper(text).find("%S") != std::string::npos;
}

// Case-sensitive, unlike HoldsWordMark: marks such as IFSTART count only in capitals.
bool Holds(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

// The seconds of "{STARTPAUSEn}": the digits after it, 1 without any.
int StartPauseSeconds(const std::string &macro)
{
    // The mark is 11 characters long, so its digits begin at at + 11. The caller has already made
    // sure that the macro holds it.
    const size_t at = macro.find("{STARTPAUSE");
    // Capped after each digit, so that a long number cannot overflow: "99999" goes 9, 99, 999,
    // 3600, 3600.
    int seconds = 0;
    for (size_t i = at + 11; i < macro.size() && std::isdigit(static_cast<unsigned char>(macro[i]));
         ++i)
        seconds = std::min(seconds * 10 + (macro[i] - '0'), 3600);
    return std::max(seconds, 1);
}

void LookUpByKeys(const TDict &dict, const TProgramLine &line, const std::string &word,
                  TDictServices &services)
{
    // Asked before anything is changed, so that the clipboard keeps its content when no keys could
    // follow.
    const std::string unavailable = services.KeystrokesUnavailable();
    if (!unavailable.empty()) {
        services.ShowError(unavailable);
        return;
    }
    services.SetClipboardText(word);
    const std::string &macro = dict.KeyMacro;
    // Only the typed form of the word is escaped; the clipboard got it as it is.
    const std::string keys = HoldsWordMark(macro) ? FormatMacroWithWord(macro, word) : macro;
    const bool hotKey = Holds(macro, "HOTKEY");
    // For a hot key a hidden window will do, and it is not brought forward below.
    bool found = services.FindWindow(dict.Name, !hotKey);
    // Kept apart from found, which the polling below may set: IFSTART and IFRUNNING ask how things
    // stood before the start.
    const bool wasRunning = found;
    if (!wasRunning) {
        std::string folder = line.Folder;
        const std::vector<std::string> arguments = SplitCommandLine(line.Program);
        // Without a folder of its own the program starts in the one it lies in: "/opt/d/dict"
        // gives "/opt/d". A bare name gives an empty folder, the current one.
        if (folder.empty() && !arguments.empty())
            folder = fs::path(arguments.front()).parent_path().string();
        if (arguments.empty() || !services.StartProgram(arguments, folder)) {
            services.ShowError("Couldn't run program");
            return;
        }
        // Polling is only worth it when keys may follow: an empty macro has none, and IFRUNNING
        // rules them out for a program just started. The window is sought up to 21 times, 500 ms
        // apart (10.5 seconds), or 51 times with {SLOW} (25.5 seconds).
        if (!macro.empty() && !Holds(macro, "IFRUNNING")) {
            const int tries = Holds(macro, "{SLOW}") ? 51 : 21;
            for (int i = 0; i < tries && !found; ++i) {
                // Esc leaves found false, so no keys are sent.
                if (services.Wait(500))
                    break;
                found = services.FindWindow(dict.Name, !hotKey);
            }
            if (found && Holds(macro, "{STARTPAUSE"))
                services.Wait(1000 * StartPauseSeconds(macro));
        }
    } else if (!hotKey) {
        services.BringWindowForward();
    }
    services.Wait(100);
    const bool wanted = wasRunning ? !Holds(macro, "IFSTART") : !Holds(macro, "IFRUNNING");
    if (macro.empty() || !found || !wanted)
        return;
    if (Holds(macro, "{CLEAREDIT}"))
        services.ClearFocusedEdit();
    if (hotKey)
        services.SendHotKey();
    else if (!services.SendKeys(ParseKeyMacro(keys).Keys))
        services.ShowError("The keys were not sent: " + dict.Name + " does not have the focus");
}

} // namespace

TDict::TDict(std::string name, std::string programLine, std::string programFile)
    : Name(std::move(name)), ProgramFile(std::move(programFile)),
      ProgramLine(std::move(programLine))
{
}

void TDict::LoadFromRegistry(TRegistry &reg)
{
    for (const auto &[value, field] : RegistryValues)
        this->*field = reg.ReadString(value);
}

void TDict::SaveToRegistry(TRegistry &reg) const
{
    for (const auto &[value, field] : RegistryValues) {
        if ((this->*field).empty())
            reg.DeleteValue(value);
        else
            reg.WriteString(value, this->*field);
    }
}

// Settled on the first call: a later change of Name does not move the entry to another subkey. A
// new entry "A/B" gets "A_B".
const std::string &TDict::GetKeyName()
{
    if (KeyName.empty()) {
        KeyName = Name;
        std::replace(KeyName.begin(), KeyName.end(), '\\', '_');
        std::replace(KeyName.begin(), KeyName.end(), '/', '_');
    }
    return KeyName;
}

// Only the first "||" cuts: "/opt/d||dict %s" gives "/opt/d" and "dict %s".
TProgramLine SplitProgramLine(const std::string &line)
{
    const size_t bars = line.find("||");
    if (bars == std::string::npos)
        return {{}, line};
    return {line.substr(0, bars), line.substr(bars + 2)};
}

// The order of the tests decides. A web address may hold "%s" too and would otherwise pass for a
// command line, and a DDE service wins over a "%s" in the program line.
TDictRoute RouteOf(const TDict &dict)
{
    const std::string program = SplitProgramLine(dict.ProgramLine).Program;
    // Absolute program paths begin with "/" here, so only an address prefix marks a web page.
    if (HasUrlPrefix(program))
        return TDictRoute::Web;
    if (!dict.DdeService.empty())
        return TDictRoute::CommandChannel;
    if (HoldsWordMark(program))
        return TDictRoute::CommandLine;
    return TDictRoute::Keystrokes;
}

// One pass over the pattern: inserted text is not looked at again, so a word that itself holds
// "%s" stays as it is. A "%" before any other character is copied.
std::string FormatWithWord(const std::string &pattern, const std::string &text)
{
    std::string result;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == 's' || pattern[i + 1] == 'S')) {
            result += text;
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

std::optional<std::string> WebLookupAddress(const std::string &pattern, const std::string &word)
{
    std::string address = FormatWithWord(pattern, UrlEncode(word));
    if (Upper(address.substr(0, 4)) == "WWW.")
        address = "http://" + address;
    const std::string upper = Upper(address.substr(0, 8));
    if (upper.rfind("HTTP://", 0) != 0 && upper.rfind("HTTPS://", 0) != 0)
        return std::nullopt;
    return address;
}

std::vector<std::string> SplitCommandLine(const std::string &line)
{
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    // Kept apart from current being empty, so that a pair of quotes with nothing between them
    // still gives an empty argument.
    bool inArgument = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (c == ' ' && !quoted) {
            if (inArgument)
                arguments.push_back(std::move(current));
            // A string that was moved from holds an unspecified value, so it is cleared before it
            // is filled again.
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // An unclosed quote is no error: the rest of the line, blanks included, becomes the last
    // argument.
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

std::vector<std::string> LookupArguments(const std::string &programPart, const std::string &word)
{
    std::vector<std::string> arguments = SplitCommandLine(programPart);
    for (std::string &argument : arguments)
        argument = FormatWithWord(argument, word);
    return arguments;
}

// The word is escaped before it goes in, so the macro's own keys keep their meaning: "%s{ENTER}"
// with "a+b" gives "a{+}b{ENTER}".
std::string FormatMacroWithWord(const std::string &macro, const std::string &word)
{
    std::string typed;
    for (const char c : word) {
        if (std::string_view("+^@~{}").find(c) != std::string_view::npos)
            typed += std::string("{") + c + "}";
        else
            typed += c;
    }
    return FormatWithWord(macro, typed);
}

std::string UnquotePath(const std::string &text)
{
    if (text.empty() || text.front() != '"')
        return text;
    const size_t close = text.find('"', 1);
    return text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
}

void LookUpWord(const TDict &dict, const std::string &word, TDictServices &services)
{
    const TProgramLine line = SplitProgramLine(dict.ProgramLine);
    switch (RouteOf(dict)) {
    case TDictRoute::Web:
        if (const std::optional<std::string> address = WebLookupAddress(line.Program, word))
            services.OpenUrl(*address);
        else
            services.ShowError("Only http and https addresses are opened: " + line.Program);
        return;
    case TDictRoute::CommandChannel:
        if (!services.SendCommand(dict.DdeService, dict.DdeTopic,
                                  dict.DdeCommand.empty() ? word
                                                          : FormatWithWord(dict.DdeCommand, word)))
            services.ShowError("Could't open link with " + dict.Name);
        return;
    case TDictRoute::CommandLine:
        if (!services.StartProgram(LookupArguments(line.Program, word), line.Folder))
            services.ShowError("Couldn't run program");
        return;
    case TDictRoute::Keystrokes:
        LookUpByKeys(dict, line, word, services);
        return;
    }
}

void TDictList::LoadFromRegistry(TRegistry &reg)
{
    Items.clear();
    // Taken before the loop, which moves the registry from subkey to subkey.
    const std::string dicts = "\\" + reg.CurrentPath();
    for (const std::string &key : reg.GetKeyNames()) {
        if (!reg.OpenKeyReadOnly(dicts + "\\" + key))
            continue;
        TDict dict;
        dict.LoadFromRegistry(reg);
        // Keeps the entry tied to the subkey it came from, even where its name would give another.
        dict.KeyName = key;
        Items.push_back(std::move(dict));
    }
    reg.OpenKeyReadOnly(dicts);
}

void TDictList::SaveToRegistry(TRegistry &reg)
{
    const std::string dicts = "\\" + reg.CurrentPath();
    for (TDict &dict : Items) {
        reg.OpenKey(dicts, true);
        const std::string key = dicts + "\\" + dict.GetKeyName();
        // Deleting the subkey first drops values left from an earlier state of the entry.
        reg.DeleteKey(key);
        reg.OpenKey(key, true);
        dict.SaveToRegistry(reg);
    }
    reg.OpenKey(dicts, true);
}

void AddOrReplaceDict(TDictList &list, TDict dict)
{
    const auto same = std::find_if(list.Items.begin(), list.Items.end(),
                                   [&dict](const TDict &item) { return item.Name == dict.Name; });
    if (same != list.Items.end())
        list.Items.erase(same);
    // The new entry goes to the end even when it replaces one, so the order of the list can
    // change.
    list.Items.push_back(std::move(dict));
}
