// The spelling check of the review page.

#include "app/SpellCheck.h"
#include "app/ui/ListUsageDi.h"
#include "app/ui/Main.h"
#include "app/ui/ReviewDi.h"
#include "app/ui/ReviewEdit.h"
#include "app/ui/SpellDi.h"
#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"
#include "ui_ReviewDi.h"
#include "words/WordList.h"

#include <QGuiApplication>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>

namespace {

// The edit's text in the clue's 8-bit character set, one byte for each position of the edit:
// a character the set lacks, or half of a pair, stands as one "?".
std::string PositionalText(const TReviewEdit &edit, int charset)
{
    const std::u16string wide = edit.document()->toPlainText().toStdU16String();
    std::string text = WideToAnsi(wide, charset);
    if (text.size() == wide.size())
        return text;
    text.clear();
    for (const char16_t c : wide) {
        const std::string one =
            c >= 0xD800 && c < 0xE000 ? "?" : WideToAnsi(std::u16string(1, c), charset);
        text += one.size() == 1 ? one : "?";
    }
    return text;
}

} // namespace

void TReviewDi::CheckSpelling()
{
    TReviewEdit *start = CurrentEdit();
    if (!start)
        return;
    const int scrolled = ui_->Scroller->verticalScrollBar()->value();
    // The work is all in the condition. Each further pass reads the settings again and so picks up
    // the newly chosen list, starting from the same clue.
    while (runSpellCheck(*start)) {
    }
    ui_->Scroller->verticalScrollBar()->setValue(scrolled);
    start->setFocus();
}

// One check of every editable clue, from start round to the clue before it. True when it must
// start again because the user chose another spelling list in its options.
bool TReviewDi::runSpellCheck(TReviewEdit &start)
{
    // A copy and not a reference, because OnOptions compares it with the setting after the user
    // may have changed that.
    const std::string listName = main_.Settings.SpellingList;
    const auto found = main_.WordLists().find(listName);
    if (found == main_.WordLists().end()) {
        RunMessageBox(this, "Couldn't open word list for spell check", "Spelling",
                      MB_OK | MB_ICONERROR);
        EditListUsage(main_, grid_, this, TListUsageDi::pgSpelling);
        // The check does not restart by itself here, even if the user has just chosen another
        // list.
        return false;
    }
    TWordList &list = *found->second;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TSpellDi dialog(this);
    bool listChanged = false;
    // Runs while the dialog is inside Ask. Rejecting it leaves the answer at Cancel, so checkEdit
    // returns false and the loop below ends; listChanged then tells CheckSpelling to begin again.
    dialog.OnOptions = [this, &dialog, &listName, &listChanged] {
        EditListUsage(main_, grid_, &dialog, TListUsageDi::pgSpelling);
        listChanged = main_.Settings.SpellingList != listName;
        if (listChanged)
            dialog.reject();
    };
    list.OpenForRead();
    TSpellChecker checker(list, main_.Settings.SpellData);
    QGuiApplication::restoreOverrideCursor();
    const std::vector<TReviewEdit *> edits = edits_;
    const auto first = std::find(edits.begin(), edits.end(), &start) - edits.begin();
    bool completed = true;
    for (size_t k = 0; k < edits.size() && completed; ++k) {
        // The index wraps round: with five edits and a start at 3 the order is 3, 4, 0, 1, 2.
        TReviewEdit &edit = *edits[(first + k) % edits.size()];
        if (edit.isEnabled() && edit.isVisible())
            completed = checkEdit(edit, checker, dialog);
    }
    // Added words are handed to the list only after a full pass. Cancelling, or changing the list,
    // drops those gathered so far along with the checker.
    if (completed) {
        RunMessageBox(this, "Spell-check complete", "Spelling", MB_OK | MB_ICONINFORMATION);
        if (!checker.AddedWords().empty())
            addWordsToList(list, checker.AddedWords());
    }
    list.CloseFile();
    return listChanged;
}

void TReviewDi::addWordsToList(TWordList &list, const std::vector<std::string> &words)
{
    // Ends the reading begun in runSpellCheck before the list is changed. Declining to give a
    // score leaves the list without the words.
    list.CloseFile();
    TSpellSc score(this);
    if (score.exec() != QDialog::Accepted)
        return;
    try {
        list.SetWordScores(words, TMergeOptions(), score.Score(), false, "Words in clues", true,
                           false);
    } catch (const EAbort &) {
    } catch (const EQvError &error) {
        RunMessageBox(this, error.what(), "Spelling", MB_OK | MB_ICONERROR);
    }
}

// Offers each word of the clue that the list does not know; false when the user cancelled the
// whole check.
bool TReviewDi::checkEdit(TReviewEdit &edit, TSpellChecker &checker, TSpellDi &dialog)
{
    // One character set serves both to encode the edit's text and to decode the word found, so the
    // dialog shows the word as the checker saw it.
    const int charset = edit.Font().Charset;
    size_t from = 0;
    // The text is read again for each word, because a change alters it and moves the positions
    // behind it.
    while (const auto word = checker.NextUnknown(PositionalText(edit, charset), from)) {
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(static_cast<int>(word->Start));
        // Keeping the anchor selects the word, which highlights it and lets insertText replace it
        // under Change.
        cursor.setPosition(static_cast<int>(word->End()), QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
        edit.setFocus();
        scrollIntoView(edit);
        const QString written = QString::fromStdU16String(AnsiToWide(word->Text, charset));
        dialog.ShowWord(written, checker.CanAdd(word->Text));
        from = word->End();
        switch (dialog.Ask()) {
        case TSpellAnswer::Ignore:
            break;
        case TSpellAnswer::IgnoreAll:
            checker.IgnoreAll(word->Text);
            break;
        case TSpellAnswer::Add:
            checker.Add(word->Text);
            break;
        case TSpellAnswer::Change: {
            const QString replacement = dialog.Replacement();
            cursor.insertText(replacement);
            edit.setTextCursor(cursor);
            // The old end is wrong once the length differs. A word at 10 replaced by 7 characters
            // continues at 17, so the replacement itself is not checked.
            from = word->Start + static_cast<size_t>(replacement.size());
            break;
        }
        case TSpellAnswer::Cancel:
            return false;
        }
    }
    return true;
}
