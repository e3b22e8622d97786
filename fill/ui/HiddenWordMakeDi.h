#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class HiddenWordMakeDi;
}

/// "Unused squares" for a word search being set up: the phrase the squares left over are to
/// spell, with a live count of its letters. A phrase that leaves too few free squares for the
/// words, or that uses letters outside the puzzle's alphabet, is refused with a message; "Clear"
/// drops the phrase and closes as OK.
class THiddenWordMakeDi : public QDialog
{
    Q_OBJECT

public:
    /// freeSquares: the empty letter squares of the grid; alphabet: the letters the puzzle uses
    /// (no check when empty).
    THiddenWordMakeDi(QWidget *parent, const QFont &letterFont, const QString &phrase,
                      int freeSquares, const QString &alphabet);
    ~THiddenWordMakeDi() override;

    /// The phrase without blanks at either end.
    QString Phrase() const;

    void accept() override;

private:
    void showCount();

    std::unique_ptr<Ui::HiddenWordMakeDi> ui_;
    int freeSquares_;
    QString alphabet_;
};

/// The letters of a phrase as the squares take them, upper-cased: without blanks, hyphens and
/// apostrophes.
QString HiddenPhraseLetters(const QString &phrase);
