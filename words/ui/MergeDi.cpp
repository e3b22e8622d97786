/*
 * Asks which word lists to merge into a target list and how their scores and equivalent words
 * count. The constructor fills the form and connects its buttons. Afterwards Chosen, Options and
 * AdjustOnly read the answers straight from the widgets, so they reflect the form as it stands
 * when called.
 */
#include "words/ui/MergeDi.h"

#include "ui_MergeDi.h"

#include <QPushButton>

TMergeDi::TMergeDi(QWidget *parent, const std::vector<std::string> &names,
                   const std::string &target)
    : QDialog(parent), ui_(std::make_unique<Ui::MergeDi>())
{
    ui_->setupUi(this);
    ui_->Caption->setText(
        QString::fromStdString("&Select the word lists you want to merge into " + target));
    for (const std::string &name : names)
        ui_->Lists->addItem(QString::fromStdString(name));
    QPushButton *ok = ui_->Buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    // OK starts disabled because nothing is selected yet, and then follows the selection.
    connect(ui_->Lists, &QListWidget::itemSelectionChanged, this,
            [this, ok] { ok->setEnabled(!ui_->Lists->selectedItems().isEmpty()); });
    connect(ui_->AllEquiv, &QCheckBox::toggled, ui_->NewForm, &QWidget::setEnabled);
    connect(ui_->Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui_->Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TMergeDi::~TMergeDi() = default;

std::vector<std::string> TMergeDi::Chosen() const
{
    std::vector<std::string> chosen;
    for (int i = 0; i < ui_->Lists->count(); ++i)
        if (ui_->Lists->item(i)->isSelected())
            chosen.push_back(ui_->Lists->item(i)->text().toStdString());
    return chosen;
}

TMergeOptions TMergeDi::Options() const
{
    TMergeOptions options;
    options.KeepExisting = ui_->KeepScore->isChecked();
    options.UseNewScore = true;
    options.ChangeBy = ui_->ChangeBy->value();
    options.EquivalentWords = ui_->AllEquiv->isChecked();
    // A disabled check box keeps its check mark, so NewForm counts only while AllEquiv is checked
    // too.
    options.UseNewForm = ui_->AllEquiv->isChecked() && ui_->NewForm->isChecked();
    return options;
}

bool TMergeDi::AdjustOnly() const
{
    return ui_->AdjustOnly->isChecked();
}
