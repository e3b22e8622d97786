/*
 * Puts an unknown word to the user and reports the button pressed, and in a second dialog asks for
 * the score of added words. A caller sets the word with ShowWord, waits in Ask, and reads
 * Replacement if the answer is Change. One spelling dialog can serve many words, so each ShowWord
 * resets the fields and each Ask resets the answer.
 */
#include "app/ui/SpellDi.h"

#include "ui_SpellDi.h"
#include "ui_SpellSc.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

TSpellDi::TSpellDi(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::SpellDi>())
{
    ui_->setupUi(this);
    const std::pair<QPushButton *, TSpellAnswer> buttons[] = {
        {ui_->IgnoreBut, TSpellAnswer::Ignore},
        {ui_->IgnoreAllBut, TSpellAnswer::IgnoreAll},
        {ui_->AddBut, TSpellAnswer::Add},
        {ui_->ChangeBut, TSpellAnswer::Change},
        {ui_->CancelBut, TSpellAnswer::Cancel}};
    // The value is copied into the lambda, because the array is gone by the time a button is
    // clicked.
    for (const auto &[button, result] : buttons)
        connect(button, &QPushButton::clicked, this, [this, result = result] { answer(result); });
    connect(ui_->OptionsBut, &QPushButton::clicked, this, [this] {
        if (OnOptions)
            OnOptions();
    });
    // textEdited reports typing but not setText, which is why ShowWord calls replacementEdited
    // itself.
    connect(ui_->ReplaceWith, &QLineEdit::textEdited, this, &TSpellDi::replacementEdited);
}

TSpellDi::~TSpellDi() = default;

void TSpellDi::ShowWord(const QString &word, bool canAdd)
{
    word_ = word;
    ui_->NotInList->setText(word);
    ui_->ReplaceWith->setText(word);
    ui_->ReplaceWith->selectAll();
    ui_->ReplaceWith->setFocus();
    ui_->AddBut->setEnabled(canAdd);
    replacementEdited();
}

QString TSpellDi::Replacement() const
{
    return ui_->ReplaceWith->text();
}

TSpellAnswer TSpellDi::Ask()
{
    // Placed only once, so the dialog stays where the user has moved it for later words.
    if (!placed_) {
        placed_ = true;
        adjustSize();
        const QWidget *owner = parentWidget();
        const QRect screen =
            (owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
                ->availableGeometry();
        const int middle = owner ? owner->geometry().center().x() : screen.center().x();
        move(middle - width() / 2, screen.center().y() - height() / 2);
    }
    // Escape closes the dialog without calling answer(), so the result of the previous word must
    // not remain here.
    answer_ = TSpellAnswer::Cancel;
    exec();
    return answer_;
}

// "&Change" is offered, and is the default, only while the replacement differs from the word.
void TSpellDi::replacementEdited()
{
    const bool changed = ui_->ReplaceWith->text() != word_;
    ui_->ChangeBut->setEnabled(changed);
    ui_->ChangeBut->setDefault(changed);
    ui_->IgnoreBut->setDefault(!changed);
}

void TSpellDi::answer(TSpellAnswer answer)
{
    answer_ = answer;
    if (answer == TSpellAnswer::Cancel)
        reject();
    else
        accept();
}

TSpellSc::TSpellSc(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::SpellSc>())
{
    ui_->setupUi(this);
    connect(ui_->ButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui_->ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ui_->ButtonBox->button(QDialogButtonBox::Ok)->setDefault(true);
    // With the preset score selected, typing replaces it.
    ui_->Score->selectAll();
}

TSpellSc::~TSpellSc() = default;

int TSpellSc::Score() const
{
    return ui_->Score->value();
}
