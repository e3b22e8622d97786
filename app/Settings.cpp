/*
 * Moves the program's settings between the registry key and TSettings. ReadSettings runs one
 * reader for each group of values, and small helpers below them turn missing or unusable values
 * into defaults, so a damaged entry costs only its own setting or group. The caller's hook runs
 * between the hints and the global word lists; ResolveGlobalLists can then drop the lists that are
 * not open. Writing is split in two: one function for the state of a session and one for
 * preferences, each covering only part of what is read. Binary values are packed and unpacked by
 * matching helpers, whose sizes and offsets must change together.
 */
#include "app/Settings.h"

#include "common/LangSet.h"
#include "common/OSProcs.h"
#include "model/XmlPuzzle.h"
#include "platform/Registry.h"
#include "words/Finder.h"

#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr TColor SelectedBackgroundDefault = 0x80FFFF;

// A stored empty string counts as missing and gives the fallback too, so callers cannot tell the
// two apart. A value that raises the registry's exception, for instance by its type, ends the same
// way.
std::string readString(TRegistry &reg, const std::string &name, const std::string &fallback = {})
{
    try {
        const std::string value = reg.ReadString(name);
        return value.empty() ? fallback : value;
    } catch (const ERegistryException &) {
        return fallback;
    }
}

// Any number but 0 is true here, whereas the settings compared with 1 in readOptions take a stored
// 2 as false.
bool readFlag(TRegistry &reg, const std::string &name, bool fallback)
{
    return ReadRegInteger(reg, name, fallback ? 1 : 0) != 0;
}

// A binary value of exactly size bytes; a missing value, or one of another size or type, gives
// nothing so that the caller keeps its whole default.
std::optional<std::string> readBlob(TRegistry &reg, const std::string &name, size_t size)
{
    try {
        std::string bytes = reg.ReadBinaryData(name);
        // The callers index fixed offsets without checking, so this exact size test is what keeps
        // those reads inside the string.
        if (bytes.size() == size)
            return bytes;
    } catch (const ERegistryException &) {
    }
    return std::nullopt;
}

// Reads four bytes, lowest first; the caller must make sure that offset + 4 lies within the
// string. Each byte goes through uint8_t because a plain char of 0x80 or more could be negative
// and would set the higher bits as well. The bytes F6 FF FF FF give 0xFFFFFFF6, which is -10.
int32_t int32At(const std::string &bytes, size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(value);
}

