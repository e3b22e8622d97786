#pragma once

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
class WordFindDiQV;
}

/// "Find Word": the words of one open list that match a search pattern or a regular expression
/// within a length range, which other lists hold matches too (Check All), and Insert into the
/// grid's cursor or Copy. Words deleted from the matches (Delete key) leave their list in one
/// rebuild when the window loses the focus or another list's words are deleted. The searches
/// run on a worker thread; Escape or a new search drops a running one. Words are shown, and the
/// pattern read, in the character set of the list searched.
class TWordFindDiQV : public QDialog
{
    Q_OBJECT

public:
    explicit TWordFindDiQV(QWidget *parent);
    ~TWordFindDiQV() override;

    void SetWordLists(std::vector<TWordListEntry> lists);
    /// The grid the Insert button writes into; none makes it a Copy button.
    void SetGrid(TGrid *grid);
    /// "[" + vowels + "]", the letters of "@" and "#".
    void SetVowels(const std::string &vowelSet);
    const std::string &Vowels() const { return vowels_; }
    void SetSearchText(const std::string &text);
    void SetMaxLength(int length);
    /// The font of the words and the pattern; each search gives it the list's character set.
    void SetWordsFont(const TFont &font);
    /// Shows the selected match in the bound grid as preview letters: in the selected run
    /// through the grid's cursor when inRun, else in the cursor's word. The next Find ends the
    /// preview unless it is in a run.
    void SetPreview(bool active, bool inRun);
    /// The list to look in, by its place among the lists; -1 keeps the selection.
    void SelectList(int index);
    void SetResultCap(int cap) { cap_ = cap; }
    /// Validates the pattern and searches.
    void FindButClick();
    /// The matches, as the list's 8-bit words.
    std::vector<std::string> MatchWords() const;

    /// The user set other vowels: the program keeps them.
    std::function<void(const std::string &vowelSet)> OnVowelsChanged;
    /// Gives an unbound dialog's chosen word to the clue editor; false when no clue editor is
    /// open to take it (the word is then copied to the clipboard).
    std::function<bool(const std::string &word)> InsertIntoClue;
    /// A list change or a search failed; tests put their own reporter here.
    std::function<void(const std::string &)> ReportError;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void runSearch();
    void searchTextChange();
    void copyButtonClick();
    void setVowelsClick();
    void showListResults();
    void matchesClick();
    void endPreview();
    void showMatchesMenu(const QPoint &at);
    TWordList *selectedList() const;

    std::unique_ptr<Ui::WordFindDiQV> ui_;
    TBackgroundSearch *background_ = nullptr;
    std::vector<TWordListEntry> lists_;
    TGrid *grid_ = nullptr;
    std::string vowels_;
    /// The pattern of the last Find, as typed.
    QString pattern_;
    TFont wordsFont_;
    bool previewActive_ = false;
    bool previewInRun_ = false;
    int cap_ = 10000;
    /// Per list: 0 not tested, 1 no match, n + 1 for n matches (2 when Check All found any).
    std::vector<int> listResults_;
    TWordDeletionQueue *deletions_ = nullptr;
};
