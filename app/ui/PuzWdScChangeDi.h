#pragma once

#include "words/WordListMerge.h"

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class PuzWdScChangeDi;
}

/// How the puzzle's words are scored in the word lists chosen.
struct TPuzzleScoreChange
{
    std::vector<std::string> Lists;
    TMergeOptions Options;
    /// Words missing from a list are added with AddScore; otherwise only words it holds change.
    bool AddMissing = false;
    int AddScore = 50;
    /// The answers as they stand in the grid, in upper case, rather than as clue lists show them.
    bool UpperUnformatted = false;
};

/// "Change scores of words in puzzle": the word lists whose scores of the puzzle's words
/// change, and how.
class TPuzWdScChangeDi : public QDialog
{
    Q_OBJECT

public:
    /// Lists the word lists and selects the puzzle's default list when it is among them.
    TPuzWdScChangeDi(QWidget *parent, const std::vector<std::string> &lists,
                     const std::string &defaultList);
    ~TPuzWdScChangeDi() override;

    /// The spin box of the chosen way of changing scores is enabled.
    void ByButClick();
    /// OK is enabled while a list is selected.
    void ListsClick();
    void AddButClick();
    void EquivClick();

    TPuzzleScoreChange Change() const;

private:
    std::unique_ptr<Ui::PuzWdScChangeDi> ui_;
};