// The address as the paths of the service's scripts are appended to it.
std::string withoutFinalSlashes(std::string address)
{
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

void readAccount(TRegistry &reg, TSettings &s)
{
    s.WebService =
        withoutFinalSlashes(readString(reg, "webservice", TSettings::DefaultWebService()));
    // An address made only of slashes is empty after the trimming, a case the fallback of
    // readString cannot catch because the stored text was not empty.
    if (s.WebService.empty())
        s.WebService = TSettings::DefaultWebService();
    s.UserName = readString(reg, "username");
    // Without a user name the password and the domain are not read, and s keeps what it held for
    // them.
    if (!s.UserName.empty()) {
        // A protected value is binary and cannot be read here; a plain one still is.
        s.Password = readString(reg, "password");
        s.Domain = readString(reg, "domain");
    }
    s.ProxyName = readString(reg, "proxyname");
    s.ProxyPass = readString(reg, "proxypass");
    s.ProxyPort = ReadRegInteger(reg, "proxyport", 0);
    s.ProxyServer = readString(reg, "proxyserv");
}

void readWordsFont(TRegistry &reg, TSettings &s)
{
    // The defaults come first so that a missing or wrongly sized value leaves a complete font
    // behind.
    s.WordsFont = TSettings::DefaultWordsFont();
    s.WordsFontPitch = 0;
    const std::optional<std::string> data = readBlob(reg, "Words Font Data", 12);
    if (!data)
        return;
    s.WordsFont.SetSize(int32At(*data, 0));
    s.WordsFont.Color = int32At(*data, 4);
    s.WordsFontPitch = static_cast<uint8_t>((*data)[8]);
    // Only the four low bits are style flags, as in wordsFontData: a stored 0x1F becomes 0x0F.
    // Bytes 10 and 11 are not read.
    s.WordsFont.Style = static_cast<uint8_t>((*data)[9]) & 0x0F;
    // The name is a value of its own but counts only together with valid font data; a name stored
    // alone is passed over by the return above.
    s.WordsFont.Name = readString(reg, "Words Font", s.WordsFont.Name);
}

void readColours(TRegistry &reg, TSettings &s)
{
    s.CursorColour = ReadRegInteger(reg, "Cursor Colour", 0x0000FF);
    s.PuzzleVisibleColour = ReadRegInteger(reg, "Puz vis col", 0xFF0000);
    s.SelectedBackground = ReadRegInteger(reg, "Selected Background", SelectedBackgroundDefault);
    // A stored clDefault is replaced with the same colour that a missing value gives. The other
    // colours and the margins are taken as stored, without a range check.
    if (s.SelectedBackground == clDefault)
        s.SelectedBackground = SelectedBackgroundDefault;
    s.SelectedForeground = ReadRegInteger(reg, "Selected Foreground", 0x000080);
    s.SelectedKeyword = ReadRegInteger(reg, "Selected Keyword", 0x0000FF);
    s.TopMargin = ReadRegInteger(reg, "Top Margin", 2500);
    s.BottomMargin = ReadRegInteger(reg, "Bottom Margin", 2300);
    s.LeftMargin = ReadRegInteger(reg, "Left Margin", 2400);
    s.RightMargin = ReadRegInteger(reg, "Right Margin", 2300);
}

// The settings compared with 1 are true for exactly that number. Those held as int keep whatever
// is stored, so their users must cope with unexpected numbers; for two of them
// WritePreferenceSettings cuts the value to its two low bits.
void readOptions(TRegistry &reg, TSettings &s)
{
    s.DefDatabaseClue = ReadRegInteger(reg, "Def Database clue", 0);
    s.MakeBackups = ReadRegInteger(reg, "Make backups", 0) == 1;
    s.RightDownToggle = ReadRegInteger(reg, "RD toggle", 1) == 1;
    s.CluesByDirection = ReadRegInteger(reg, "Clues by direc", 0) == 1;
    s.AutoDictavoFormat = ReadRegInteger(reg, "Auto Dictavo format", 1);
    s.UppercaseAnswers = ReadRegInteger(reg, "Uppercase answers", 0) == 1;
    s.CheckIntersects = readFlag(reg, "Check Intersects", false);
    s.NewAtStartUp = ReadRegInteger(reg, "New at start up", 1) == 1;
    s.NoUrls = ReadRegInteger(reg, "No URLs", 0) == 1;
    s.DefWebLookup = readString(reg, "Def Web Lookup");
    s.DatabaseFormats = ReadRegInteger(reg, "Database formats", 0);
    s.NoOrphanClues = ReadRegInteger(reg, "No orphan clues", 0) == 1;
    s.EditWithNums = ReadRegInteger(reg, "Edit with nums", 1) == 1;
    s.BritishEnglish = ReadRegInteger(reg, "British English", 0);
    s.ClueGutter = ReadRegInteger(reg, "Clue Gutter", 5);
    s.ClueWidth = ReadRegInteger(reg, "Clue Width", 50);
    s.ColumnSpace = ReadRegInteger(reg, "Column Space", 6);
}

void readRecentFiles(TRegistry &reg, TSettings &s)
{
    s.RecentFiles.clear();
    const int count = ReadRegInteger(reg, "Recent Files", 0);
    // The limit of 100 keeps a damaged count from causing an endless run of look-ups, and a
    // negative count reads nothing. Gaps are closed: with a count of 3 and an empty File_1, the
    // list holds File_0 and File_2 in that order.
    for (int i = 0; i < count && i < 100; ++i)
        if (std::string name = readString(reg, "File_" + std::to_string(i)); !name.empty())
            s.RecentFiles.push_back(std::move(name));
}

void readLimits(TRegistry &reg, TSettings &s)
{
    // Starting from fresh defaults means a missing or wrongly sized value also resets limits held
    // from before. The finder's minimum score is set below in either case, from the low byte only:
    // 261 is 0x105 and gives 5.
    s.ListUsage = TListUsage();
    if (const auto usage = readBlob(reg, "List Usage", 16)) {
        s.ListUsage.MinAnagramScore = int32At(*usage, 0);
        s.ListUsage.MaxAnagrams = int32At(*usage, 4);
        s.ListUsage.MaxMatches = int32At(*usage, 8);
        s.ListUsage.MinFindScore = int32At(*usage, 12);
    }
    // The word finder reads its minimum score from the program-wide setting.
    MinFindScore = static_cast<uint8_t>(s.ListUsage.MinFindScore & 0xFF);
    s.SpellData = TSpellData();
    if (const auto spell = readBlob(reg, "Spell data", 12)) {
        s.SpellData.MinScore = int32At(*spell, 0);
        // A stored length of 1, 0 or less is raised to 2, the lowest that TSpellData allows.
        s.SpellData.MinLength = std::max(int32At(*spell, 4), 2);
        s.SpellData.IgnoreUpperCase = (*spell)[8] != 0;
        s.SpellData.IgnoreCapitalised = (*spell)[9] != 0;
    }
}

// Stops at one character so that the root folder "/" stays a folder, while "/lists//" becomes
// "/lists".
std::string withoutTrailingSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

void readFolders(TRegistry &reg, TSettings &s)
{
    const std::string program = s.ProgramFolder;
    s.ListDir = withoutTrailingSlash(readString(reg, "List Dir"));
    s.SettingsFile = readString(reg, "Settings File");
    s.TemplateDir = withoutTrailingSlash(readString(reg, "Template Dir"));
    s.PuzzleDir = readString(reg, "Puzzle Dir", program + "/Puzzles");
    s.GridLibrary = withoutTrailingSlash(readString(reg, "Grid Library"));
    s.NoClueText = readString(reg, "No Clue text");
    // The three locations stand or fall together: when one is missing, all are set to the program
    // folder, even those that were read, and the no-clue text is reset with them. With all three
    // present, a missing no-clue text stays empty.
    if (s.ListDir.empty() || s.SettingsFile.empty() || s.TemplateDir.empty()) {
        s.ListDir = program;
        s.SettingsFile = program + "/SETTINGS.BIN";
        s.TemplateDir = program;
        s.NoClueText = "No Clue";
    }
    // Must follow the block above, because the default is built from the final templates folder.
    if (s.GridLibrary.empty())
        s.GridLibrary = s.TemplateDir + "/Grids";
}

void readWindowAndWords(TRegistry &reg, TSettings &s)
{
    s.WindowHeight = ReadRegInteger(reg, "Window Height", 440);
    s.WindowWidth = ReadRegInteger(reg, "Window Width", 410);
    s.WindowLeft = ReadRegInteger(reg, "Window Left", 50);
    s.WindowTop = ReadRegInteger(reg, "Window Top", 50);
    s.ReviewHeight = ReadRegInteger(reg, "Review Height", 0);
    s.ReviewWidth = ReadRegInteger(reg, "Review Width", 0);
    // The stored value has no brackets; they are added here, so writing this field back as it is
    // would double them at the next read.
    s.Vowels = "[" + readString(reg, "Vowels", DefaultVowels()) + "]";
    s.AnagramList = readString(reg, "Anagram List", LangSet().DefaultName);
    s.SpellingList = readString(reg, "Spelling List", LangSet().DefaultName);
    s.HtmlExt = readString(reg, "HTML Ext", ".html");
}

std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Each "\r" or "\n" ends a piece and empty pieces are dropped, so "\r\n" needs no special
    // case. For "ab\r\ncd" the first round adds "ab" and sets start to 3, the second finds "\n" at
    // 3 and adds nothing, and the third adds "cd" from 4.
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void writeSecret(TRegistry &reg, const std::string &name)
{
    // No store protected for the current user is available to this program: a secret is then
    // not kept at all rather than kept readable.
    reg.DeleteValue(name);
}

// Changes the current folder of the whole process, so relative paths used afterwards resolve
// against it. The result tells the caller whether to try another folder.
bool enterFolder(const std::string &folder)
{
    return !folder.empty() && ::chdir(folder.c_str()) == 0;
}

} // namespace

