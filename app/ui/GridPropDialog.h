#pragma once

#include "app/GridProperties.h"

#include <QDialog>
#include <memory>
#include <set>

class QLineEdit;
class TCWWin;
class TCustomColorComboBox;

namespace Ui {
class GridPropDialog;
}

/// "Grid Properties": sizes, double-click actions, numbering, side labels, square sizes and
/// zoom, colours, clue squares, Italian blocks, arrows and word-search rings of a puzzle's
/// grid. "&Apply" and "Grid &Font..." act on the window the dialog was given.
class TGridPropDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TGridPropDialog(QWidget *parent);
    ~TGridPropDialog() override;

    /// Shows the values; the grid's width and height decide whether Roman numerals are offered.
    void Load(const TGridPropertyValues &values, int width, int height);
    /// The values as the dialog holds them; colours only where the user chose one.
    TGridPropertyValues Values() const;
    void SetWindow(TCWWin *window) { window_ = window; }

    /// "&Bars/border:" is there for bars or a thick border.
    void ThickBorderCheckClick();
    /// "Mar&gin %" belongs to Italian blocks.
    void ItBlockStyleClick();
    /// The arrow sizes are for custom arrows only.
    void DefArrowClick();

    void accept() override;

private:
    void allowBarsClick(bool checked);
    void allowBlocksClick(bool checked);
    void apply();
    bool checkSquareSizes();
    std::optional<TColor> chosenColour(TCustomColorComboBox &combo) const;

    std::unique_ptr<Ui::GridPropDialog> ui_;
    TCWWin *window_ = nullptr;
    // The colour boxes in which the user chose a colour since the dialog was loaded.
    std::set<const TCustomColorComboBox *> chosen_;
    // The grid's letters shrink for numbers; kept through the dialog as loaded.
    bool numbersShown_ = false;
};
