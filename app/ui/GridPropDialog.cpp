/*
 * Carries grid properties between a TGridPropertyValues and the dialog's controls. Load fills the
 * controls and forgets earlier colour picks; Values reads them back and reports a colour only if
 * its combo was clicked since Load. Click handlers keep dependent controls enabled or disabled to
 * match. Apply and OK both check the square sizes first, but Apply sends the values to the window
 * at once, while OK only closes the dialog as accepted.
 */
#include "app/ui/GridPropDialog.h"

#include "app/ui/CWWin.h"
#include "app/ui/SaveSettingsHint.h"
#include "platform/MessageBox.h"
#include "ui_GridPropDialog.h"

namespace {

// Roman numerals are offered for sides of at most this many squares.
constexpr int MaxRomanSide = 16;
// The square-size boxes show hundredths of a millimetre as 99.99.
constexpr int MaxShownSquareSize = 9999;

// Pads both halves to two digits, the layout squareSize reads back: 750 becomes "07.50". Values
// out of range are clamped, so -5 shows as "00.00" and 12000 as "99.99".
void setSquareSize(QLineEdit &edit, int hundredths)
{
    const int shown = std::clamp(hundredths, 0, MaxShownSquareSize);
    edit.setText(QStringLiteral("%1.%2")
                     .arg(shown / 100, 2, 10, QLatin1Char('0'))
                     .arg(shown % 100, 2, 10, QLatin1Char('0')));
}

// The four digit places of the box, a place left blank read as 0.
int squareSize(const QLineEdit &edit)
{
    int value = 0;
    // Each character but the dot moves the value up one decimal place, so "07.50" gives 750. A
    // blank still holds its place: "7 .50" reads as 7050, not 750.
    for (const QChar c : edit.displayText().left(5)) {
        if (c == QLatin1Char('.'))
            continue;
        value = value * 10 + (c.isDigit() ? c.digitValue() : 0);
    }
    return value;
}

// The buttons must be listed in the order of the enum's values, counted from 0. A value outside
// the list changes no button.
template <typename Enum>
void checkIndex(const std::initializer_list<QRadioButton *> buttons, Enum v)
{
    const int index = static_cast<int>(v);
    if (index >= 0 && index < static_cast<int>(buttons.size()))
        (*(buttons.begin() + index))->setChecked(true);
}

// The inverse of checkIndex, so it needs the same button order. With no button checked it returns
// 0, the first choice.
int checkedIndex(const std::initializer_list<QRadioButton *> buttons)
{
    int index = 0;
    for (const QRadioButton *button : buttons) {
        if (button->isChecked())
            return index;
        ++index;
    }
    return 0;
}

} // namespace

