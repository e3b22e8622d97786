/*
 * Collects words deleted with the Delete key and removes them from their word list in one batch.
 * Each deletion takes the item out of the widget at once and queues its bytes for the list shown
 * at that moment. The queue belongs to one list at a time, so a deletion from another list commits
 * the earlier words first.
 */
#include "words/ui/WordDeletionQueue.h"

#include "common/Exceptions.h"
#include "words/WordList.h"
#include "words/ui/ListWords.h"

#include <QKeyEvent>
#include <QListWidget>

TWordDeletionQueue::TWordDeletionQueue(QListWidget *matches,
                                       std::function<TWordList *()> currentList,
                                       std::function<void(const std::string &)> reportError)
    : QObject(matches), matches_(matches), currentList_(std::move(currentList)),
      reportError_(std::move(reportError))
{
    matches_->installEventFilter(this);
}

bool TWordDeletionQueue::eventFilter(QObject *watched, QEvent *event)
{
    // The list would take Delete as a key to search its items by.
    if (watched == matches_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        deleteSelected();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TWordDeletionQueue::deleteSelected()
{
    const int row = matches_->currentRow();
    TWordList *list = currentList_();
    if (row < 0 || !list)
        return;
    if (list != target_) {
        Commit();
        target_ = list;
    }
    // UpdateWords takes scored words, the word's bytes followed by a score byte, so a score byte
    // of 1 is added here.
    words_.push_back(ListWordOf(*matches_->item(row)) + '\x01');
    delete matches_->takeItem(row);
    // Deleting row 4 of 5 leaves 4 items, so row 3 becomes current; an emptied list gives -1, no
    // current row.
    matches_->setCurrentRow(std::min(row, matches_->count() - 1));
    if (OnDeleted)
        OnDeleted();
}

void TWordDeletionQueue::Commit()
{
    TWordList *list = target_;
    // The queue is emptied before the update, so words from a failed rebuild are not sent again by
    // the next Commit.
    const std::vector<std::string> words = std::move(words_);
    target_ = nullptr;
    words_.clear();
    if (!list || words.empty())
        return;
    try {
        // The list is rebuilt in a new file that replaces it only when complete.
        list->UpdateWords({}, words, {.Quiet = true});
    } catch (const EAbort &) {
    } catch (const std::exception &error) {
        reportError_(error.what());
    }
}
