/*
 * Edits where a picture lies in the grid and where its arrow starts. The spin boxes limit each
 * other: the left and top squares bound the size, and position and size together bound the arrow's
 * square. The two Ask functions fill a dialog, run it and copy the placement back only when it
 * ended with pdOk.
 */
#include "app/ui/PasteDi.h"

#include "common/ui/Help.h"
#include "platform/MessageBox.h"
#include "ui_PasteDi.h"

namespace {

constexpr int PictureHelp = 121;

} // namespace

TPasteDi::TPasteDi(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::PasteDi>())
{
    ui_->setupUi(this);
    SetHelpContext(*this, PictureHelp);
    connect(ui_->LeftSq, &QSpinBox::valueChanged, this, &TPasteDi::DoChange);
    connect(ui_->TopSq, &QSpinBox::valueChanged, this, &TPasteDi::DoChangeTop);
    connect(ui_->WidthSq, &QSpinBox::valueChanged, this, &TPasteDi::widthChanged);
    connect(ui_->HeightSq, &QSpinBox::valueChanged, this, &TPasteDi::heightChanged);
    connect(ui_->Button1, &QPushButton::clicked, this, &TPasteDi::Button1Click);
    // Delete closes the dialog through reject(), just as cancelling does, so the result of exec()
    // cannot tell them apart. Callers must ask End(), which stays pdCancel unless a button sets
    // it.
    connect(ui_->DeleteButton, &QPushButton::clicked, this, [this] {
        end_ = pdDelete;
        reject();
    });
}

TPasteDi::~TPasteDi() = default;

void TPasteDi::ShowProperties(const TPicturePlacement &placement, int gridWidth, int gridHeight)
{
    setWindowTitle(QStringLiteral("Image properties"));
    ui_->DeleteButton->setEnabled(true);
    ShowPlacement(placement, gridWidth, gridHeight);
}

void TPasteDi::ShowPlacement(const TPicturePlacement &placement, int gridWidth, int gridHeight)
{
    // The order matters, since a spin box clamps a value to its current range. Grid limits come
    // first, then the corner, then the size, and the arrow's square last, when its range is final.
    ui_->LeftSq->setMaximum(gridWidth);
    ui_->TopSq->setMaximum(gridHeight);
    ui_->LeftSq->setValue(placement.BlockLeft);
    ui_->TopSq->setValue(placement.BlockTop);
    // Called directly because valueChanged is not sent when a box already holds the value,
    // although the maximum may have just changed.
    DoChange();
    DoChangeTop();
    ui_->WidthSq->setValue(placement.BlockWidth);
    ui_->HeightSq->setValue(placement.BlockHeight);
    ui_->GridX->setValue(placement.ArrowX);
    ui_->GridY->setValue(placement.ArrowY);
    ui_->Frame->setChecked(placement.Border);
    ui_->ShowInSol->setChecked(placement.InSolution);
    ui_->ArrowType->setCurrentIndex(placement.ArrowKind);
}

TPicturePlacement TPasteDi::Placement() const
{
    TPicturePlacement placement;
    placement.BlockLeft = ui_->LeftSq->value();
    placement.BlockTop = ui_->TopSq->value();
    placement.BlockWidth = ui_->WidthSq->value();
    placement.BlockHeight = ui_->HeightSq->value();
    placement.Border = ui_->Frame->isChecked();
    placement.InSolution = ui_->ShowInSol->isChecked();
    placement.ArrowKind = static_cast<uint8_t>(ui_->ArrowType->currentIndex());
    placement.ArrowX = ui_->GridX->value();
    placement.ArrowY = ui_->GridY->value();
    return placement;
}

// A spin box keeps its value inside its range itself.
void TPasteDi::DoChange()
{
    // In a grid 15 wide with the left square at 4, the width can be at most 15 - 4 + 1 = 12,
    // covering squares 4 to 15.
    ui_->WidthSq->setMaximum(ui_->LeftSq->maximum() - ui_->LeftSq->value() + 1);
    ui_->GridX->setMinimum(ui_->LeftSq->value());
    // The right edge moves with the left square even when the width stays the same, so the arrow's
    // limit is refreshed here too.
    widthChanged();
}

void TPasteDi::DoChangeTop()
{
    ui_->HeightSq->setMaximum(ui_->TopSq->maximum() - ui_->TopSq->value() + 1);
    ui_->GridY->setMinimum(ui_->TopSq->value());
    heightChanged();
}

void TPasteDi::widthChanged()
{
    // With left 4 and width 3 the last column is 3 + 4 - 1 = 6, so the arrow may lie in columns 4
    // to 6.
    ui_->GridX->setMaximum(ui_->WidthSq->value() + ui_->LeftSq->value() - 1);
}

void TPasteDi::heightChanged()
{
    ui_->GridY->setMaximum(ui_->HeightSq->value() + ui_->TopSq->value() - 1);
}

void TPasteDi::Button1Click()
{
    const TPicturePlacement p = Placement();
    // One matching side is enough. For columns 4 to 6, column 5 counts as edge only in the top or
    // bottom row. Kind 0 skips the test.
    const bool onEdge = p.ArrowX == p.BlockLeft || p.ArrowX == p.BlockLeft + p.BlockWidth - 1 ||
                        p.ArrowY == p.BlockTop || p.ArrowY == p.BlockTop + p.BlockHeight - 1;
    if (p.ArrowKind != 0 && !onEdge) {
        RunMessageBox(this,
                      "The position selected for the arrow must be on the edge of the picture",
                      "Image", MB_OK | MB_ICONERROR);
        return;
    }
    end_ = pdOk;
    accept();
}

TPictureDialogEnd AskPicturePlacement(QWidget &window, TPicturePlacement &placement, int gridWidth,
                                      int gridHeight)
{
    TPasteDi dialog(&window);
    dialog.ShowProperties(placement, gridWidth, gridHeight);
    dialog.exec();
    if (dialog.End() == pdOk)
        placement = dialog.Placement();
    return dialog.End();
}

bool AskNewPicturePlacement(QWidget &window, TPicturePlacement &placement, int gridWidth,
                            int gridHeight)
{
    TPasteDi dialog(&window);
    dialog.ShowPlacement(placement, gridWidth, gridHeight);
    dialog.exec();
    // Cancel and delete both count as no new picture, and the caller's placement is left
    // untouched.
    if (dialog.End() != pdOk)
        return false;
    placement = dialog.Placement();
    return true;
}