TGridPropDialog::TGridPropDialog(QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::GridPropDialog>())
{
    ui_->setupUi(this);
    ui_->PageControl->setCurrentIndex(0);
    ui_->ClueSqCombo->SetShowNone(true);
    // Each combo is remembered by its address once the user clicks it, which is how chosenColour
    // tells a picked colour from one merely shown.
    for (TCustomColorComboBox *combo : {ui_->ColCombo, ui_->BlockColCombo, ui_->LetCol, ui_->NumCol,
                                        ui_->ClueSqCombo, ui_->KeyWordCombo})
        combo->OnClick = [this](TCustomColorComboBox &sender) { chosen_.insert(&sender); };
    connect(ui_->NoBarsBox, &QCheckBox::clicked, this, &TGridPropDialog::allowBarsClick);
    connect(ui_->NoBlocksBox, &QCheckBox::clicked, this, &TGridPropDialog::allowBlocksClick);
    connect(ui_->ThickBorderCheck, &QCheckBox::clicked, this,
            &TGridPropDialog::ThickBorderCheckClick);
    connect(ui_->ItBlockStyle, &QCheckBox::clicked, this, &TGridPropDialog::ItBlockStyleClick);
    // This uses toggled, not clicked, so that DefArrow also reports losing its check when
    // CustomArrows is picked; one connection covers both directions.
    connect(ui_->DefArrow, &QRadioButton::toggled, this, &TGridPropDialog::DefArrowClick);
    connect(ui_->ApplyBut, &QPushButton::clicked, this, &TGridPropDialog::apply);
    connect(ui_->FontBut, &QPushButton::clicked, this, [this] {
        if (window_)
            window_->Font1Click();
    });
    connect(ui_->SaveSettingsBut, &QPushButton::clicked, this,
            [this] { ShowSaveSettingsHint(this); });
    // accept is virtual, so OK still goes through this class's override and its size check.
    connect(ui_->ButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui_->ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TGridPropDialog::~TGridPropDialog() = default;

void TGridPropDialog::Load(const TGridPropertyValues &v, int width, int height)
{
    chosen_.clear();
    ui_->LetterSizeSpin->setValue(v.LetterSize);
    ui_->NumberSizeSpin->setValue(v.NumberSize);
    ui_->LineWidthSpin->setValue(v.LineWidth);
    ui_->BarWidthSpin->setValue(v.BarWidth);
    // A checked NoBarsBox means that bars are allowed, and a checked NoBlocksBox that blocks are,
    // whatever the names suggest.
    ui_->NoBarsBox->setChecked(v.AllowBars);
    ui_->NoBlocksBox->setChecked(v.AllowBlocks);
    ui_->DefBlockType->setEnabled(v.AllowBlocks);
    ui_->NumberSides->setChecked(v.NumberSides);
    // Hiding a button does not stop checkIndex from checking it, so a side of 20 squares already
    // labelled in roman numerals keeps that setting through Load and Values.
    ui_->ColRoman->setVisible(width <= MaxRomanSide);
    ui_->RowRoman->setVisible(height <= MaxRomanSide);
    checkIndex({ui_->ColNumbers, ui_->ColLetters, ui_->ColRoman}, v.ColumnLabels);
    checkIndex({ui_->RowNumbers, ui_->RowLetters, ui_->RowRoman}, v.RowLabels);
    (v.ClueBlocks ? ui_->DefBlockClue : ui_->DefBlockNormal)->setChecked(true);
    checkIndex({ui_->NumNormal, ui_->NumSequential, ui_->NumByLetter, ui_->NumNone}, v.Numbering);
    ui_->ZoomBox->setValue(v.Zoom);
    ui_->ThickBorderCheck->setChecked(v.ThickBorder);
    ui_->noLines->setChecked(v.NoInternalLines);
    setSquareSize(*ui_->PuzSizeBox, v.PuzzleSquareSize);
    setSquareSize(*ui_->SolSizeBox, v.SolutionSquareSize);
    const std::pair<TCustomColorComboBox *, std::optional<TColor>> colours[] = {
        {ui_->ColCombo, v.LineColour},       {ui_->KeyWordCombo, v.KeyWordColour},
        {ui_->BlockColCombo, v.BlockColour}, {ui_->ClueSqCombo, v.ClueSquareColour},
        {ui_->LetCol, v.LetterColour},       {ui_->NumCol, v.NumberColour}};
    // A colour without a value leaves its combo as it was; unless the user clicks that combo,
    // Values gives no colour for it either.
    for (const auto &[combo, colour] : colours)
        if (colour)
            combo->SetSelectedColor(*colour);
    ui_->ItBlockStyle->setChecked(v.ItalianBlocks);
    ui_->ItBlockMar->setValue(v.ItalianMargin);
    ui_->ClueSqLines->setValue(v.ClueSquareLines);
    ui_->ClueSqLineWid->setChecked(v.FullClueDividers);
    ui_->ClueSqInSol->setChecked(v.ClueSquaresInSolution);
    (v.CustomArrows ? ui_->CustomArrows : ui_->DefArrow)->setChecked(true);
    ui_->HeadLenSp->setValue(v.ArrowHeadLength);
    ui_->HeadWidthSp->setValue(v.ArrowHeadWidth);
    ui_->ArrowidthSp->setValue(v.ArrowLineWidth);
    ui_->StraightStartSp->setValue(v.ArrowStraightStart);
    ui_->BendStartSp->setValue(v.ArrowBendStart);
    ui_->BendEndSp->setValue(v.ArrowBendEnd);
    ui_->SideOffsetSp->setValue(v.ArrowSideOffset);
    ui_->ContinueArrow->setChecked(v.ArrowsForContinued);
    (v.WordSearchLines != 0 ? ui_->WsLines : ui_->WsCircles)->setChecked(true);
    // No control shows this value; it is kept only so that Values can hand it back unchanged.
    numbersShown_ = v.NumbersShown;
    // setChecked does not emit clicked, so the handlers are called here by hand, after the boxes
    // they read have been set.
    ThickBorderCheckClick();
    ItBlockStyleClick();
    DefArrowClick();
}

// No value means that the user has not clicked this combo since Load, even though it shows a
// colour.
std::optional<TColor> TGridPropDialog::chosenColour(TCustomColorComboBox &combo) const
{
    if (!chosen_.contains(&combo))
        return std::nullopt;
    return combo.SelectedColor();
}

TGridPropertyValues TGridPropDialog::Values() const
{
    TGridPropertyValues v;
    v.LetterSize = ui_->LetterSizeSpin->value();
    v.NumberSize = ui_->NumberSizeSpin->value();
    v.LineWidth = ui_->LineWidthSpin->value();
    v.BarWidth = ui_->BarWidthSpin->value();
    v.AllowBars = ui_->NoBarsBox->isChecked();
    v.AllowBlocks = ui_->NoBlocksBox->isChecked();
    v.NumberSides = ui_->NumberSides->isChecked();
    // The cast back to the enum holds only while this list has the same order as the one in Load.
    v.ColumnLabels =
        static_cast<TSideLabels>(checkedIndex({ui_->ColNumbers, ui_->ColLetters, ui_->ColRoman}));
    v.RowLabels =
        static_cast<TSideLabels>(checkedIndex({ui_->RowNumbers, ui_->RowLetters, ui_->RowRoman}));
    v.ClueBlocks = ui_->DefBlockClue->isChecked();
    v.Numbering = static_cast<TNumberingScheme>(
        checkedIndex({ui_->NumNormal, ui_->NumSequential, ui_->NumByLetter, ui_->NumNone}));
    v.Zoom = ui_->ZoomBox->value();
    v.ThickBorder = ui_->ThickBorderCheck->isChecked();
    v.NoInternalLines = ui_->noLines->isChecked();
    v.PuzzleSquareSize = squareSize(*ui_->PuzSizeBox);
    v.SolutionSquareSize = squareSize(*ui_->SolSizeBox);
    v.LineColour = chosenColour(*ui_->ColCombo);
    v.KeyWordColour = chosenColour(*ui_->KeyWordCombo);
    v.BlockColour = chosenColour(*ui_->BlockColCombo);
    v.ClueSquareColour = chosenColour(*ui_->ClueSqCombo);
    v.LetterColour = chosenColour(*ui_->LetCol);
    v.NumberColour = chosenColour(*ui_->NumCol);
    v.ItalianBlocks = ui_->ItBlockStyle->isChecked();
    v.ItalianMargin = ui_->ItBlockMar->value();
    v.ClueSquareLines = ui_->ClueSqLines->value();
    v.FullClueDividers = ui_->ClueSqLineWid->isChecked();
    v.ClueSquaresInSolution = ui_->ClueSqInSol->isChecked();
    v.CustomArrows = ui_->CustomArrows->isChecked();
    v.ArrowHeadLength = ui_->HeadLenSp->value();
    v.ArrowHeadWidth = ui_->HeadWidthSp->value();
    v.ArrowLineWidth = ui_->ArrowidthSp->value();
    v.ArrowStraightStart = ui_->StraightStartSp->value();
    v.ArrowBendStart = ui_->BendStartSp->value();
    v.ArrowBendEnd = ui_->BendEndSp->value();
    v.ArrowSideOffset = ui_->SideOffsetSp->value();
    v.ArrowsForContinued = ui_->ContinueArrow->isChecked();
    // The dialog knows two states only: any nonzero value loaded shows as lines and reads back as
    // 1.
    v.WordSearchLines = ui_->WsLines->isChecked() ? 1 : 0;
    v.NumbersShown = numbersShown_;
    return v;
}

void TGridPropDialog::ThickBorderCheckClick()
{
    // Either option alone keeps the bar width editable, so this must run after a change to either
    // box, including one made by code.
    ui_->BarWidthSpin->setEnabled(ui_->NoBarsBox->isChecked() ||
                                  ui_->ThickBorderCheck->isChecked());
}

void TGridPropDialog::ItBlockStyleClick()
{
    ui_->ItBlockMar->setEnabled(ui_->ItBlockStyle->isChecked());
}

void TGridPropDialog::DefArrowClick()
{
    // findChildren reaches every level of the group, so the two radio buttons have to be skipped;
    // disabling them with the rest would leave no way to switch to custom arrows.
    const bool custom = ui_->CustomArrows->isChecked();
    for (QWidget *control : ui_->ArrowsGroup->findChildren<QWidget *>())
        if (control != ui_->DefArrow && control != ui_->CustomArrows)
            control->setEnabled(custom);
}

// At least one of the two double-click actions stays allowed.
void TGridPropDialog::allowBarsClick(bool checked)
{
    // Checking NoBlocksBox from code does not run allowBlocksClick, so DefBlockType has to be
    // enabled here as well.
    if (!checked) {
        ui_->NoBlocksBox->setChecked(true);
        ui_->DefBlockType->setEnabled(true);
    }
    ThickBorderCheckClick();
}

void TGridPropDialog::allowBlocksClick(bool checked)
{
    if (!checked)
        ui_->NoBarsBox->setChecked(true);
    ui_->DefBlockType->setEnabled(checked);
    // Must come last, because NoBarsBox may just have been checked from code, which does not run
    // allowBarsClick.
    ThickBorderCheckClick();
}

// A square of no size would make a grid nobody can see or print.
bool TGridPropDialog::checkSquareSizes()
{
    // Stops at the first box that reads 0, so the user gets one message at a time. Its page is
    // brought forward before the message, so that the box is in view and can take the focus
    // afterwards.
    for (QLineEdit *edit : {ui_->PuzSizeBox, ui_->SolSizeBox}) {
        if (squareSize(*edit) > 0)
            continue;
        ui_->PageControl->setCurrentWidget(ui_->SidesPage);
        RunMessageBox(this, "Square sizes must be larger than 0 mm", "Grid Properties",
                      MB_OK | MB_ICONERROR);
        edit->setFocus();
        return false;
    }
    return true;
}

void TGridPropDialog::apply()
{
    // Without a window nothing happens, not even the size check. The colour picks are not cleared
    // here, so a later Apply or OK reports them again.
    if (window_ && checkSquareSizes())
        window_->ApplyGridProperties(Values());
}

// A failed check returns without closing, leaving the user's entries in place to be corrected.
void TGridPropDialog::accept()
{
    if (checkSquareSizes())
        QDialog::accept();
}
