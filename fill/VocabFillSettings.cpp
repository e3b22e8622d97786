/*
 * Keeps the vocabulary fill's settings in the registry and prepares its words and clues. Loading
 * and saving both work through TVocabFillKey, which opens the subkey and afterwards returns to the
 * caller's key, and they share the bit values that pack several flags into one number. The other
 * functions turn text into lists: ClueRowsFromDatabase joins a clue and its citation into one
 * field with a backslash, and CollectClueLines splits such a field again.
 */
#include "fill/VocabFillSettings.h"

#include "clues/ClueLine.h"
#include "common/TextUtils.h"
#include "common/WordFormat.h"
#include "platform/Registry.h"
#include "words/WordListLetters.h"

#include <algorithm>
#include <set>

namespace {

const char *const VocabFillKey = "Vocab Fill";

// These bits are stored together in "Word placement", so changing a value here would misread
// settings already saved. For example, 13 is pbDiagonal + pbOverlaps + pbMustLink (1 + 4 + 8).
enum TPlacementBits
{
    pbDiagonal = 1,
    pbBackwards = 2,
    pbOverlaps = 4,
    pbMustLink = 8,
    pbCheckAccidental = 16,
    pbBlacklistFromList = 32,
    pbWordSearchSubWords = 64,
    pbWordSearchSubstrings = 128,
    pbVocabSubstrings = 256,
};
// Both flags share "Use List" with the page number, so a page value must leave bits 4 and 8 clear.
// A stored 12 sets both flags and leaves page 0.
constexpr int SaveThemeBit = 4;
constexpr int SaveCluesBit = 8;

// What the program means by a trimmed line or field (TrimBlanksAndControls), as a string.
std::string trimmedLine(std::string_view text)
{
    return std::string(TrimBlanksAndControls(text));
}

int readInteger(TRegistry &key, const std::string &name, int fallback)
{
    // The fallback covers a missing value only; a stored one comes back as it is, so callers clamp
    // it.
    return key.ValueExists(name) ? key.ReadInteger(name) : fallback;
}

/// Opens "Vocab Fill" below the open key and reopens that key afterwards.
class TVocabFillKey
{
public:
    // The path has to be read before OpenKey, which moves the current key to the subkey.
    TVocabFillKey(TRegistry &key, bool create) : key_(key), path_(key.CurrentPath())
    {
        open_ = key_.OpenKey(VocabFillKey, create);
    }
    ~TVocabFillKey()
    {
        // This also runs when the subkey could not be opened. The leading backslash makes the path
        // count from the root key and not from the current one.
        key_.CloseKey();
        key_.OpenKey("\\" + path_, false);
    }
    TVocabFillKey(const TVocabFillKey &) = delete;
    TVocabFillKey &operator=(const TVocabFillKey &) = delete;
    bool Open() const { return open_; }

private:
    TRegistry &key_;
    const std::string path_;
    bool open_ = false;
};

} // namespace

