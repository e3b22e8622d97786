#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QListWidget;
class TWordList;

/// The Delete key on a list of matching words (added with AddListWord): the selected word leaves
/// the list widget at once and its word list later, together with the other words deleted from the
/// same list, in one rebuild of that list (a rebuild per word would rewrite a large list file each
/// time).
class TWordDeletionQueue : public QObject
{
public:
    /// Watches matches for the Delete key. currentList names the word list the shown matches
    /// come from; reportError shows why a rebuild failed.
    TWordDeletionQueue(QListWidget *matches, std::function<TWordList *()> currentList,
                       std::function<void(const std::string &)> reportError);

    /// Takes the queued words out of their list; nothing queued stays behind.
    void Commit();

    /// Called after a word has left the widget.
    std::function<void()> OnDeleted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void deleteSelected();

    QListWidget *matches_;
    std::function<TWordList *()> currentList_;
    std::function<void(const std::string &)> reportError_;
    std::vector<std::string> words_;
    TWordList *target_ = nullptr;
};
