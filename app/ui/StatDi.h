#pragma once

#include "app/PuzzleStatistics.h"
#include "app/SimilarWords.h"
#include "model/Grid.h"

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class TMain;
class TWordList;

namespace Ui {
class StatDi;
}

/// "Puzzle Statistics": the counts of a puzzle ("General"), its words and their lengths
/// ("Words"), the words that share runs of letters ("Similar words") and the words that read in
/// the grid by accident ("Accidental words"). For the words of a fill it shows only the last two
/// pages, the grid being the active puzzle's.
class TStatDi : public QDialog
{
    Q_OBJECT

public:
    enum TPage
    {
        spGeneral = 0,
        spWords = 1,
        spSimilar = 2,
        spAccidental = 3
    };

    /// The words are shown in the words font in the character set of the words.
    TStatDi(QWidget *parent, TMain &main, int charset);
    ~TStatDi() override;

    /// The puzzle's counts and words: the words listed are the grid's entries (or key words),
    /// which the pages' clicks show in the grid.
    void ShowStatistics(TGrid &grid, const TPuzzleStatistics &stats);
    /// Hides "General" and "Words", for words handed over without a grid.
    void HideGridPages();
    /// Fills the "Similar words" page from the words (8-bit, in the character set) and shows it.
    void FindSimilarWords(const std::vector<std::string> &words);
    /// Opens a page and runs what showing it runs.
    void OpenPage(TPage page);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showCounts(const TPuzzleStatistics &stats);
    void showLetters(const TPuzzleStatistics &stats);
    void showWords(const TPuzzleStatistics &stats);
    void pageChanged(int page);
    void lengthClicked(int row);
    void wordClicked(int row);
    void showLetterCounts();
    void spellingClicked();
    /// Selects the words the spelling list does not know, in the list and in the grid; false
    /// when it knows them all.
    bool selectUnknownWords(TWordList &list);
    void copySelectedWords();
    void findSimilarGridWords();
    void showSimilarGroups(const std::vector<TSimilarGroup> &groups);
    void similarClicked(int row);
    void listAccidentalLists();
    void findAccidentalWords();
    void accidentalClicked(int row);
    void addToKeyWords();
    void editBlacklist();
    void selectEntry(const TStatWord &word);
    void repaintGrid();
    TGrid *grid() const;

    std::unique_ptr<Ui::StatDi> ui_;
    TMain &main_;
    int charset_;
    TGrid *grid_ = nullptr;
    bool gridWords_ = false;
    bool wordSearch_ = false;
    std::vector<TStatWord> words_;
    std::string letterReport_;
    QString spellingCaption_;
    // The spelling button copies the words it selected, until another word is clicked.
    bool copying_ = false;
    std::vector<TSimilarGroup> similar_;
    bool similarSearched_ = false;
    std::vector<TAccidentalWord> accidental_;
};

/// The statistics of the grid's puzzle, opened modally on a page; refused in the puzzle and the
/// solution view.
void ShowStatistics(TMain &main, TGrid &grid, TStatDi::TPage page);