// The values are read in order within one try block, so an exception ends loading at that point:
// fields read earlier keep their new values, later ones keep what the caller passed in. The key
// guard stands outside the block and restores the caller's key in either case.
void LoadVocabFillSettings(TRegistry &settingsKey, TVocabFillSettings &settings)
{
    const TVocabFillKey open(settingsKey, false);
    if (!open.Open())
        return;
    try {
        const int useList = readInteger(settingsKey, "Use List", 0);
        settings.SaveThemeChanges = (useList & SaveThemeBit) != 0;
        settings.SaveClueChanges = (useList & SaveCluesBit) != 0;
        const int page = useList & ~(SaveThemeBit | SaveCluesBit);
        // A page number that is neither of the two named here falls back to vpWords.
        settings.Page =
            page == vpClues || page == vpWordList ? static_cast<TVocabPage>(page) : vpWords;
        settings.WordList = settingsKey.ReadString("Word list");
        settings.SquareTypes = std::clamp(readInteger(settingsKey, "Use Blocks", 0), 0, 1);
        settings.AllowAdjacent = std::clamp(readInteger(settingsKey, "Allow Adjacents", 1), 0, 2);
        // Loading also writes here: a missing value is created as 0.
        if (!settingsKey.ValueExists("Vocab sub words"))
            settingsKey.WriteInteger("Vocab sub words", 0);
        settings.AvoidVocabSubWords = readInteger(settingsKey, "Vocab sub words", 0) == 1;
        // Stored numbers are forced into range, not rejected: a minimum length of 9 becomes 5, and
        // 0 becomes 2.
        settings.MinLength = std::clamp(readInteger(settingsKey, "Min Length", 2), 2, 5);
        settings.MinScore = std::clamp(readInteger(settingsKey, "Min Score", 5), 0, 100);
        const int bits = settingsKey.ReadInteger("Word placement");
        settings.Diagonal = bits & pbDiagonal;
        settings.Backwards = bits & pbBackwards;
        settings.AllowOverlaps = bits & pbOverlaps;
        settings.MustLink = bits & pbMustLink;
        settings.CheckAccidental = bits & pbCheckAccidental;
        settings.BlacklistFromList = bits & pbBlacklistFromList;
        settings.AvoidWordSearchSubWords = bits & pbWordSearchSubWords;
        settings.WordSearchCheckSubstrings = bits & pbWordSearchSubstrings;
        settings.VocabCheckSubstrings = bits & pbVocabSubstrings;
        // The two substring lengths are read only when their check is on; otherwise the field
        // keeps the value it came with.
        if (settings.WordSearchCheckSubstrings)
            settings.WordSearchSubstringLength =
                std::clamp(settingsKey.ReadInteger("WS Substring"), 2, 10);
        if (settings.VocabCheckSubstrings)
            settings.VocabSubstringLength =
                std::clamp(settingsKey.ReadInteger("Vocab Substring"), 2, 10);
        // A missing value leaves the alphabet as it was, while a stored empty one replaces it. At
        // most 512 chars are kept.
        if (settingsKey.ValueExists("WS Alphabet"))
            settings.Alphabet = settingsKey.ReadString("WS Alphabet").substr(0, 4 * 128);
        settings.MaxWords = std::clamp(settingsKey.ReadInteger("Max words"), 1, 1000);
        if (settings.BlacklistFromList) {
            settings.AccidentalList = settingsKey.ReadString("Accidental list");
            settings.MaxCheckScore =
                std::clamp(settingsKey.ReadInteger("Accidental score"), 1, 100);
        }
    } catch (const std::exception &) {
        // What was read stays; the rest keeps the form's defaults.
    }
}

