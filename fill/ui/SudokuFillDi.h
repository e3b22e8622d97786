#pragma once

#include "fill/GridSudoku.h"

#include <QDialog>
#include <memory>

namespace Ui {
class SudokuFillDi;
}

/// "Sudoku Fill": the symmetry and difficulty of a generated sudoku, or a random fill only.
/// Narrow grids are not offered the difficulties they cannot reach.
class TSudokuFillDi : public QDialog
{
    Q_OBJECT

public:
    TSudokuFillDi(QWidget *parent, int gridWidth);
    ~TSudokuFillDi() override;

    TSudokuFillChoice Choice() const;

private:
    std::unique_ptr<Ui::SudokuFillDi> ui_;
    bool randomOnly_ = false;
};