std::string TSettings::CustomLookupFolder() const
{
    // Relies on the templates folder having no final "/": "/opt/app/Templates" gives
    // "/opt/app/Custom lookup", but with a slash at the end parent_path would only strip that
    // slash.
    return (fs::path(TemplateDir).parent_path() / "Custom lookup").string();
}

std::string TSettings::DefaultWebService()
{
    // The address is the base of the puzzle XML namespace, so a change to that constant also moves
    // the default service.
    return std::string(XmlNamespaceBase);
}

TFont TSettings::DefaultWordsFont()
{
    TFont font;
    font.Name = "Courier New";
    font.Color = clWindowText;
    font.SetSize(10);
    return font;
}

// The string is built at the first call and lives until the program ends, so the reference may be
// kept. Its literal must stay split before "aeiou": a hexadecimal escape takes in every
// hexadecimal digit that follows, and would swallow the "a" and the "e".
const std::string &DefaultVowels()
{
    // The vowels of the Western European languages, in the Windows-1252 character set.
    static const std::string vowels =
        "AEIOU\xC0\xC1\xC2\xC3\xC5\xC4\xC6\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD2\xD3\xD4\xD5\xD6"
        "\xDA\xDB"
        "aeiou\xE0\xE1\xE2\xE3\xE5\xE4\xE6\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF2\xF3\xF4\xF5\xF6"
        "\xFA\xFB";
    return vowels;
}

