#pragma once

#include "clues/ClueList.h"

#include <QDialog>
#include <array>
#include <memory>

namespace Ui {
class ClueSqDi;
}
class QCheckBox;
class QToolButton;
class TClueHint;
class TClueSquare;
class TGrid;

/// "Clue Square editor": the clue lines of one arrow-word clue square, the number of lines its
/// font is sized for, its arrows (at most one per side; only those that point at a word are
/// offered) and the offsets of the side arrows. Shows the word each arrow points at and the
/// database clues for it.
class TClueSqDi : public QDialog
{
    Q_OBJECT

public:
    /// defaultDatabaseClue: 0 the first database clue is chosen, 1 the last, 2 a random one.
    TClueSqDi(QWidget *parent, TGrid &grid, int defaultDatabaseClue);
    ~TClueSqDi() override;

    /// Prepares the dialog for the square.
    void SetBox(TClueSquare &square);
    /// OK (0), Previous (-1) or Next (+1): writes the arrows and offsets into the square and
    /// closes with OK.
    void DoOK(int moveRequest);

    /// -1 previous, +1 next clue square asked for; 0 none.
    int MoveRequest() const { return moveRequest_; }
    /// The clue lines typed, each trimmed.
    std::vector<std::string> ClueLines() const;
    int LineCount() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitLineCount();
    void keepLineCount();
    void showWord(int kind);
    void lookUp(const std::string &word);
    void useClue();

    std::unique_ptr<Ui::ClueSqDi> ui_;
    TGrid &grid_;
    int defaultDatabaseClue_;
    TClueSquare *square_ = nullptr;
    std::array<QToolButton *, 13> buttons_{};
    int moveRequest_ = 0;
    bool trimmingLines_ = false;
    TClueList clueList_;
    std::unique_ptr<TClueHint> clueHint_;
};