void SaveVocabFillSettings(TRegistry &settingsKey, const TVocabFillSettings &settings)
{
    const TVocabFillKey open(settingsKey, true);
    if (!open.Open())
        return;
    // Mirrors the fallback in loading: a page other than these two is saved as 0.
    const int page = settings.Page == vpClues || settings.Page == vpWordList ? settings.Page : 0;
    // Adding works like a bitwise or as long as the page value has neither flag bit set.
    settingsKey.WriteInteger("Use List", page + (settings.SaveThemeChanges ? SaveThemeBit : 0) +
                                             (settings.SaveClueChanges ? SaveCluesBit : 0));
    // The name is written only from the word list page and when not empty, so saving from another
    // page leaves the stored name alone.
    if (page == vpWordList && !settings.WordList.empty())
        settingsKey.WriteString("Word list", settings.WordList);
    settingsKey.WriteInteger("Use Blocks", settings.SquareTypes);
    settingsKey.WriteInteger("Allow Adjacents", settings.AllowAdjacent);
    settingsKey.WriteInteger("Vocab sub words", settings.AvoidVocabSubWords ? 1 : 0);
    settingsKey.WriteInteger("Min Length", settings.MinLength);
    settingsKey.WriteInteger("Min Score", settings.MinScore);
    const int bits = (settings.Diagonal ? pbDiagonal : 0) | (settings.Backwards ? pbBackwards : 0) |
                     (settings.AllowOverlaps ? pbOverlaps : 0) |
                     (settings.MustLink ? pbMustLink : 0) |
                     (settings.CheckAccidental ? pbCheckAccidental : 0) |
                     (settings.BlacklistFromList ? pbBlacklistFromList : 0) |
                     (settings.AvoidWordSearchSubWords ? pbWordSearchSubWords : 0) |
                     (settings.WordSearchCheckSubstrings ? pbWordSearchSubstrings : 0) |
                     (settings.VocabCheckSubstrings ? pbVocabSubstrings : 0);
    settingsKey.WriteInteger("Word placement", bits);
    // Both lengths are saved even when their checks are off, although loading reads them only with
    // the check on.
    settingsKey.WriteInteger("Vocab Substring", settings.VocabSubstringLength);
    settingsKey.WriteInteger("WS Substring", settings.WordSearchSubstringLength);
    // An alphabet that was not edited is not written, so a value that was absent stays absent and
    // loading keeps the caller's default.
    if (settings.AlphabetEdited)
        settingsKey.WriteString("WS Alphabet", settings.Alphabet);
    if (settings.BlacklistFromList) {
        settingsKey.WriteString("Accidental list", settings.AccidentalList);
        settingsKey.WriteInteger("Accidental score", settings.MaxCheckScore);
    }
    settingsKey.WriteInteger("Max words", settings.MaxWords);
}

std::vector<std::string> CollectVocabWords(const std::vector<std::string> &lines, int longest)
{
    // The set drops repeated words and sorts the rest. It compares exact characters, so "Cat" and
    // "cat" both stay.
    std::set<std::string> words;
    for (const std::string &line : lines) {
        const std::string word = trimmedLine(line);
        // Punctuation does not count towards the length, but the word is kept with it.
        const size_t letters = StripWordPunctuation(word).size();
        if (letters >= 2 && static_cast<int>(letters) <= longest)
            words.insert(word);
    }
    return {words.begin(), words.end()};
}

std::vector<std::string> CollectClueLines(const std::vector<TClueRow> &rows)
{
    std::vector<std::string> lines;
    for (const TClueRow &row : rows) {
        const std::string word = trimmedLine(CleanWordEntry(row.Word));
        // A row whose word has nothing left without punctuation is dropped, even if it has a clue.
        if (StripWordPunctuation(word).empty())
            continue;
        std::string clue = row.Clue;
        std::string citation;
        const size_t mark = clue.find("\\ ");
        if (mark != std::string::npos) {
            citation = trimmedLine(clue.substr(mark + 2));
            clue = clue.substr(0, mark);
        }
        std::string line = word + "," + QuoteClueField(trimmedLine(clue));
        if (!citation.empty())
            line += ",," + QuoteClueField(citation);
        lines.push_back(line);
    }
    // Sorts by the whole line, so by word first; unlike CollectVocabWords, equal lines are all
    // kept.
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<TClueRow> ClueRowsFromDatabase(const std::string &text)
{
    std::vector<TClueRow> rows;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack a line break; start then passes the end of the text and the loop
        // stops.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Drops the carriage return left by Windows line ends, which would otherwise stay on the
        // last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        TClueLineParts fields = SplitClueLine(line);
        if (fields.Answer.empty())
            continue;
        TClueRow row{std::move(fields.Answer), std::move(fields.Clue)};
        // Citation was not moved from above, so it can still be read here. The separator contains
        // the backslash and space that CollectClueLines looks for.
        if (!fields.Citation.empty())
            row.Clue += " \\ " + fields.Citation;
        rows.push_back(std::move(row));
    }
    return rows;
}

int HiddenPhraseLetterCount(const std::string &phrase)
{
    // Counts what StripIgnored leaves, the stripping that the theme filler applies to its words,
    // and not StripWordPunctuation as the word lists above do.
    return static_cast<int>(StripIgnored(phrase).size());
}
