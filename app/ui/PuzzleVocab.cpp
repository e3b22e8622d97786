// The puzzle window's layout builders: a vocabulary puzzle or a word search from the options of
// the vocabulary dialog, and the hidden word of a finished word search.

#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "common/BlacklistFile.h"
#include "common/Charsets.h"
#include "fill/VocabFiller.h"
#include "fill/WordSearchFiller.h"
#include "fill/ui/HiddenWordDi.h"
#include "fill/ui/VocabDeleteDi.h"
#include "fill/ui/VocabDi.h"
#include "fill/ui/WordsUsedDi.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"
#include "words/WordList.h"
#include "words/WordListLetters.h"

#include <QCoreApplication>
#include <QScreen>
#include <QTimer>

namespace {

constexpr unsigned BuildHintBit = 1;
const char *const BuildHint =
    "The program will now try to fit as many words into the grid as it can. When you are happy "
    "with the result press the Accept button on the toolbar.\r\rIf you want to use more words "
    "click the Size button to change to a bigger grid.";
const char *const DeleteGridQuestion =
    "Creating a new puzzle will delete the current grid.\r\nContinue?";

/// What the grid holds before a build.
struct TGridScan
{
    bool Letters = false;
    // Set by a square left out of the grid or by a picture, so a rectangular grid holding a
    // picture counts as shaped too.
    bool Shape = false;
    bool Blocks = false;
    bool Bars = false;
    // True when at least one letter square has no letter. False means there is nothing left to
    // fill, and both builders then ask before clearing.
    bool EmptySquare = false;
};

TGridScan scanGrid(const TGrid &grid)
{
    TGridScan scan;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        scan.Letters |= square.HasLetter();
        scan.Shape |= !square.IsInGrid();
        scan.Blocks |= square.SquareType == stBlock;
        scan.EmptySquare |= square.IsLetterSquare() && !square.HasLetter();
    }
    scan.Bars = grid.HasBars();
    // Pictures and bars belong to the grid as a whole, so they are asked for once, after the loop
    // over the squares.
    scan.Shape |= grid.HasPictures();
    return scan;
}

std::vector<TVocabWordList> wordListsOf(const TWordListTable &lists)
{
    std::vector<TVocabWordList> offered;
    for (const auto &[name, list] : lists)
        offered.push_back({name, list->WordCount()});
    return offered;
}

// The table keeps ownership of the list; the caller only borrows the pointer. Null means that no
// list has this name.
TWordList *listNamed(const TWordListTable &lists, const std::string &name)
{
    const auto found = lists.find(name);
    return found == lists.end() ? nullptr : found->second.get();
}

/// The words the dialog's chosen page gives: its word list, or the words typed (or taken with
/// their clues, where the page of clues is offered).
std::pair<TWordList *, std::vector<std::string>>
chosenWords(const TVocabDi &dialog, const TWordListTable &lists, bool cluesPageOffered)
{
    // At most one half of the pair is filled: the list for the word-list page, the strings for the
    // pages of words. Callers look at the half that belongs to the page, and stop when it is null
    // or empty.
    const TVocabPage page = dialog.WordsPage();
    if (page == vpWordList)
        return {listNamed(lists, dialog.ChosenWordList()), {}};
    if (page == vpWords || (cluesPageOffered && page == vpClues))
        return {nullptr, dialog.CollectedWords()};
    // A page that is not offered gives neither list nor words, which callers treat as nothing to
    // build from.
    return {nullptr, {}};
}

/// Every complete word once with its clue, as clue-database lines.
std::string extractWords(TGrid &grid)
{
    std::string text;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        for (const TWordDirection d : {wdAcross, wdDown}) {
            // Only the square where a word starts yields it, so a five-letter word is written once
            // and not five times. One square can start both an across and a down word.
            if (!square.StartsWord(d))
                continue;
            const std::string word = grid.GetWord(square.Position(), d, false);
            if (word.find(UnfilledLetterCode) != std::string::npos)
                continue;
            const TClue *clue = square.Clue(d);
            text += word;
            // The comma is written only when there is a clue: CAT with a clue gives "CAT," and the
            // clue's text, without one just "CAT".
            if (clue && !clue->Text.empty())
                text += "," + grid.ClueTextLine(*clue);
            text += "\n";
        }
    }
    return text;
}

} // namespace

