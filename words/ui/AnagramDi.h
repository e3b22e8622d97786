#pragma once

#include "platform/Graphics.h"
#include "platform/qt/UiCallQueue.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class TAnagFinder;
class TWordList;

namespace Ui {
class AnagDi;
}

/// The list a search of the Find Anagrams window reads, and its limits.
struct TAnagramSource
{
    /// The open list named as the anagram list; none when no such list is open.
    TWordList *List = nullptr;
    /// Words scored below it are not read.
    int MinScore = 5;
    /// The most words an anagram may have.
    int MaxWords = 5;
};

/// "Find Anagrams": the anagrams of a word or phrase, the shorter words its letters make (with
/// the letters left over) and the longer words that contain it, on three tabs. Searches run on
/// a worker thread while the window stays responsive; a new search, another tab or closing the
/// window stops the running one first. Results are held as 8-bit text in the list's character
/// set.
class TAnagDi : public QDialog
{
    Q_OBJECT

public:
    explicit TAnagDi(QWidget *parent);
    ~TAnagDi() override;

    /// Asked at each search for the list to read and its limits.
    std::function<TAnagramSource()> GetSource;
    /// Puts a chosen result into the clue being edited; false when no clue is being edited,
    /// and the result then goes to the clipboard.
    std::function<bool(const std::string &text)> InsertIntoClue;
    /// Whether the list usage can be changed now (a puzzle is open), and the change itself,
    /// owned by this window; the change returns false when cancelled.
    std::function<bool()> OptionsAvailable;
    std::function<bool(QWidget *owner)> EditOptions;

    /// The font the words are shown in; the list's character set goes into it.
    void SetWordsFont(const TFont &font);
    /// The clue editor's command: the text goes into the word box and, once the event loop
    /// runs, is searched on the "Anagrams" tab.
    void SearchFor(const QString &text);

    /// The lines on show, in the list's character set.
    const std::vector<std::string> &Lines() const { return lines_; }
    bool Searching() const { return search_ != nullptr; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    /// What to do once a stopped search has ended.
    enum class TAfterStop
    {
        Nothing,
        Find,
        ShowTab,
        Forget
    };
    enum TTab
    {
        tabAnagrams = 0,
        tabPartialWords = 1,
        tabContainedIn = 2
    };
    struct TSearch;

    void findAnags();
    void tabChanged();
    void changeEdit();
    void insertWord();
    void showPopup(const QPoint &at);
    void startSearch(bool anagrams);
    void takeStreamedLines(const std::shared_ptr<TSearch> &search);
    void finishSearch(const std::shared_ptr<TSearch> &search);
    void stopSearch(TAfterStop then);
    void searchEnded(bool wasFind);
    void forget();
    void clearLines();
    void appendLines(const std::vector<std::string> &lines, size_t from);
    void applyListCharset(const TWordList &list);
    std::string targetText() const;

    std::unique_ptr<Ui::AnagDi> ui_;
    std::unique_ptr<TAnagFinder> finder_;
    std::shared_ptr<TSearch> search_;
    // What the worker hands to the window; calls still queued when the window goes are dropped.
    TUiCallQueue workerCalls_;
    std::thread worker_;
    TAfterStop afterStop_ = TAfterStop::Nothing;
    QString lastTarget_;
    std::vector<std::string> lines_;
    TFont wordsFont_;
    /// The character set of the list last searched.
    int charset_ = 1;
};
