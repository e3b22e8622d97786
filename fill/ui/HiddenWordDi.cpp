/*
 * Lets the user retype the leftover letters, recounting them at each change and allowing OK only
 * on an exact fit.
 */
#include "fill/ui/HiddenWordDi.h"

#include "fill/ui/HiddenWordMakeDi.h"
#include "ui_HiddenWordDi.h"

THiddenWordDi::THiddenWordDi(QWidget *parent, const QFont &letterFont, const QString &letters,
                             int squares)
    : QDialog(parent), ui_(std::make_unique<Ui::HiddenWordDi>()), squares_(squares)
{
    ui_->setupUi(this);
    QFont font = letterFont;
    font.setPointSize(10);
    ui_->Letters->setFont(font);
    ui_->NumberLabel->setText(QString::number(squares));
    ui_->Letters->setText(letters);
    ui_->Letters->selectAll();
    ui_->Letters->setFocus();
    connect(ui_->Letters, &QLineEdit::textChanged, this, &THiddenWordDi::showCount);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &THiddenWordDi::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &THiddenWordDi::reject);
    // The text was set before textChanged was connected, so the first count has to be made by
    // hand.
    showCount();
}

THiddenWordDi::~THiddenWordDi() = default;

QString THiddenWordDi::Letters() const
{
    // The text is returned as typed, blanks, hyphens and case included.
    return ui_->Letters->text();
}

void THiddenWordDi::showCount()
{
    const int count = static_cast<int>(HiddenPhraseLetters(ui_->Letters->text()).size());
    ui_->CountLabel->setText(QString::number(count));
    // With 5 squares, "it's on" counts as ITSON and enables OK; "ice-t" counts 4 and disables it.
    ui_->OKBtn->setEnabled(count == squares_);
}