TVocabDi &TCWWin::vocabDialog()
{
    TVocabDi &dialog = main_.VocabDialog();
    // The dialog comes from the main window, not from this one, so the limit is set again from
    // this grid's longer side at each use.
    dialog.SetLongestWord(grid_->MaxSide());
    return dialog;
}

void TCWWin::startBuilder(std::unique_ptr<TFillThread> builder, bool hint,
                          const std::string &hintCaption)
{
    // From here on the commands that test for a zero fill state, such as pasting a picture or
    // editing square properties, refuse to run.
    FillStateValue = 1;
    EnableMenusForFill(false);
    fillSeconds_ = 0;
    fillClockStarted_ = true;
    fillTimer_->start();
    ShowFillTime();
    main_.SetFillPanelState(1);
    grid_->History().EndTypingRun();
    filler_ = std::move(builder);
    // The filler is already stored when waiting events are handled. One of them may end the build
    // and drop the filler, so the pointer is tested again before the thread starts.
    QCoreApplication::processEvents();
    if (!filler_)
        return;
    filler_->Start();
    if (hint)
        main_.ShowHintOnce(hintCaption, BuildHint, MB_OK, BuildHintBit);
}

// Returns false when the user backs out. Each path that returns true sets fixedGrid; extracted is
// filled only when a full grid's words are to be kept.
bool TCWWin::prepareVocabGrid(bool &fixedGrid, std::string &extracted)
{
    TGridScan scan = scanGrid(*grid_);
    if (!scan.EmptySquare) {
        TVocabDeleteDi ask(this);
        ask.SetExtractForm();
        if (ask.exec() != QDialog::Accepted)
            return false;
        // The words have to be read before ClearAll below, since they are taken from the letters
        // in the squares.
        if (ask.Choice() == vdExtractWords)
            extracted = extractWords(*grid_);
        grid_->RemoveAllBars();
        grid_->ClearAll();
        fixedGrid = false;
        return true;
    }
    if (scan.Letters || scan.Blocks) {
        TVocabDeleteDi ask(this);
        // With no letters the dialog was opened because of blocks alone, so a choice that deletes
        // only letters would change nothing.
        if (!scan.Letters)
            ask.DisableDeleteLetters();
        if (ask.exec() != QDialog::Accepted)
            return false;
        switch (ask.Choice()) {
        case vdDeleteLetters:
            grid_->DeleteAllLetters();
            break;
        case vdDeleteLettersAndBlocks:
            grid_->ClearParts(gpBlocks | gpBars | gpLetters);
            break;
        case vdEmptyPuzzle:
            grid_->ClearAll();
            break;
        default:
            break;
        }
        grid_->RemoveAllBars();
        // The choice above has changed the grid, so the first scan is out of date. If only the
        // letters went and blocks remain, Blocks is still true and the grid is fixed; if a plain
        // rectangle is left empty, it is not.
        scan = scanGrid(*grid_);
        fixedGrid = scan.Shape || scan.Letters || scan.Blocks;
        return true;
    }
    // Letters and blocks were dealt with above, so bars are all that can need clearing here. They
    // do not count towards fixedGrid.
    if (scan.Bars) {
        if (RunMessageBox(this, DeleteGridQuestion, "Fill", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        grid_->RemoveAllBars();
    }
    fixedGrid = scan.Shape;
    return true;
}

void TCWWin::VocabMenClick(bool fromMenu)
{
    if (!grid_ || grid_->RefuseInViewMode())
        return;
    grid_->ClearSelection();
    // Records which builder ran last: 0 here and 1 for a word search, in line with the values
    // WMStartVocabOrWordSearch tells apart.
    lastBuilder_ = 0;
    bool fixedGrid = scanGrid(*grid_).Shape;
    std::string extracted;
    // Without the menu the grid is taken as it stands, with no questions and nothing cleared.
    // fixedGrid then depends on the shape alone, and blocks do not make it true.
    if (fromMenu && !prepareVocabGrid(fixedGrid, extracted))
        return;
    TVocabDi &dialog = vocabDialog();
    dialog.SetMode(vmVocabulary);
    dialog.SetWordLists(wordListsOf(main_.WordLists()));
    dialog.SetFixedGrid(fixedGrid);
    if (!extracted.empty())
        dialog.LoadClueText(extracted);
    const bool retry = main_.TakeRetrySizeStep();
    // On a retry the dialog is not shown: Build works from what it already holds. Otherwise the
    // user must accept it.
    if (retry ? !dialog.Build() : dialog.exec() != QDialog::Accepted)
        return;
    const TVocabFillSettings settings = dialog.CurrentSettings();
    const TVocabPage page = dialog.WordsPage();
    auto [list, strings] = chosenWords(dialog, main_.WordLists(), true);
    if (page == vpWordList ? !list : strings.empty())
        return;
    const TVocabOptions options = VocabOptionsFrom(settings, page, fixedGrid);
    grid_->SetSymmetry(symNone);
    // The filler takes over the typed words, so strings must not be read after this. The word list
    // stays with the main window's table.
    auto builder = std::make_unique<TVocabFiller>(FillHost(), *grid_, list, settings.MinScore,
                                                  std::move(strings), options);
    builderFixedGrid_ = fixedGrid;
    startBuilder(std::move(builder), !retry, "Create puzzle");
}

void TCWWin::WordSearchMenClick(bool fromMenu)
{
    (void)fromMenu;
    if (!grid_ || grid_->RefuseInViewMode())
        return;
    lastBuilder_ = 1;
    grid_->ClearSelection();
    const TGridScan scan = scanGrid(*grid_);
    // Only a full grid is cleared. One with some empty squares keeps its letters, and the search
    // is built around them.
    if (!scan.EmptySquare) {
        if (RunMessageBox(this, DeleteGridQuestion, "Fill", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        grid_->KeyWords.clear();
        grid_->ClearParts(gpLetters);
    }
    TVocabDi &dialog = vocabDialog();
    dialog.SetMode(vmWordSearch);
    dialog.SetWordLists(wordListsOf(main_.WordLists()));
    // Counted after any clearing above, so squares just emptied are included. A 10 by 10 grid of
    // letter squares with 12 letters in place gives 88.
    int free = 0;
    for (int i = 0; i < grid_->SquareCount(); ++i)
        free += grid_->SquareAtIndex(i).IsLetterSquare() && !grid_->SquareAtIndex(i).HasLetter();
    dialog.SetGridSpace(free, QFont(QString::fromStdString(grid_->GetLetterFont().Name)));
    const std::u16string alphabet = grid_->GridTextToWide(grid_->Alphabet);
    dialog.OfferAlphabet(QString::fromStdU16String(alphabet));
    const bool retry = main_.TakeRetrySizeStep();
    // The dialog may still hold a phrase from an earlier puzzle. It is dropped when this grid has
    // none, but a retry keeps it because the user does not see the dialog again.
    if (!retry && grid_->HiddenWordText.empty())
        dialog.SetHiddenPhrase({});
    if (retry ? !dialog.Build() : dialog.exec() != QDialog::Accepted)
        return;
    const TVocabFillSettings settings = dialog.CurrentSettings();
    auto [list, strings] = chosenWords(dialog, main_.WordLists(), false);
    if (dialog.WordsPage() == vpWordList ? !list : strings.empty())
        return;
    // The grid becomes a word search only now, when the last way to back out has passed.
    grid_->MakeWordSearch();
    grid_->Alphabet = grid_->WideToGridText(dialog.Alphabet().toStdU16String());
    const std::string phrase = grid_->WideToGridText(dialog.HiddenPhrase().toStdU16String());
    auto builder = std::make_unique<TWordSearchFiller>(FillHost(), *grid_, list, settings.MinScore,
                                                       std::move(strings), settings.MinLength);
    // The reference points into the filler itself, so it must be used before the filler is handed
    // to startBuilder.
    TWordSearchOptions &options = builder->Options;
    // This replaces the whole set of options, so the hidden message has to be set after it.
    options = WordSearchOptionsFrom(settings);
    options.HiddenMessage =
        MapStringForCharset(StripIgnored(phrase), grid_->Charset(), LCMAP_UPPERCASE);
    // The grid keeps the phrase as typed as well as the stripped capitals that the filler works
    // with.
    grid_->HiddenWordText = phrase;
    grid_->HiddenWordLetters = options.HiddenMessage;
    // A chosen word list comes before the blacklist file. With the check turned off neither is
    // loaded.
    if (settings.CheckAccidental && settings.BlacklistFromList)
        builder->LoadBlacklistFromWordList(listNamed(main_.WordLists(), settings.AccidentalList),
                                           settings.MaxCheckScore);
    else if (settings.CheckAccidental)
        builder->LoadBlacklistFile(BlacklistFile(main_.Settings.ThemesFolder()));
    builderFixedGrid_ = scan.Shape;
    startBuilder(std::move(builder), !retry, "Create vocabulary puzzle");
}

void TCWWin::HiddenMenClick()
{
    if (!grid_ || !grid_->IsWordSearch())
        return;
    const std::string letters = grid_->GetHiddenWord(false, false);
    // The count leaves out the characters that StripIgnored removes, so it can be smaller than the
    // length of the text shown.
    const int squares = static_cast<int>(StripIgnored(letters).size());
    THiddenWordDi dialog(&main_, QFont(QString::fromStdString(grid_->GetLetterFont().Name)),
                         QString::fromStdU16String(grid_->GridTextToWide(letters)), squares);
    if (dialog.exec() != QDialog::Accepted)
        return;
    grid_->SetModified(true);
    grid_->SetHiddenWord(grid_->WideToGridText(dialog.Letters().toStdU16String()));
}

void TCWWin::ShowWordsUsed()
{
    // The cast gives null both when there is no filler and when it is of another kind, so the
    // window opens only while a matching filler is held.
    if (!grid_ || !grid_->IsWordSearch() || !dynamic_cast<TVocabFiller *>(filler_.get()))
        return;
    if (!wordsUsed_)
        wordsUsed_ = std::make_unique<TWordsUsedDi>(this);
    RefreshWordsUsed();
    const QScreen *screen = main_.screen();
    // 1920 stands in for the screen's width when the main window has no screen to ask.
    wordsUsed_->ShowBeside(main_.frameGeometry(), screen ? screen->geometry().width() : 1920);
}

void TCWWin::RefreshWordsUsed()
{
    // Does nothing until ShowWordsUsed has created the window, so it can be called at any time
    // during a build.
    if (!wordsUsed_ || !grid_)
        return;
    std::vector<QString> words;
    for (const auto &keyWord : grid_->KeyWords) {
        // The display text is preferred; a key word without one is shown by the text the grid
        // gives for it.
        const std::string text = keyWord->DisplayText.empty()
                                     ? grid_->GetKeyWordText(*keyWord, false)
                                     : keyWord->DisplayText;
        words.push_back(QString::fromStdU16String(grid_->GridTextToWide(text)));
    }
    wordsUsed_->SetWords(words);
}

void TCWWin::WMStartVocabOrWordSearch(int lParam)
{
    // A value of 1 starts the word search and any other the vocabulary puzzle. Passing false marks
    // the call as not coming from the menu.
    if (lParam == 1)
        WordSearchMenClick(false);
    else
        VocabMenClick(false);
}

void TCWWin::WMDesignShapeHint()
{
    // A different bit from BuildHintBit, so that the two hints are not taken for each other.
    constexpr unsigned DesignShapeHintBit = 0x20000;
    main_.ShowHintOnce("Design Shape",
                       "Use the mouse or cursor keys to select squares you want to remove, then "
                       "press Ctrl+Delete to remove them to give a non-square outline.\r\rYou can "
                       "use the symmetry options on the Grid menu to help make a symmetric shape.",
                       MB_OK, DesignShapeHintBit);
}
