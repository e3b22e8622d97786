/*
 * Gathers two texts and two check boxes into a letter replacement and keeps OK in step with them.
 * Each edit or toggle runs updateOk, which builds the same Replacement the caller reads after OK
 * and puts it to CanReplaceLetters. The rule itself stays outside the dialog.
 */
#include "app/ui/ReplaceLetDi.h"

#include "platform/qt/RichTextBridge.h"
#include "ui_ReplaceLetDi.h"
#include "words/ui/ListWords.h"

#include <QPushButton>

TReplaceLetDi::TReplaceLetDi(QWidget *parent, const TFont &letterFont)
    : QDialog(parent), ui_(std::make_unique<Ui::ReplaceLetDi>()), charset_(letterFont.Charset)
{
    ui_->setupUi(this);
    // The grid's letter face; its size follows the grid's squares, the boxes keep a text size.
    QFont font = QFontOf(letterFont);
    font.setPointSize(12);
    ui_->OldLet->setFont(font);
    ui_->NewLet->setFont(font);
    for (QLineEdit *edit : {ui_->OldLet, ui_->NewLet})
        connect(edit, &QLineEdit::textChanged, this, &TReplaceLetDi::updateOk);
    for (QCheckBox *box : {ui_->ChangeGrid, ui_->ChangeSol})
        connect(box, &QCheckBox::toggled, this, &TReplaceLetDi::updateOk);
    // No signal has fired yet, so OK's first state has to be set by hand.
    updateOk();
}

TReplaceLetDi::~TReplaceLetDi() = default;

TLetterReplacement TReplaceLetDi::Replacement() const
{
    return {TypedListText(ui_->OldLet->text(), charset_),
            TypedListText(ui_->NewLet->text(), charset_), ui_->ChangeGrid->isChecked(),
            ui_->ChangeSol->isChecked()};
}

void TReplaceLetDi::updateOk()
{
    ui_->Buttons->button(QDialogButtonBox::Ok)->setEnabled(CanReplaceLetters(Replacement()));
}
