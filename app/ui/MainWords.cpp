// The main window's word tools: AutoFind on the active puzzle and the single AutoFind and
// Find Word dialogs the puzzles share.

#include "app/SettingsKey.h"
#include "app/ui/CWWin.h"
#include "app/ui/EditDi.h"
#include "app/ui/ListUsageDi.h"
#include "app/ui/Main.h"
#include "app/ui/StatDi.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "ui_Main.h"
#include "words/Finder.h"
#include "words/ui/AnagramDi.h"
#include "words/ui/AutoFindDi.h"
#include "words/ui/FindWordsQV.h"

// Connects the word commands and looks after the AutoFind, Find Word and Anagram dialogs that all
// puzzles share. Each dialog is made on first use with its saved placement and then reused.
// Because Find Word may last have served another puzzle or the clue editor, its grid, word list
// and owner are set again whenever it is called up. Words chosen in Find Word and Anagram go back
// through insertIntoClueEditor(), which accepts them only while that editor is visible.
void TMain::buildWordsMenu()
{
    const std::pair<QAction *, int> autoFinds[] = {
        {ui_->AutoFindMenu, 0}, {ui_->AutoFindAny, 1}, {ui_->a2, 2}};
    for (const auto &[action, mode] : autoFinds)
        connect(action, &QAction::triggered, this, [this, mode = mode] {
            if (TCWWin *window = ActivePuzzleWindow())
                window->AutoFind(window->Grid().Direction, mode);
        });
    const std::pair<QAction *, TStatDi::TPage> statistics[] = {
        {ui_->WdStatMen, TStatDi::spWords}, {ui_->CheckAccidMen, TStatDi::spAccidental}};
    for (const auto &[action, page] : statistics)
        connect(action, &QAction::triggered, this, [this, page = page] {
            TCWWin *window = ActivePuzzleWindow();
            if (window && window->FillStateValue == 0)
                ShowStatistics(*this, window->Grid(), page);
        });
    connect(ui_->KeywordMen, &QAction::triggered, this, [this] {
        TCWWin *window = ActivePuzzleWindow();
        if (window && window->FillStateValue == 0)
            window->KeywordMenClick();
    });
    connect(ui_->RepLetmen, &QAction::triggered, this, [this] {
        TCWWin *window = ActivePuzzleWindow();
        // Replacing letters changes the grid, so a locked one is refused in addition to one being
        // filled.
        if (window && window->FillStateValue == 0 && !window->Grid().Locked)
            window->RepLetmenClick();
    });
    connect(ui_->FindWord1, &QAction::triggered, this, &TMain::FindWord1Click);
    connect(ui_->WordListManager1, &QAction::triggered, this, &TMain::ShowWordMan);
    connect(ui_->ListUsageMenu, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow(); window && !window->Filler())
            EditListUsage(*this, window->Grid(), this, TListUsageDi::pgAutoFind);
    });
    connect(ui_->PuzWdScoreMen, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            window->PuzWdScoreMenClick();
    });
    connect(ui_->Anagram1, &QAction::triggered, this, [this] {
        // Called without an owner, this also brings the dialog back to the main window if another
        // window had it last.
        TAnagDi &dialog = GetAnagramDialog();
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
    });
}

// A null owner stands for the main window. The dialog is made once; later calls only move it when
// the wanted parent differs from the present one.
TAnagDi &TMain::GetAnagramDialog(QWidget *owner)
{
    QWidget *const parent = owner ? owner : this;
    if (!anagramDi_) {
        anagramDi_ = new TAnagDi(parent);
        // Looks the list up at each request, so a new choice of anagram list or a reload takes
        // effect without remaking the dialog. A name that is not loaded gives a null list.
        anagramDi_->GetSource = [this] {
            const auto found = wordLists_.find(Settings.AnagramList);
            return TAnagramSource{found == wordLists_.end() ? nullptr : found->second.get(),
                                  Settings.ListUsage.MinAnagramScore,
                                  Settings.ListUsage.MaxAnagrams};
        };
        anagramDi_->SetWordsFont(Settings.WordsFont);
        anagramDi_->OptionsAvailable = [this] { return !PuzzleWindows().empty(); };
        // EditListUsage() needs a grid, so the first puzzle window lends its own; with no puzzle
        // open the result is false, in line with OptionsAvailable.
        anagramDi_->EditOptions = [this](QWidget *owner) {
            const std::vector<TCWWin *> windows = PuzzleWindows();
            return !windows.empty() &&
                   EditListUsage(*this, windows.front()->Grid(), owner, TListUsageDi::pgAnagrams);
        };
        anagramDi_->InsertIntoClue = [this](const std::string &text) {
            return insertIntoClueEditor(text);
        };
        RestoreFormPlacement(*anagramDi_, "AnagDi");
    } else if (anagramDi_->parentWidget() != parent) {
        // setParent() with the present flags keeps the dialog a window of its own; without them it
        // would become a child widget inside the parent. It also leaves the dialog hidden, so the
        // caller has to show it.
        anagramDi_->hide();
        anagramDi_->setParent(parent, anagramDi_->windowFlags());
    }
    return *anagramDi_;
}

// A word chosen in a word dialog goes into the clue while the clue editor is open.
bool TMain::insertIntoClueEditor(const std::string &text)
{
    // False tells the caller that the word went nowhere, because no clue is being edited.
    if (!clueEditor_ || !clueEditor_->isVisible())
        return false;
    clueEditor_->InsertClueText(text);
    return true;
}

