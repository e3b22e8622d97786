/*
 * Asks for a hidden phrase before a word search is built. The letter count shown while typing is
 * for information only; the limits are tested in accept, which keeps the dialog open on a refusal.
 * Phrase and alphabet both pass through HiddenPhraseLetters, so they are compared in the same
 * upper-case form.
 */
#include "fill/ui/HiddenWordMakeDi.h"

#include "fill/WordSearchFiller.h"
#include "platform/MessageBox.h"
#include "ui_HiddenWordMakeDi.h"

namespace {

/// Every word of a word search has two letters at least.
constexpr int ShortestWord = 2;

} // namespace

// "Tom's e-mail" becomes TOMSEMAIL, 9 letters.
QString HiddenPhraseLetters(const QString &phrase)
{
    QString letters;
    for (const QChar c : phrase)
        if (c != ' ' && c != '-' && c != '\'')
            letters += c.toUpper();
    return letters;
}

THiddenWordMakeDi::THiddenWordMakeDi(QWidget *parent, const QFont &letterFont,
                                     const QString &phrase, int freeSquares,
                                     const QString &alphabet)
    : QDialog(parent), ui_(std::make_unique<Ui::HiddenWordMakeDi>()), freeSquares_(freeSquares),
      alphabet_(HiddenPhraseLetters(alphabet))
{
    ui_->setupUi(this);
    QFont font = letterFont;
    font.setPointSize(10);
    ui_->Letters->setFont(font);
    ui_->Letters->setText(phrase);
    connect(ui_->Letters, &QLineEdit::textChanged, this, &THiddenWordMakeDi::showCount);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &THiddenWordMakeDi::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &THiddenWordMakeDi::reject);
    // Closes at once with an empty phrase; the checks are bypassed, and an empty phrase would pass
    // them anyway.
    connect(ui_->ClearBut, &QPushButton::clicked, this, [this] {
        ui_->Letters->clear();
        QDialog::accept();
    });
    showCount();
}

THiddenWordMakeDi::~THiddenWordMakeDi() = default;

QString THiddenWordMakeDi::Phrase() const
{
    // Only the ends are trimmed; inner blanks, hyphens and case stay as typed.
    return ui_->Letters->text().trimmed();
}

void THiddenWordMakeDi::showCount()
{
    ui_->CountLabel->setText(QString::number(HiddenPhraseLetters(ui_->Letters->text()).size()));
}

void THiddenWordMakeDi::accept()
{
    const QString letters = HiddenPhraseLetters(ui_->Letters->text());
    // At least one shortest word must still fit: with 20 free squares 18 letters pass and 19 are
    // refused. An empty phrase passes whatever the number of squares.
    if (!letters.isEmpty() && letters.size() + ShortestWord > freeSquares_) {
        RunMessageBox(this, HiddenMessageTooLong(static_cast<int>(letters.size()), freeSquares_),
                      "Unused squares", MB_OK | MB_ICONERROR);
        return;
    }
    QString foreign;
    // An empty alphabet turns this check off. A foreign letter is collected once, however often it
    // occurs.
    if (!alphabet_.isEmpty())
        for (const QChar c : letters)
            if (!alphabet_.contains(c) && !foreign.contains(c))
                foreign += c;
    if (!foreign.isEmpty()) {
        RunMessageBox(this, HiddenMessageOutsideAlphabet(foreign.toStdString()), "Unused squares",
                      MB_OK | MB_ICONERROR);
        return;
    }
    // The base class is named because an unqualified call would enter this override again.
    QDialog::accept();
}
