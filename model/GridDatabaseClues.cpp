// The grid's side of clue databases: attaching one, records made from the puzzle's clues, and
// clues for the entries that lack them.
#include "model/GridDatabaseClues.h"

#include "clues/ClueData.h"
#include "clues/ClueDatabase.h"
#include "clues/ClueDatabaseNames.h"
#include "clues/ClueList.h"
#include "common/Charsets.h"
#include "common/ReadReport.h"
#include "common/RichText.h"
#include "common/RtfReader.h"
#include "common/WordFormat.h"
#include "model/Grid.h"
#include "model/GridFileServices.h"
#include "model/GridHost.h"
#include "model/GridSectionParts.h"
#include "model/RandomGenerator.h"
#include "model/Square.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

const std::string Caption = "Clue Database";

// Gives the grid's use of a database back to the main window's cache however a command ends.
class TDatabaseUse
{
public:
    TDatabaseUse(TMainServices &main, TClueDatabase *database) : main_(main), database_(database) {}
    ~TDatabaseUse() { main_.ReleaseClueDatabase(database_); }
    // A copy would release the same use a second time.
    TDatabaseUse(const TDatabaseUse &) = delete;
    TDatabaseUse &operator=(const TDatabaseUse &) = delete;

private:
    TMainServices &main_;
    TClueDatabase *database_;
};

// Equal strings count as the same file even if it does not exist. Otherwise the file system
// compares the two, so different spellings of one path match; an error there counts as different.
bool SameFile(const std::string &a, const std::string &b)
{
    std::error_code error;
    return a == b || fs::equivalent(a, b, error);
}

// The clue's rich text as the plain text a database keeps: paragraphs and line breaks as CR LF,
// without blanks at either end.
std::string PlainTextOfRichClue(const TGrid &grid, const std::string &markup)
{
    const TRichDocument document = ReadClueMarkup(grid.RtfFontList(), markup);
    std::u16string text;
    for (const TRichParagraph &paragraph : document.Paragraphs) {
        // The break goes in front of a paragraph and just when there is text already, so empty
        // paragraphs at the start leave no blank lines.
        if (!text.empty())
            text += u"\r\n";
        for (const char16_t c : paragraph.Text())
            text += c == RichLineSeparator ? std::u16string(u"\r\n") : std::u16string(1, c);
    }
    std::string plain = grid.WideToClueText(text);
    // Just blanks are cut, not line breaks. "  Sea bird " has its first other character at 2 and
    // its last at 9, so 8 characters are kept. A text of nothing but blanks becomes empty, and
    // MakeClueData then makes no record.
    const size_t first = plain.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return plain.substr(first, plain.find_last_not_of(' ') - first + 1);
}

// The record of a list of n that the preferences choose.
size_t ChosenRecord(size_t n, const TDatabaseCluePrefs &prefs, TRandomGenerator &random)
{
    // Needs n of at least 1, or n - 1 wraps round. The list comes in the order asked of GetClues,
    // so the end that holds the newest record depends on MostRecentFirst: of 4 records sorted
    // newest first, choice 1 takes index 0 and the default index 3.
    switch (prefs.DefaultClue) {
    case 1:
        return prefs.MostRecentFirst ? 0 : n - 1;
    case 2:
        return random.Below(static_cast<uint32_t>(n));
    default:
        return prefs.MostRecentFirst ? n - 1 : 0;
    }
}

void TakeRecord(TClue &clue, const TClueData &record, const std::string &answer,
                const TDatabaseCluePrefs &prefs)
{
    // Must be worked out before clue.Answer is overwritten below. A clue already belonging to this
    // answer keeps its own display answer and format, unless they are empty or the preferences
    // favour the record's.
    const bool writtenForAnother = clue.Answer != answer;
    if (writtenForAnother || clue.DisplayAnswer.empty() || prefs.PreferSolutionFormat)
        clue.DisplayAnswer = record.Answer;
    clue.PlainText = true;
    clue.Text = record.Clue;
    // Made from the display answer settled above, so this has to come after it.
    if (writtenForAnother || clue.Format.empty() || prefs.PreferSolutionFormat)
        clue.Format = MakeWordFormat(clue.DisplayAnswer);
    clue.Answer = answer;
    clue.Citation = record.Citation;
}

// Puts the two numbers into the first two %u marks in turn. The first mark is gone once replaced,
// so the second search finds the next one; a number without a mark is dropped.
std::string Counted(const std::string &text, int first, int second)
{
    std::string result = text;
    for (const int value : {first, second}) {
        const size_t mark = result.find("%u");
        if (mark != std::string::npos)
            result.replace(mark, 2, std::to_string(value));
    }
    return result;
}

} // namespace

// Returns null when there is nothing to record: a clue without text, or rich text that comes out
// blank. The answer is the clue's display answer if it has one, otherwise the word in lower case
// with the clue's format applied.
std::unique_ptr<TClueData> TGrid::MakeClueData(const std::string &answer, const TClue &clue,
                                               const std::string &date) const
{
    if (clue.Text.empty())
        return nullptr;
    auto record = std::make_unique<TClueData>();
    record->Clue = clue.PlainText ? clue.Text : PlainTextOfRichClue(*this, clue.Text);
    if (record->Clue.empty())
        return nullptr;
    if (!clue.DisplayAnswer.empty()) {
        record->Answer = clue.DisplayAnswer;
    } else {
        const std::string lower = LowerCaseForCharset(answer, Charset());
        record->Answer =
            clue.Format.empty() ? lower : ApplyWordFormat(lower, clue.Format, false).Text;
    }
    record->Citation = clue.Citation;
    record->Date = date;
    return record;
}

