/*
 * Puts one question about an existing word list to the user; the clicked button stores its answer
 * and closes the dialog, after which the caller reads Answer().
 */
#include "install/ui/ReplaceListDi.h"

#include "ui_ReplaceListDi.h"

TReplaceListDi::TReplaceListDi(const std::string &listName, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ReplaceListDi>())
{
    ui_->setupUi(this);
    ui_->Message->setText(QStringLiteral("Word List \"%1\" already exists. Replace it?")
                              .arg(QString::fromStdString(listName)));
    // Pairs each button with its answer, so that one loop connects them and a further answer needs
    // just a further row.
    const std::pair<QPushButton *, TReplaceListAnswer> buttons[] = {
        {ui_->YesBtn, TReplaceListAnswer::Yes},
        {ui_->NoBtn, TReplaceListAnswer::No},
        {ui_->RenameBtn, TReplaceListAnswer::RenameOld}};
    for (const auto &[button, value] : buttons)
        connect(button, &QPushButton::clicked, this, [this, value = value] { answer(value); });
    ui_->YesBtn->setDefault(true);
}

TReplaceListDi::~TReplaceListDi() = default;

void TReplaceListDi::answer(TReplaceListAnswer answer)
{
    // Closing the window without a button skips this, and the initial No stands.
    answer_ = answer;
    accept();
}
