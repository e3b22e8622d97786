#pragma once

#include "fill/AutoFill.h"

#include <QDialog>
#include <memory>
#include <vector>

class TMain;

namespace Ui {
class FillWdsDi;
}

/// "Words used in fill": the words of the fill on show, one per slot with its number and
/// score, sortable by each column; the user may refill from a word's slot, with or without
/// that word, or look for similar words among them.
class TFillWdsDi : public QDialog
{
    Q_OBJECT

public:
    /// How the dialog was left.
    enum class TChoice
    {
        Close,
        RefillFrom,
        RefillWithout
    };

    /// The words are shown in the words font in the character set of the grid.
    TFillWdsDi(QWidget *parent, TMain &main, int charset);
    ~TFillWdsDi() override;

    /// The words of the fill; without scores (a pangram fill) the score column goes.
    void SetWords(std::vector<TWordUsed> words, bool showScores);
    /// Whether the fill can go on, so that the refill buttons may be used.
    void SetCanRefill(bool can);

    TChoice Choice() const { return choice_; }
    /// The word selected when a refill button was pressed.
    const TWordUsed *Chosen() const;

private:
    void sortBy(int column);
    void fill();
    void updateButtons();
    void checkSimilarWords();
    void choose(TChoice choice);

    std::unique_ptr<Ui::FillWdsDi> ui_;
    TMain &main_;
    int charset_;
    std::vector<TWordUsed> words_;
    bool canRefill_ = false;
    int sortColumn_ = 0;
    int sortDirection_ = 1;
    TChoice choice_ = TChoice::Close;
};
