/*
 * Moves a TJavaAppProps between its record form and the controls of a dialog. SetProps fills the
 * controls, the signal handlers keep the layout choices compatible while the user works, and Props
 * reads the controls back over a copy of the record it is given. Clues placed below the grid go
 * with neither buttons below nor a visible alphabet, and the choice made last wins. A coded grid
 * also forces the numbers to be visible.
 */
#include "output/ui/JavaProp.h"

#include "common/Charsets.h"
#include "common/TextUtils.h"
#include "common/ui/Help.h"
#include "model/Grid.h"
#include "ui_JavaProp.h"

#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

namespace {

QString qText(const std::u16string &text)
{
    return QString::fromStdU16String(text);
}

std::u16string trimmed(const QLineEdit &edit)
{
    return edit.text().trimmed().toStdU16String();
}

// For the std::string fields such as addresses; toStdString gives UTF-8.
std::string trimmed8(const QLineEdit &edit)
{
    return edit.text().trimmed().toStdString();
}

} // namespace

TJavaProp::TJavaProp(QWidget *parent, const TGrid &grid, bool upload)
    : QDialog(parent), ui_(std::make_unique<Ui::JavaProp>()), coded_(grid.IsCoded())
{
    ui_->setupUi(this);
    SetHelpContext(*this, 5002);
    // removeTab takes the page out of the tabs without deleting it, so SetProps and Props can
    // still use its fields and the addresses pass through unchanged apart from trimming.
    if (upload)
        ui_->Pages->removeTab(ui_->Pages->indexOf(ui_->UrlsPage));
    // The hidden box still carries ScrollGradient from SetProps to Props, so the value survives
    // although the user cannot change it.
    ui_->GradientBox->hide();
    // The captions are typed in the puzzle's clue font, so the user sees them in the face the
    // clues use.
    QFont clueFont(QString::fromStdString(grid.ClueSettings.ClueFont.Name));
    for (QLineEdit *edit : ui_->CaptionsGroup->findChildren<QLineEdit *>())
        edit->setFont(clueFont);
    // toggled is sent by the radio button going off as well as by the one coming on, so
    // layoutChanged can run twice for one choice; it must stay harmless to repeat.
    for (QRadioButton *radio : {ui_->LayoutRight, ui_->LayoutLeft, ui_->LayoutBelow})
        connect(radio, &QRadioButton::toggled, this, [this] { layoutChanged(); });
    connect(ui_->ButtonsBelow, &QRadioButton::toggled, this, &TJavaProp::buttonsBelowChanged);
    connect(ui_->ShowAlphabetBox, &QCheckBox::toggled, this, &TJavaProp::alphabetChanged);
    for (QCheckBox *box : {ui_->UseMaxSizeBox, ui_->LimitCheatsBox, ui_->ShowWrongBox})
        connect(box, &QCheckBox::toggled, this, &TJavaProp::updateEnabled);
    connect(ui_->CopyrightSignBtn, &QPushButton::clicked, this,
            [this] { ui_->CopyrightEdit->insert(QString(QChar(0x00A9))); });
    connect(ui_->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TJavaProp::~TJavaProp() = default;

// Choosing the layout below gives up buttons below and the alphabet. The next two handlers work in
// the other direction and give up the layout instead. There is no endless loop, because each
// correction removes the conflict that the other handlers test for.
void TJavaProp::layoutChanged()
{
    const bool below = ui_->LayoutBelow->isChecked();
    ui_->ViewerLabel->setText(below ? "Height &of clue viewer:" : "Width &of clue viewer:");
    if (below) {
        ui_->ButtonsLeft->setChecked(true);
        ui_->ShowAlphabetBox->setChecked(false);
    }
}

void TJavaProp::buttonsBelowChanged(bool below)
{
    if (below && ui_->LayoutBelow->isChecked())
        ui_->LayoutLeft->setChecked(true);
}

// Showing the alphabet moves the clues to the right, whereas buttons below move them to the left.
void TJavaProp::alphabetChanged(bool shown)
{
    if (shown && ui_->LayoutBelow->isChecked())
        ui_->LayoutRight->setChecked(true);
}

void TJavaProp::updateEnabled()
{
    const bool limit = ui_->UseMaxSizeBox->isChecked();
    for (QWidget *widget :
         {static_cast<QWidget *>(ui_->MaxWidth), static_cast<QWidget *>(ui_->MaxHeight),
          static_cast<QWidget *>(ui_->MaxWidthLabel), static_cast<QWidget *>(ui_->MaxHeightLabel)})
        widget->setEnabled(limit);
    ui_->CheatCount->setEnabled(ui_->LimitCheatsBox->isChecked());
    ui_->WrongColour->setEnabled(ui_->ShowWrongBox->isChecked());
}

void TJavaProp::SetProps(const TJavaAppProps &p)
{
    QRadioButton *const layouts[] = {ui_->LayoutRight, ui_->LayoutLeft, ui_->LayoutBelow};
    // Any layout number above 2 counts as 2, the layout below, which keeps the index inside the
    // array.
    layouts[std::min<int>(p.ClueLayout, 2)]->setChecked(true);
    (p.ClueFont ? ui_->FontTimes : ui_->FontSans)->setChecked(true);
    // The signal handlers are live while the controls are filled, so the order decides conflicts.
    // With ClueLayout 2 and ButtonLayout 1, the layout below is set first, then ticking
    // ButtonsBelow moves it to LayoutLeft, and Props returns ClueLayout 1.
    ui_->ViewerSize->setValue(p.ClueViewSize);
    ui_->Gutter->setValue(p.Gutter);
    (p.ButtonLayout != 0 ? ui_->ButtonsBelow : ui_->ButtonsLeft)->setChecked(true);
    ui_->BarSeparatorsBox->setChecked(p.BarSeparators);
    // For a coded grid the box is ticked and locked, so Props returns NumbersVisible as true
    // whatever the record held.
    ui_->NumbersVisibleBox->setChecked(p.NumbersVisible || coded_);
    ui_->NumbersVisibleBox->setEnabled(!coded_);
    ui_->ShowAlphabetBox->setChecked(p.ShowAlphabet);
    // Captions[0] to Captions[7] belong to the fields named Caption1 to Caption8. The lookup is by
    // object name and unchecked, so a field renamed in the form would give a null pointer here and
    // in Props.
    for (int i = 0; i < 8; ++i)
        findChild<QLineEdit *>("Caption" + QString::number(i + 1))->setText(qText(p.Captions[i]));
    ui_->WideButtonsBox->setChecked(p.WideButtons);
    // A MaxCheats of 0 means no limit: it unticks the box here, and Props writes 0 again when the
    // box is off.
    ui_->LimitCheatsBox->setChecked(p.MaxCheats != 0);
    ui_->CheatCount->setValue(p.MaxCheats);
    ui_->PicButtonsBox->setChecked(p.PicButtons);
    ui_->SaveUrlEdit->setText(QString::fromStdString(p.SaveUrl));
    ui_->SubmitUrlEdit->setText(QString::fromStdString(p.SubmitUrl));
    ui_->FriendlyBox->setChecked(p.FriendlySubmit);
    ui_->CodeBaseEdit->setText(QString::fromStdString(p.CodeBase));
    ui_->WordColour->SetSelectedColor(p.WordColour);
    ui_->SquareColour->SetSelectedColor(p.SquareColour);
    ui_->ClueSelColour->SetSelectedColor(p.ClueSelColour);
    ui_->BackColour->SetSelectedColor(p.BackColour);
    ui_->ShowWrongBox->setChecked(p.ShowWrong);
    ui_->WrongColour->SetSelectedColor(p.WrongColour);
    ui_->UrlColour->SetSelectedColor(p.UrlColour);
    ui_->ScrollColour->SetSelectedColor(p.ScrollColour);
    ui_->ClueTextColour->SetSelectedColor(p.ClueTextColour);
    ui_->GradientBox->setChecked(p.ScrollGradient);
    ui_->MustBeCorrectBox->setChecked(p.MustBeCorrect);
    (p.GotoUrl ? ui_->GotoRadio : ui_->MessageRadio)->setChecked(true);
    ui_->CompleteMsgEdit->setText(qText(p.CompleteMsg));
    ui_->FinishedUrlEdit->setText(QString::fromStdString(p.FinishedUrl));
    ui_->TimerOnLoadBox->setChecked(p.TimerOnLoad);
    ui_->NoTimerPauseBox->setChecked(p.NoTimerPause);
    ui_->TitleEdit->setText(qText(p.Title));
    ui_->CopyrightEdit->setText(qText(p.Copyright));
    ui_->UseMaxSizeBox->setChecked(p.UseMaxSize);
    ui_->MaxWidth->setValue(p.MaxWidth);
    ui_->MaxHeight->setValue(p.MaxHeight);
    // Called directly because controls that already had the right state send no signal, and the
    // viewer label and the enabled states would not be refreshed.
    layoutChanged();
    updateEnabled();
}

// p is a copy, so fields that have no control here keep the caller's values.
TJavaAppProps TJavaProp::Props(TJavaAppProps p) const
{
    p.ClueLayout = ui_->LayoutBelow->isChecked() ? 2 : ui_->LayoutLeft->isChecked() ? 1 : 0;
    p.ClueFont = ui_->FontTimes->isChecked() ? 1 : 0;
    p.ClueViewSize = ui_->ViewerSize->value();
    p.Gutter = ui_->Gutter->value();
    p.ButtonLayout = ui_->ButtonsBelow->isChecked() ? 1 : 0;
    p.BarSeparators = ui_->BarSeparatorsBox->isChecked();
    p.NumbersVisible = ui_->NumbersVisibleBox->isChecked();
    p.ShowAlphabet = ui_->ShowAlphabetBox->isChecked();
    for (int i = 0; i < 8; ++i)
        p.Captions[i] = trimmed(*findChild<QLineEdit *>("Caption" + QString::number(i + 1)));
    p.WideButtons = ui_->WideButtonsBox->isChecked();
    p.MaxCheats = ui_->LimitCheatsBox->isChecked() ? ui_->CheatCount->value() : 0;
    p.PicButtons = ui_->PicButtonsBox->isChecked();
    p.SaveUrl = trimmed8(*ui_->SaveUrlEdit);
    p.SubmitUrl = trimmed8(*ui_->SubmitUrlEdit);
    p.FriendlySubmit = ui_->FriendlyBox->isChecked();
    p.CodeBase = trimmed8(*ui_->CodeBaseEdit);
    p.WordColour = ui_->WordColour->SelectedColor();
    p.SquareColour = ui_->SquareColour->SelectedColor();
    p.ClueSelColour = ui_->ClueSelColour->SelectedColor();
    p.BackColour = ui_->BackColour->SelectedColor();
    p.ShowWrong = ui_->ShowWrongBox->isChecked();
    p.WrongColour = ui_->WrongColour->SelectedColor();
    p.UrlColour = ui_->UrlColour->SelectedColor();
    p.ScrollColour = ui_->ScrollColour->SelectedColor();
    p.ClueTextColour = ui_->ClueTextColour->SelectedColor();
    p.ScrollGradient = ui_->GradientBox->isChecked();
    p.MustBeCorrect = ui_->MustBeCorrectBox->isChecked();
    p.GotoUrl = ui_->GotoRadio->isChecked();
    p.CompleteMsg = trimmed(*ui_->CompleteMsgEdit);
    p.FinishedUrl = trimmed8(*ui_->FinishedUrlEdit);
    p.TimerOnLoad = ui_->TimerOnLoadBox->isChecked();
    p.NoTimerPause = ui_->NoTimerPauseBox->isChecked();
    p.Title = trimmed(*ui_->TitleEdit);
    p.Copyright = trimmed(*ui_->CopyrightEdit);
    p.UseMaxSize = ui_->UseMaxSizeBox->isChecked();
    // With the limit off, the width and height given by the caller stay in the record instead of
    // the numbers in the disabled fields.
    if (p.UseMaxSize) {
        p.MaxWidth = ui_->MaxWidth->value();
        p.MaxHeight = ui_->MaxHeight->value();
    }
    return p;
}