void TGrid::SetClueDatabase(const std::string &name)
{
    TGridFileServices &services = GridFileServicesOf(*this);
    const std::string path = ClueDatabasePath(name, services.ClueDatabaseFolder());
    // Choosing the database already attached changes nothing, so the puzzle is not marked as
    // modified and the file is not opened again.
    if (ClueDatabase && !path.empty() && SameFile(services.ClueDatabasePath(*ClueDatabase), path))
        return;
    const bool hadDatabase = ClueDatabase != nullptr;
    main_.ReleaseClueDatabase(ClueDatabase);
    // Cleared before the new database is opened: opening may raise an error, and the grid must not
    // be left pointing at a database it has given back.
    ClueDatabase = nullptr;
    // An empty path detaches the database, which is a change to the puzzle just when there was
    // one.
    if (path.empty()) {
        if (hadDatabase)
            SetModified(true);
        return;
    }
    std::error_code error;
    if (!fs::exists(path, error)) {
        try {
            CreateFileSafely(path, "");
        } catch (const std::system_error &) {
            // Opening the database below reports why it cannot be had.
        }
    }
    SetModified(true);
    ClueDatabase = services.OpenClueDatabase(path, TDatabaseOpening::RaiseFormatErrors);
}

void TGrid::UseDatabaseClues(const std::string &path)
{
    SyncCluesWithAnswers(false);
    TClueDatabase *database =
        GridFileServicesOf(*this).OpenClueDatabase(path, TDatabaseOpening::RaiseFormatErrors);
    if (!database)
        return;
    // Declared before any clue is taken, so the database is given back on each way out from here,
    // exceptions included.
    const TDatabaseUse use(main_, database);
    const TDatabaseCluePrefs prefs = main_.DatabaseCluePrefs();
    const TDatabaseClueOrder order{prefs.MostRecentFirst, prefs.FormatInsensitive};
    int found = 0;
    int missing = 0;
    for (int i = 0; i < SquareCount(); ++i) {
        TSquare &square = SquareAtIndex(i);
        for (const TWordDirection d : {wdDown, wdAcross}) {
            // A reference to the square's own slot, so the clue created further down belongs to
            // the square at once.
            std::unique_ptr<TClue> &clue = square.ClueSlot(d);
            const std::string answer = GetWord(square.Position(), d, false);
            // A later member of a linked group takes no clue of its own, and an entry with
            // unfilled squares is no word to look up.
            if (!square.HasEntry(d) || HasUnknownLetters(answer) ||
                (clue &&
                 (clue->IsLaterMember() || (!clue->Text.empty() && clue->Answer == answer))))
                continue;
            TClueList list;
            // The lookup uses the display answer, while the clue records the plain grid word,
            // which the test above compares on the next run.
            if (database->GetClues(GetDisplayAnswer(square.Position(), d), list, true, order) ==
                0) {
                ++missing;
                continue;
            }
            // Created after a record has been found, so a word the database lacks does not end up
            // with an empty clue.
            if (!clue)
                clue = std::make_unique<TClue>();
            const size_t chosen = ChosenRecord(list.Records.size(), prefs, main_.ProgramRandom());
            TakeRecord(*clue, *list.Records[chosen], answer, prefs);
            ++found;
        }
    }
    if (found > 0)
        SetModified(true);
    const unsigned style = MB_OK | MB_ICONINFORMATION;
    // Nothing missing covers both a grid whose words had clues already and one where each lookup
    // succeeded. With 5 found and 2 missing the counts are shown and the clues are then opened for
    // review.
    if (missing == 0) {
        host_.Tell({"All complete words have clues", Caption, style});
    } else if (found > 0) {
        host_.Tell(
            {Counted("Found %u clues from the database, %u words had no clues", found, missing),
             Caption, style});
        host_.ReviewClues();
    } else {
        host_.Tell({"No matching clues were found in the database", Caption, style});
    }
}

std::string MakeClueDatabaseLine(const TGrid &grid, const std::string &word, const TClue &clue,
                                 const std::string &citation, const std::string &date)
{
    if (word.find('?') != std::string::npos || HasUnknownLetters(word))
        return {};
    const std::unique_ptr<TClueData> record = grid.MakeClueData(word, clue, date);
    if (!record)
        return {};
    // Three cases: an empty citation keeps the clue's own, a single blank clears it, and other
    // text replaces it.
    if (!citation.empty())
        record->Citation = citation == " " ? std::string() : citation;
    return record->GetLine();
}

std::vector<std::string> PuzzleClueLines(const TGrid &grid, const std::string &citation,
                                         const std::string &date)
{
    std::vector<std::string> lines;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        for (const TWordDirection d : {wdAcross, wdDown}) {
            // Also ensures that there is a clue to dereference below.
            if (!square.HasOwnClueText(d))
                continue;
            std::string line = MakeClueDatabaseLine(grid, grid.GetWord(square.Position(), d, true),
                                                    *square.Clue(d), citation, date);
            // Words with unfilled squares and clues that turn out blank give an empty line, which
            // is left out.
            if (!line.empty())
                lines.push_back(std::move(line));
        }
    }
    return lines;
}
