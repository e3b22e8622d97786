/*
 * Lets the user pick word lists and a way of changing scores, then hands the choices back as one
 * TPuzzleScoreChange. The constructor fills the list and wires the signals, and the click handlers
 * only enable or disable controls to match the buttons. Nothing is stored along the way: Change()
 * reads the controls when it is called, so the dialog must still exist then.
 */
#include "app/ui/PuzWdScChangeDi.h"

#include "common/ui/Help.h"
#include "ui_PuzWdScChangeDi.h"

TPuzWdScChangeDi::TPuzWdScChangeDi(QWidget *parent, const std::vector<std::string> &lists,
                                   const std::string &defaultList)
    : QDialog(parent), ui_(std::make_unique<Ui::PuzWdScChangeDi>())
{
    ui_->setupUi(this);
    AddHelpButton(*this, 398, *ui_->CancelBtn);
    for (const std::string &name : lists) {
        ui_->Lists->addItem(QString::fromStdString(name));
        if (name == defaultList)
            ui_->Lists->item(ui_->Lists->count() - 1)->setSelected(true);
    }
    connect(ui_->Lists, &QListWidget::itemSelectionChanged, this, &TPuzWdScChangeDi::ListsClick);
    connect(ui_->ByBut, &QRadioButton::toggled, this, &TPuzWdScChangeDi::ByButClick);
    connect(ui_->ToBut, &QRadioButton::toggled, this, &TPuzWdScChangeDi::ByButClick);
    connect(ui_->AddBut, &QCheckBox::toggled, this, &TPuzWdScChangeDi::AddButClick);
    connect(ui_->Equiv, &QCheckBox::toggled, this, &TPuzWdScChangeDi::EquivClick);
    // The default list was selected before the signal was connected, and may not have been found
    // at all, so OK's state has to be set once by hand.
    ListsClick();
}

TPuzWdScChangeDi::~TPuzWdScChangeDi() = default;

void TPuzWdScChangeDi::ByButClick()
{
    // Both buttons are read on each toggle, so whichever of the two signals comes last leaves the
    // right spin box enabled.
    ui_->SpinEdit1->setEnabled(ui_->ByBut->isChecked());
    ui_->SpinEdit2->setEnabled(ui_->ToBut->isChecked());
}

void TPuzWdScChangeDi::ListsClick()
{
    ui_->OKBtn->setEnabled(!ui_->Lists->selectedItems().isEmpty());
}

void TPuzWdScChangeDi::AddButClick()
{
    ui_->AddScLabel->setEnabled(ui_->AddBut->isChecked());
    ui_->AddSc->setEnabled(ui_->AddBut->isChecked());
}

void TPuzWdScChangeDi::EquivClick()
{
    ui_->Forms->setEnabled(ui_->Equiv->isChecked());
}

// The selected lists in the order the dialog shows them.
TPuzzleScoreChange TPuzWdScChangeDi::Change() const
{
    TPuzzleScoreChange change;
    for (int i = 0; i < ui_->Lists->count(); ++i)
        if (ui_->Lists->item(i)->isSelected())
            change.Lists.push_back(ui_->Lists->item(i)->text().toStdString());
    change.Options.FixedScore = ui_->ToBut->isChecked();
    change.Options.FixedScoreValue = ui_->SpinEdit2->value();
    change.Options.ChangeBy = ui_->SpinEdit1->value();
    change.Options.EquivalentWords = ui_->Equiv->isChecked();
    // Disabling Forms does not clear its tick, so Equiv is tested as well: with Forms ticked and
    // Equiv then cleared, the result is false.
    change.Options.UseNewForm = ui_->Equiv->isChecked() && ui_->Forms->isChecked();
    change.AddMissing = ui_->AddBut->isChecked();
    change.AddScore = ui_->AddSc->value();
    change.UpperUnformatted = ui_->Upper->isChecked();
    return change;
}