void ReadSettings(TRegistry &reg, TSettings &s, const std::function<void()> &afterShownHints)
{
    readAccount(reg, s);
    // Read only when present, so a missing value leaves the held choice alone and is not created
    // by the reading.
    if (reg.ValueExists("Recent clues"))
        s.RecentFirst = ReadRegInteger(reg, "Recent clues", 0) == 1;
    readWordsFont(reg, s);
    s.DatabaseDir = readString(reg, "Database Dir", s.ProgramFolder + "/");
    // back() needs a text that is not empty. That holds because an empty stored value gives the
    // fallback, which has at least its "/".
    if (s.DatabaseDir.back() != '/')
        s.DatabaseDir += '/';
    s.UseCount = ReadRegInteger(reg, "Use Count", 0);
    s.CustomColors = readString(reg, "Custom Colors");
    s.V8FullInst = ReadRegInteger(reg, "V8fullinst", 0);
    s.AutofindAlternatives = readFlag(reg, "Autofind Alternatives", false);
    s.InfoOnOpen = readFlag(reg, "Info on open", false);
    s.ExportSameFolder = readFlag(reg, "Export same folder", false);
    readColours(reg, s);
    readOptions(reg, s);
    readRecentFiles(reg, s);
    readLimits(reg, s);
    readFolders(reg, s);
    readWindowAndWords(reg, s);
    // The hints are an unsigned set stored as a signed integer; the casts here and in
    // WriteExitSettings carry the top bit through as a negative number.
    s.ShownHints = static_cast<uint32_t>(ReadRegInteger(reg, "Shown hints", 0));
    // The hook is optional, and calling an empty std::function would throw. What it loads cannot
    // depend on the global list settings, which are read only after it.
    if (afterShownHints)
        afterShownHints();
    s.UseGlobalLists =
        reg.ValueExists("Use global lists") && readFlag(reg, "Use global lists", false);
    s.GlobalLists = splitLines(readString(reg, "Global lists"));
    s.GlobalDefaultList = readString(reg, "Global default list", LangSet().DefaultName);
}

void ResolveGlobalLists(TSettings &s, const std::function<bool(const std::string &)> &isOpen,
                        const std::string &defaultName)
{
    // Call this once the word lists are loaded, since names that are not open by then are lost
    // from the settings. The remaining names keep their order. The default name is taken as given,
    // without asking isOpen about it.
    std::erase_if(s.GlobalLists, [&](const std::string &name) { return !isOpen(name); });
    if (!isOpen(s.GlobalDefaultList))
        s.GlobalDefaultList = defaultName;
}

