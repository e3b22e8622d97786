// Words > Change scores of words in puzzle: the puzzle's answers scored in word lists.
#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "app/ui/PuzWdScChangeDi.h"
#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"
#include "words/WordList.h"
#include "words/ui/AddWaitDi.h"

namespace {

// With upperUnformatted set, each answer also goes through ApplyCaseMode in the grid's character
// set; otherwise the words stay as ListAnswers gave them.
std::vector<std::string> puzzleWords(TGrid &grid, bool upperUnformatted)
{
    std::vector<std::string> words;
    grid.ListAnswers(words, upperUnformatted, 0);
    if (upperUnformatted)
        for (std::string &word : words)
            word = ApplyCaseMode(word, 1, grid.Charset());
    return words;
}

/// The list shows its progress and summary over the window while the words go in; afterwards
/// it shows none again, as before.
class TScoringProgress
{
public:
    TScoringProgress(TWordList &list, QWidget &owner) : list_(list)
    {
        // The factory holds owner by reference, so the window must outlive this object. The
        // destructor takes the factory away again, also when scoring throws.
        list_.SetProgressFactory(TAddWaitDi::Factory([&owner] { return &owner; }));
    }
    ~TScoringProgress() { list_.SetProgressFactory({}); }
    // A copy would clear the factory in its own destructor while the first object still needed it.
    TScoringProgress(const TScoringProgress &) = delete;
    TScoringProgress &operator=(const TScoringProgress &) = delete;

private:
    TWordList &list_;
};

// AddMissing is passed negated, so take care to keep the sense right when changing the dialog's
// option or this call.
void scoreWords(TWordList &list, QWidget &owner, const std::vector<std::string> &words,
                const TPuzzleScoreChange &change)
{
    const TScoringProgress progress(list, owner);
    list.SetWordScores(words, change.Options, change.AddScore, !change.AddMissing, "Puzzle's words",
                       false, true);
}

} // namespace

void TCWWin::PuzWdScoreMenClick()
{
    // The dialog knows the lists by name only, so its choice is matched back to these entries by
    // name; two open lists with the same name would both be scored.
    const std::vector<TWordListEntry> open = main_.OpenWordLists();
    std::vector<std::string> names;
    for (const TWordListEntry &entry : open)
        names.push_back(entry.Name);
    TPuzWdScChangeDi dialog(this, names, grid_->GetDefaultWordList());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TPuzzleScoreChange change = dialog.Change();
    const std::vector<std::string> words = puzzleWords(*grid_, change.UpperUnformatted);
    // Without answers no list is touched and no progress window appears.
    if (words.empty())
        return;
    // The try is around the whole loop, so a failure in one list also skips those after it, while
    // lists already done stay scored. EAbort ends the work without a message; its handler comes
    // first so that it is not reported as an error.
    try {
        for (const TWordListEntry &entry : open)
            if (entry.List && std::find(change.Lists.begin(), change.Lists.end(), entry.Name) !=
                                  change.Lists.end())
                scoreWords(*entry.List, *this, words, change);
    } catch (const EAbort &) {
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
    }
}
