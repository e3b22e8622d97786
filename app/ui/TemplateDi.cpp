/*
 * Fills one combo box with the template names and keeps OK in step with its text; AskTemplateName
 * runs the dialog and returns that text only when it was accepted.
 */
#include "app/ui/TemplateDi.h"

#include "common/ui/Help.h"
#include "ui_TemplateDi.h"

#include <QPushButton>

TTemplateDi::TTemplateDi(QWidget *parent, const std::vector<std::string> &names, bool chooseOnly)
    : QDialog(parent), ui_(std::make_unique<Ui::TemplateDi>())
{
    ui_->setupUi(this);
    SetHelpContext(*this, 111);
    for (const std::string &name : names)
        ui_->TemName->addItem(QString::fromStdString(name));
    if (chooseOnly) {
        setWindowTitle(QStringLiteral("Apply settings from template"));
        ui_->TemName->setEditable(false);
    } else {
        // Qt makes the first item added to an empty box current, so with names "A" and "B" the box
        // would open on "A". Both the index and the text are cleared.
        ui_->TemName->setCurrentIndex(-1);
        ui_->TemName->setEditText(QString());
    }
    connect(ui_->TemName, &QComboBox::currentTextChanged, this, &TTemplateDi::DoChange);
    // The box was filled before the signal was connected, so the starting text has to be checked
    // by hand.
    DoChange();
}

TTemplateDi::~TTemplateDi() = default;

std::string TTemplateDi::TemplateName() const
{
    return ui_->TemName->currentText().toStdString();
}

void TTemplateDi::SetTemplateName(const std::string &name)
{
    // A box that is not editable keeps its choice when the name is not listed.
    if (ui_->TemName->isEditable())
        ui_->TemName->setEditText(QString::fromStdString(name));
    else
        ui_->TemName->setCurrentText(QString::fromStdString(name));
}

bool TTemplateDi::OkEnabled() const
{
    return ui_->Buttons->button(QDialogButtonBox::Ok)->isEnabled();
}

// A name of blanks only still counts: only an empty text disables OK.
void TTemplateDi::DoChange()
{
    ui_->Buttons->button(QDialogButtonBox::Ok)->setEnabled(!ui_->TemName->currentText().isEmpty());
}

std::optional<std::string> AskTemplateName(QWidget *parent, const std::vector<std::string> &names,
                                           bool chooseOnly)
{
    TTemplateDi dialog(parent, names, chooseOnly);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.TemplateName();
}