void WriteExitSettings(TRegistry &reg, const TSettings &s, const std::string &currentFolder)
{
    reg.WriteInteger("Edit with nums", s.EditWithNums ? 1 : 0);
    reg.WriteInteger("Window Width", s.WindowWidth);
    reg.WriteInteger("Window Height", s.WindowHeight);
    reg.WriteInteger("Window Top", s.WindowTop);
    reg.WriteInteger("Window Left", s.WindowLeft);
    reg.WriteString("username", s.UserName);
    // With an empty user name the stored domain is left as it is; readAccount does not read it in
    // that case either.
    if (!s.UserName.empty()) {
        writeSecret(reg, "password");
        reg.WriteString("domain", s.Domain);
    }
    reg.WriteString("proxyname", s.ProxyName);
    writeSecret(reg, "proxypass");
    reg.WriteInteger("proxyport", s.ProxyPort);
    reg.WriteString("proxyserv", s.ProxyServer);
    if (!currentFolder.empty())
        reg.WriteString("Puzzle Dir", currentFolder);
    reg.WriteString("HTML Ext", s.HtmlExt);
    // The count decides how many entries are valid. After a longer list, old File_ values with
    // higher numbers may remain, but readRecentFiles stops before them.
    reg.WriteInteger("Recent Files", static_cast<int>(s.RecentFiles.size()));
    for (size_t i = 0; i < s.RecentFiles.size(); ++i)
        reg.WriteString("File_" + std::to_string(i), s.RecentFiles[i]);
    reg.WriteInteger("Shown hints", static_cast<int>(s.ShownHints));
    if (!s.CustomColors.empty())
        reg.WriteString("Custom Colors", s.CustomColors);
}

namespace {

// The counterpart of int32At, lowest byte first. The shift is done on the unsigned value so that
// negative numbers keep their bit pattern: 10 becomes 0A 00 00 00 and -10 becomes F6 FF FF FF.
void appendInt32(std::string &bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF));
}

// The 12 bytes of "Words Font Data": size in points, colour, pitch, style set, two spare bytes.
std::string wordsFontData(const TSettings &s)
{
    // The parts add up to 4 + 4 + 1 + 1 + 2 = 12 bytes, the exact size readWordsFont asks for;
    // with any other length the next start would fall back to the default font.
    std::string bytes;
    appendInt32(bytes, s.WordsFont.Size());
    appendInt32(bytes, static_cast<int32_t>(s.WordsFont.Color));
    bytes.push_back(static_cast<char>(s.WordsFontPitch));
    bytes.push_back(static_cast<char>(s.WordsFont.Style & 0x0F));
    bytes.append(2, '\0');
    return bytes;
}

} // namespace

void WritePreferenceSettings(TRegistry &reg, const TSettings &s)
{
    reg.WriteInteger("Autofind Alternatives", s.AutofindAlternatives ? 1 : 0);
    reg.WriteInteger("Info on open", s.InfoOnOpen ? 1 : 0);
    reg.WriteInteger("Export same folder", s.ExportSameFolder ? 1 : 0);
    // Only the two low bits are kept, so 5 is stored as 1; "Database formats" below is cut the
    // same way.
    reg.WriteInteger("Auto Dictavo format", s.AutoDictavoFormat & 3);
    reg.WriteInteger("Make backups", s.MakeBackups ? 1 : 0);
    reg.WriteInteger("RD toggle", s.RightDownToggle ? 1 : 0);
    reg.WriteInteger("Clues by direc", s.CluesByDirection ? 1 : 0);
    reg.WriteInteger("Cursor Colour", static_cast<int>(s.CursorColour));
    reg.WriteInteger("Selected Background", static_cast<int>(s.SelectedBackground));
    reg.WriteInteger("Selected Foreground", static_cast<int>(s.SelectedForeground));
    reg.WriteInteger("Selected Keyword", static_cast<int>(s.SelectedKeyword));
    reg.WriteInteger("Def Database clue", s.DefDatabaseClue);
    reg.WriteInteger("Uppercase answers", s.UppercaseAnswers ? 1 : 0);
    reg.WriteString("No Clue text", s.NoClueText);
    reg.WriteInteger("Database formats", s.DatabaseFormats & 3);
    reg.WriteInteger("No orphan clues", s.NoOrphanClues ? 1 : 0);
    reg.WriteInteger("Puz vis col", static_cast<int>(s.PuzzleVisibleColour));
    reg.WriteInteger("Recent clues", s.RecentFirst ? 1 : 0);
    // Both font values have to be written: the data carries no name, and the name is ignored
    // without the data.
    reg.WriteBinaryData("Words Font Data", wordsFontData(s));
    reg.WriteString("Words Font", s.WordsFont.Name);
}

void EnterPuzzleFolder(const TSettings &s)
{
    // The second attempt's result is not used, so a failure of both is silent and the caller
    // cannot tell which folder is current.
    if (!enterFolder(s.PuzzleDir))
        enterFolder(s.ProgramFolder + "/Puzzles");
}
