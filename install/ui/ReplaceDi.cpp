/*
 * Puts one question about an existing file to the user; the clicked button stores its answer and
 * closes the dialog, after which the caller reads Answer().
 */
#include "install/ui/ReplaceDi.h"

#include "ui_ReplaceDi.h"

TReplaceDi::TReplaceDi(const std::string &fileName, QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ReplaceDi>())
{
    ui_->setupUi(this);
    ui_->Message->setText(QStringLiteral("A file named %1 already exists. Replace it?")
                              .arg(QString::fromStdString(fileName)));
    const std::pair<QPushButton *, TReplaceAnswer> buttons[] = {
        {ui_->YesBtn, TReplaceAnswer::Yes},
        {ui_->NoBtn, TReplaceAnswer::No},
        {ui_->YesAllBtn, TReplaceAnswer::YesToAll},
        {ui_->NoAllBtn, TReplaceAnswer::NoToAll}};
    // The lambda copies the value, because the loop's variable is gone by the time a button is
    // clicked.
    for (const auto &[button, value] : buttons)
        connect(button, &QPushButton::clicked, this, [this, value = value] { answer(value); });
    ui_->YesBtn->setDefault(true);
}

TReplaceDi::~TReplaceDi() = default;

void TReplaceDi::answer(TReplaceAnswer answer)
{
    // Closing the window without a button skips this, and the initial No stands.
    answer_ = answer;
    accept();
}
