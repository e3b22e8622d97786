// The puzzle window's commands over the puzzle's words: replacing letters and the key words.

#include "app/ReplaceLetters.h"
#include "app/ui/CWWin.h"
#include "app/ui/KeyWordDi.h"
#include "app/ui/Main.h"
#include "app/ui/ReplaceLetDi.h"
#include "common/ValueRollback.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"

namespace {

// A single bit, 1 << 23, handed to ShowHintOnce along with the key word hint.
constexpr unsigned OneKeyWordHintBit = 0x800000;

} // namespace

// The grid is touched only after OK, which the dialog enables only while CanReplaceLetters agrees,
// so the replacement read here has passed that test.
void TCWWin::RepLetmenClick()
{
    TReplaceLetDi dialog(this, grid_->GetLetterFont());
    if (dialog.exec() == QDialog::Accepted)
        ReplaceLetters(*grid_, dialog.Replacement());
}

void TCWWin::KeywordMenClick(const TKeyWord *preselect)
{
    // Done before the key words are looked at, so the dialog opens on clues that match the
    // answers.
    grid_->SyncCluesWithAnswers(false);
    if (grid_->KeyWords.empty()) {
        RunMessageBox(this,
                      "There are no key words in the grid.\r\rUse the tool button to set the mouse "
                      "mode to mark key words. Then use the mouse to mark key words in the "
                      "grid:\r\r* Dragging the mouse rings a word in a straight line\r* Holding "
                      "down the ctrl key and clicking with the mouse marks letters",
                      "Key Words", MB_OK | MB_ICONERROR);
        return;
    }
    // The same condition makes interactiveRefusal turn an export down; here it only brings a hint
    // and the dialog still opens.
    if (grid_->KeyWords.size() > 1 && !grid_->IsWordSearch())
        main_.ShowHintOnce("Key Words",
                           "Most puzzles have only one key word per puzzle. The solving applet "
                           "does not support more than one.",
                           MB_OK, OneKeyWordHintBit);
    TKeyWordDi dialog(this, *grid_, main_.Settings.WordsFont);
    for (const auto &keyWord : grid_->KeyWords)
        dialog.AddKeyWord(grid_->GetKeyWordText(*keyWord, false), *keyWord);
    // Has to follow the loop, as the word to select must already be in the dialog's list.
    if (preselect)
        dialog.SelectKeyWord(*preselect);
    dialog.SetCircles(grid_->Display.KeyWordsInPuzzle, grid_->Display.KeyWordsInSolution);
    {
        // The inner block limits key word mode to the time the dialog is open; it has ended before
        // the circle choices are compared below.
        const TValueRollback marking(grid_->KeyWordMode, true);
        grid_->DrawCursor(false);
        dialog.exec();
    }
    // The choices are compared with the values given to SetCircles, so closing the dialog with
    // both unchanged does not mark the puzzle as modified.
    if (dialog.CircleInPuzzle() != grid_->Display.KeyWordsInPuzzle ||
        dialog.CircleInSolution() != grid_->Display.KeyWordsInSolution) {
        grid_->Display.KeyWordsInPuzzle = dialog.CircleInPuzzle();
        grid_->Display.KeyWordsInSolution = dialog.CircleInSolution();
        grid_->SetModified(true);
    }
    // Undoes what the dialog left on the grid: no key word stays current, and the cursor hidden
    // before exec comes back.
    grid_->SetCurrentKeyWord(nullptr);
    grid_->ShowCursor();
}

void TCWWin::OpenKeyWordDialog(const TKeyWord &keyWord)
{
    KeywordMenClick(&keyWord);
}
