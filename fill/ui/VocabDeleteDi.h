#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class VocabDeleteDi;
}

/// What to do with a grid that already holds letters or blocks before a vocabulary puzzle.
enum TVocabDeleteChoice
{
    vdRemainingSpace,
    vdDeleteLetters,
    vdDeleteLettersAndBlocks,
    vdEmptyPuzzle,
    /// The extract form's first button: the puzzle's words become the new puzzle's words.
    vdExtractWords,
};

/// "Create vocabulary puzzle": asks what becomes of the grid; the window carries the choice out.
class TVocabDeleteDi : public QDialog
{
    Q_OBJECT

public:
    explicit TVocabDeleteDi(QWidget *parent);
    ~TVocabDeleteDi() override;

    /// The first button offers to extract the words and remake the puzzle; the two delete
    /// buttons go.
    void SetExtractForm();
    /// A grid without letters: there are none to delete.
    void DisableDeleteLetters();
    TVocabDeleteChoice Choice() const { return choice_; }

private:
    void choose(TVocabDeleteChoice choice);

    std::unique_ptr<Ui::VocabDeleteDi> ui_;
    TVocabDeleteChoice choice_ = vdRemainingSpace;
    bool extract_ = false;
};