void TMain::HideWordDialogs()
{
    // The dialogs are hidden, not deleted, so they keep their contents; AutoFind is not touched
    // here.
    if (anagramDi_)
        anagramDi_->hide();
    if (findWordDi_)
        findWordDi_->hide();
}

TAutoFindDi &TMain::GetAutoFindDialog()
{
    if (!autoFindDi_) {
        autoFindDi_ = new TAutoFindDi(this);
        autoFindDi_->SetWordsFont(Settings.WordsFont);
        RestoreFormPlacement(*autoFindDi_, "AutoFind");
    }
    return *autoFindDi_;
}

TWordFindDiQV &TMain::GetFindWordDialog()
{
    if (!findWordDi_) {
        findWordDi_ = new TWordFindDiQV(this);
        findWordDi_->SetVowels(Settings.Vowels);
        findWordDi_->SetWordsFont(Settings.WordsFont);
        // Settings takes the new vowels before the registry is tried, so they hold for this
        // session even if saving fails and the error is shown.
        findWordDi_->OnVowelsChanged = [this](const std::string &vowels) {
            Settings.Vowels = vowels;
            try {
                const std::unique_ptr<TRegistry> reg = OpenSettingsKey(true);
                // Saves the text without its first and last characters: "[AEIOU]" has 7, so
                // substr(1, 5) writes "AEIOU". Settings.Vowels keeps the full form.
                reg->WriteString("Vowels", vowels.substr(1, vowels.size() - 2));
            } catch (const std::exception &error) {
                RunMessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
            }
        };
        findWordDi_->InsertIntoClue = [this](const std::string &text) {
            return insertIntoClueEditor(text);
        };
        RestoreFormPlacement(*findWordDi_, "FindWordQV");
    }
    // A dialog the user still has open keeps its lists and length; a hidden one starts again with
    // the current lists and a length of 50.
    if (!findWordDi_->isVisible()) {
        findWordDi_->SetWordLists(OpenWordLists());
        findWordDi_->SetMaxLength(50);
    }
    findWordDi_->SetResultCap(Settings.ListUsage.MaxMatches);
    return *findWordDi_;
}

// The steps build on each other: the grid and its default list are set before the dialog is shown,
// and the length and text before FindButClick() searches with them. The matches can be checked
// only after that.
void TMain::ShowFindWord(TGrid *grid, const std::string &search, int maxLength, bool inRun)
{
    TWordFindDiQV &dialog = GetFindWordDialog();
    dialog.SetGrid(grid);
    selectDefaultList(dialog, grid);
    showWordDialog(dialog);
    // Replaces the 50 that GetFindWordDialog() gives a dialog it found hidden.
    dialog.SetMaxLength(maxLength);
    dialog.SetSearchText(search);
    dialog.FindButClick();
    // The focus moves to the matches only when there are some to choose from.
    if (!dialog.MatchWords().empty())
        dialog.findChild<QWidget *>("Matches")->setFocus();
    dialog.SetPreview(true, inRun);
}

void TMain::selectDefaultList(TWordFindDiQV &dialog, const TGrid *grid)
{
    if (!grid)
        return;
    const std::vector<TWordListEntry> lists = OpenWordLists();
    const std::string name = grid->GetDefaultWordList();
    // The index is that of OpenWordLists(), the order in which GetFindWordDialog() fills the
    // dialog. A name that matches no list leaves the selection as it was.
    for (size_t i = 0; i < lists.size(); ++i)
        if (lists[i].Name == name)
            dialog.SelectList(static_cast<int>(i));
}

void TMain::FindWord1Click()
{
    TWordFindDiQV &dialog = GetFindWordDialog();
    TCWWin *window = ActivePuzzleWindow();
    // A binding left from an earlier use goes: while a clue is edited the words are for it,
    // never for the grid behind the editor.
    const bool editingClue = clueEditor_ && clueEditor_->isVisible();
    const bool bind = window && window->Grid().GetCursorSquare().IsLetterSquare() && !editingClue;
    // Passing null is what removes the earlier binding. The default list is still taken from the
    // active puzzle below, even when its grid is not bound.
    dialog.SetGrid(bind ? &window->Grid() : nullptr);
    if (window)
        selectDefaultList(dialog, &window->Grid());
    showWordDialog(dialog);
}

// While the clue editor is open it holds the input, so the word dialogs it calls up are its own
// windows then; otherwise they are the main window's.
void TMain::showWordDialog(QDialog &dialog)
{
    QWidget *owner = this;
    if (clueEditor_ && clueEditor_->isVisible())
        owner = clueEditor_.get();
    // The owner is changed only when it differs, since setParent() hides the dialog; the show()
    // below brings it back. Passing the flags keeps it a separate window.
    if (dialog.parentWidget() != owner)
        dialog.setParent(owner, dialog.windowFlags());
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

// Writes placements only for dialogs that exist now. The names must equal those given to
// RestoreFormPlacement() when each dialog is made, or the saved position would not be found again.
void TMain::saveWordDialogPlacements()
{
    if (autoFindDi_)
        SaveFormPlacement(*autoFindDi_, "AutoFind");
    if (findWordDi_)
        SaveFormPlacement(*findWordDi_, "FindWordQV");
    if (anagramDi_)
        SaveFormPlacement(*anagramDi_, "AnagDi");
}
