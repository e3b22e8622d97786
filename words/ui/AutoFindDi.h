#pragma once

#include "model/AutoFindSlot.h"
#include "model/MainServices.h"
#include "platform/Graphics.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBackgroundSearch;
class TGrid;
class TWordDeletionQueue;
class TWordList;

namespace Ui {
class AutoFindDi;
}

/// What an AutoFind dialog searches: the slot, the lists to offer (one tab each) and the
/// settings of the search.
struct TAutoFindRequest
{
    /// The grid that previews the selected word.
    TGrid *Grid = nullptr;
    TAutoFindSlot Slot;
    std::vector<TWordListEntry> Lists;
    /// The tab selected first; the crossing filter always counts completions in its list.
    int DefaultTab = -1;
    std::string Vowels;
    int MinScore = 5;
    int Cap = 10000;
    bool CheckIntersects = false;
    /// Put into the add-word box when a complete word is in no list.
    std::string AddWordText;
};

/// How the AutoFind dialog was left.
struct TAutoFindChoice
{
    /// The word chosen with Insert or a double click; empty when cancelled.
    std::string Word;
    TWordList *List = nullptr;
    /// "+" was pressed: the Find Word dialog takes over with Pattern.
    bool OpenInFindWord = false;
    std::string Pattern;
};

/// "AutoFind": the words of each list that fit one grid slot, one tab per list, the selected
/// word previewed in the grid. Words can be deleted from a list (Delete key, applied in one
/// rebuild of the list when the dialog hides, a word is added or another list is changed) or
/// added to it. The searches run on a worker thread.
class TAutoFindDi : public QDialog
{
    Q_OBJECT

public:
    explicit TAutoFindDi(QWidget *parent);
    ~TAutoFindDi() override;

    /// Sets the dialog up for the slot and runs it modally.
    TAutoFindChoice ShowForSlot(const TAutoFindRequest &request);
    /// The font of the words, the slot and the word to add; each list's character set goes
    /// into it.
    void SetWordsFont(const TFont &font);

    /// Where a list change failed: the list's error text. Tests put their own reporter here.
    std::function<void(const std::string &)> ReportError;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void search(bool first);
    void fillMatches();
    void dropTabsWithoutMatches();
    void preview();
    void addWord();
    TWordList *currentList() const;
    /// The character set of the current list.
    int charset() const;

    std::unique_ptr<Ui::AutoFindDi> ui_;
    TBackgroundSearch *background_ = nullptr;
    TAutoFindRequest request_;
    TAutoFindChoice choice_;
    std::vector<TWordListEntry> lists_;
    int defaultTab_ = 0;
    bool initialising_ = false;
    TWordDeletionQueue *deletions_ = nullptr;
    TFont wordsFont_;
};
