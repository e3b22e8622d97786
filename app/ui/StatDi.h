#pragma once

#include "platform/Graphics.h"

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class StatDi;
}

/// "Puzzle Statistics" as the fill commands use it: its "Similar words" page, which lists the
/// words of a fill that share a run of letters, the run drawn in red in each line.
class TStatDi : public QDialog
{
    Q_OBJECT

public:
    /// The lines are shown in the words font in the character set of the words.
    TStatDi(QWidget *parent, const TFont &wordsFont, int charset);
    ~TStatDi() override;

    /// Fills the "Similar words" page from the words (8-bit, in the character set) and shows it.
    void FindSimilarWords(const std::vector<std::string> &words);

private:
    std::unique_ptr<Ui::StatDi> ui_;
    int charset_;
};
