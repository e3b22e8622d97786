#pragma once

#include "model/GridHost.h"
#include "model/GridImage.h"

#include <QDialog>
#include <memory>

namespace Ui {
class PasteDi;
}

/// The picture dialog: the block of squares a picture covers, its border, whether the solution
/// shows it, and the arrow drawn from a square on its edge.
class TPasteDi : public QDialog
{
    Q_OBJECT

public:
    explicit TPasteDi(QWidget *parent);
    ~TPasteDi() override;

    /// Shows a placed picture's placement in a grid of that size, as "Image properties" with
    /// "&Delete" enabled.
    void ShowProperties(const TPicturePlacement &placement, int gridWidth, int gridHeight);
    /// Shows a placement in a grid of that size: the limits of the squares follow the grid.
    void ShowPlacement(const TPicturePlacement &placement, int gridWidth, int gridHeight);
    TPicturePlacement Placement() const;
    /// How the dialog was left.
    TPictureDialogEnd End() const { return end_; }

    /// The left square changed: the width and the arrow's columns follow it.
    void DoChange();
    /// The top square changed: the height and the arrow's rows follow it.
    void DoChangeTop();
    /// "&OK": an arrow must start from a square on the picture's edge.
    void Button1Click();

private:
    void widthChanged();
    void heightChanged();

    std::unique_ptr<Ui::PasteDi> ui_;
    TPictureDialogEnd end_ = pdCancel;
};

/// Shows the picture dialog over the window for a placed picture in a grid of that size; on OK
/// the placement holds the values chosen.
TPictureDialogEnd AskPicturePlacement(QWidget &window, TPicturePlacement &placement, int gridWidth,
                                      int gridHeight);

/// Shows the picture dialog over the window for a new picture in a grid of that size, starting
/// from the placement given; true on OK, the placement then holding the values chosen.
bool AskNewPicturePlacement(QWidget &window, TPicturePlacement &placement, int gridWidth,
                            int gridHeight);
