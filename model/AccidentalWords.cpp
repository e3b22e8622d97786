// The scan for words that read in the grid by accident, in any of eight directions.
#include "common/BlacklistFile.h"
#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/StreamUtils.h"
#include "model/Grid.h"
#include "model/GridFileServices.h"
#include "model/GridHost.h"
#include "model/GridSectionParts.h"
#include "words/SList.h"
#include "words/WordList.h"
#include "words/WordListLetters.h"

#include <map>
#include <unordered_set>

namespace {

constexpr int MaxWordLetters = 50;

// East, south, west, north, south-east, north-east, south-west, north-west.
constexpr TPoint Directions[] = {{1, 0}, {0, 1},  {-1, 0}, {0, -1},
                                 {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Splits the blacklist into lines without line ends. Blank lines at the end are dropped, those in
// between stay: "AB\n\nCD\n" gives "AB", "" and "CD". An empty file gives one empty line, which
// matches nothing because candidates have at least two letters.
std::vector<std::string> readLines(const std::string &fileName)
{
    std::string text =
        ReadBoundedFile(fileName, MaxBlacklistBytes, "The blacklist " + fileName + " is too large");
    std::erase(text, '\r');
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        // The last line has no newline after it; there find() gives npos and the text's size takes
        // its place. The next start then lies past the end and stops the loop.
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

/// Keeps the calling thread's handle on a word list open for the scan.
class OpenForReading
{
public:
    // A null list means the blacklist is in use, and both the constructor and the destructor do
    // nothing.
    explicit OpenForReading(TWordList *list) : list_(list)
    {
        if (list_)
            list_->OpenForRead();
    }
    // Runs on an exception too, so a scan that breaks off does not leave the list open.
    ~OpenForReading()
    {
        if (list_)
            list_->CloseFile();
    }
    // A copy would close the same handle a second time.
    OpenForReading(const OpenForReading &) = delete;
    OpenForReading &operator=(const OpenForReading &) = delete;

private:
    TWordList *list_;
};

/// The words a candidate is looked up in, one set per letter count, each made on first use:
/// from the blacklist's lines or from the word list's words of at most the maximum score.
class CandidateStores
{
public:
    CandidateStores(TWordList *list, std::vector<std::string> blacklist, int charset, int maxScore)
        : list_(list), blacklist_(std::move(blacklist)), charset_(charset), maxScore_(maxScore)
    {
    }

    bool Holds(const std::string &candidate)
    {
        // One byte is one letter here, so the size picks the set. Longer candidates are turned
        // away before a set is made for them.
        const int letters = static_cast<int>(candidate.size());
        if (letters > MaxWordLetters)
            return false;
        // The scan asks for the same lengths again and again, so a set is built once and kept,
        // even when it is empty.
        auto found = stores_.find(letters);
        if (found == stores_.end())
            found = stores_.emplace(letters, makeStore(letters)).first;
        return found->second.count(normalize(candidate)) != 0;
    }

private:
    // Candidates must pass through the same mapping as the words they are compared with: the
    // list's own letter map, or upper case without ignored characters for the blacklist.
    std::string normalize(const std::string &word) const
    {
        if (list_)
            return list_->MapLetters(word, false);
        return StripIgnored(MapStringForCharset(word, charset_, LCMAP_UPPERCASE));
    }

    std::unordered_set<std::string> makeStore(int letters)
    {
        std::unordered_set<std::string> store;
        if (!list_) {
            for (const std::string &line : blacklist_) {
                // The length is taken after normalizing, because ignored characters drop out and a
                // line can become shorter than it was in the file.
                std::string word = normalize(line);
                if (static_cast<int>(word.size()) == letters)
                    store.insert(std::move(word));
            }
            return store;
        }
        std::unique_ptr<TStrListLen> words;
        // The negated score asks for words of at most maxScore_ rather than at least that score.
        list_->LoadLengthList(letters, -maxScore_, words);
        // The list may leave words null, which gives an empty set. Exactly the given number of
        // bytes is copied from each word, without looking for a terminator.
        for (int i = 0; words && i < words->Count(); ++i)
            store.emplace(reinterpret_cast<const char *>(words->Word(i)), letters);
        return store;
    }

    TWordList *list_;
    std::vector<std::string> blacklist_;
    int charset_;
    int maxScore_;
    std::map<int, std::unordered_set<std::string>> stores_;
};

bool isLetter(const TGrid &grid, TPoint p)
{
    return grid.IsInside(p) && grid.GetSquare(p).HasLetter();
}

// Both ends must lie in the same key word. A part of a theme entry, read forwards or backwards, is
// thus not reported, while a word running from one key word into another still is.
bool keyWordHolds(const TGrid &grid, TPoint start, TPoint end)
{
    for (const auto &keyWord : grid.KeyWords)
        if (keyWord->ContainsSquare(start) && keyWord->ContainsSquare(end))
            return true;
    return false;
}

// Reads from a start square in one direction, testing every candidate of two letters or more.
void scanFrom(TGrid &grid, TPoint start, int direction, CandidateStores &stores,
              std::vector<TAccidentalWord> &result)
{
    const TPoint step = Directions[direction];
    std::string entry;
    // Entries read east or south, so in these two directions the entry through the start is
    // fetched for comparison. In the other six it stays empty and equals no candidate.
    if (direction < 2)
        entry = grid.GetWord(start, direction == 0 ? wdAcross : wdDown, false);
    std::string candidate(1, grid.GetSquare(start).Letter);
    for (TPoint end = start;;) {
        const TPoint next{end.X + step.X, end.Y + step.Y};
        // The reading ends at the grid's edge or at a square without a letter; bars are not
        // consulted.
        if (!isLetter(grid, next))
            return;
        end = next;
        candidate += grid.GetSquare(end).Letter;
        // The entry itself is no accident, but its parts are tested: from the P of PLANET, PLAN is
        // looked up and PLANET passed over. After a hit or a miss the loop goes on, so CAR and
        // CART can both be found from one start.
        if (candidate == entry || !stores.Holds(candidate) || keyWordHolds(grid, start, end))
            continue;
        // The new key word just marks the place for the caller; the result owns it, and the grid's
        // own key words are not touched.
        auto keyWord = std::make_unique<TKeyWord>();
        keyWord->Start = start;
        keyWord->End = end;
        result.push_back({candidate, std::move(keyWord)});
    }
}

} // namespace

// Gathers readings from the eight directions into result and tells whether there were any. With
// useBlacklist the list pointer stays null, which switches the helpers to the blacklist, and
// neither listName nor maxScore has an effect.
bool TGrid::FindAccidentalWords(bool useBlacklist, const std::string &listName,
                                std::vector<TAccidentalWord> &result, int maxScore)
{
    TWordList *list = nullptr;
    if (!useBlacklist) {
        // There is no early exit, so of several open lists with this name the last one is used.
        for (const TWordListEntry &entry : main_.OpenWordLists())
            if (entry.Name == listName)
                list = entry.List;
        if (!list)
            throw ECaptionedError("Couldn't open word list for spell check", "Spelling");
    }
    std::vector<std::string> blacklist;
    if (useBlacklist)
        blacklist = readLines(BlacklistFile(GridFileServicesOf(*this).ThemeListFolder()));
    // Cleared after the word source has been found, so a missing list throws with the caller's
    // earlier result intact.
    result.clear();
    OpenForReading reading(list);
    CandidateStores stores(list, std::move(blacklist), Charset(), maxScore);
    for (int direction = 0; direction < 8; ++direction)
        for (int x = 1; x <= width_; ++x)
            for (int y = 1; y <= height_; ++y)
                if (isLetter(*this, {x, y}))
                    scanFrom(*this, {x, y}, direction, stores, result);
    return !result.empty();
}
