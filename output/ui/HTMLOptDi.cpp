/*
 * Edits a THtmlOptions value in a modal dialog. EditHtmlOptions copies the options into the boxes,
 * and back into the caller's value after OK, so Cancel leaves that value untouched.
 */
#include "output/ui/HTMLOptDi.h"

#include "ui_HTMLOptDi.h"

THTMLOptDi::THTMLOptDi(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::HTMLOptDi>())
{
    ui_->setupUi(this);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

THTMLOptDi::~THTMLOptDi() = default;

void THTMLOptDi::SetOptions(const THtmlOptions &options)
{
    ui_->OneParaBox->setChecked(options.OnePara);
    ui_->FontInfoBox->setChecked(options.FontInfo);
    ui_->SmallSpaceBox->setChecked(options.SmallSpace);
    ui_->MonoGifsBox->setChecked(options.MonoGifs);
    ui_->HintUrlsBox->setChecked(options.HintLinks());
}

THtmlOptions THTMLOptDi::Options() const
{
    // The values follow the field order of THtmlOptions. Links becomes 3 with the hint box ticked
    // and 2 without, whatever its bit 1 was before the dialog opened.
    return {ui_->OneParaBox->isChecked(), ui_->FontInfoBox->isChecked(),
            ui_->SmallSpaceBox->isChecked(), ui_->MonoGifsBox->isChecked(),
            static_cast<uint8_t>((ui_->HintUrlsBox->isChecked() ? 1 : 0) + 2)};
}

bool EditHtmlOptions(QWidget *parent, THtmlOptions &options)
{
    THTMLOptDi dialog(parent);
    dialog.SetOptions(options);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    options = dialog.Options();
    return true;
}
