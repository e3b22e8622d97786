/*
 * Turns the buttons of a small form into a sudoku fill choice; Choice() reads the widgets as they
 * stand, unless the random button closed the dialog.
 */
#include "fill/ui/SudokuFillDi.h"

#include "ui_SudokuFillDi.h"

TSudokuFillDi::TSudokuFillDi(QWidget *parent, int gridWidth)
    : QDialog(parent), ui_(std::make_unique<Ui::SudokuFillDi>())
{
    ui_->setupUi(this);
    // The count is a bound on the enum values: a button shows only while its value lies below it.
    const int offered = SudokuDifficultyCount(gridWidth);
    ui_->Medium->setVisible(offered > sdMedium);
    ui_->Hard->setVisible(offered > sdHard);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TSudokuFillDi::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &TSudokuFillDi::reject);
    connect(ui_->RandomBut, &QPushButton::clicked, this, [this] {
        randomOnly_ = true;
        accept();
    });
}

TSudokuFillDi::~TSudokuFillDi() = default;

TSudokuFillChoice TSudokuFillDi::Choice() const
{
    TSudokuFillChoice choice;
    // After the random button the default-constructed choice goes back and the radio buttons are
    // ignored.
    if (randomOnly_)
        return choice;
    choice.Givens = ui_->Symmetric->isChecked() ? sgHalfTurn : sgSingle;
    choice.Difficulty = ui_->Hard->isChecked()     ? sdHard
                        : ui_->Medium->isChecked() ? sdMedium
                        : ui_->Easy->isChecked()   ? sdEasy
                                                   : sdVeryEasy;
    return choice;
}
