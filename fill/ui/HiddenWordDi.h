#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class HiddenWordDi;
}

/// "Unused squares" for a finished word search: the letters of the squares no word covers, to
/// be retyped as a hidden word. OK is possible only while the letters (without blanks, hyphens
/// and apostrophes) fill those squares exactly.
class THiddenWordDi : public QDialog
{
    Q_OBJECT

public:
    THiddenWordDi(QWidget *parent, const QFont &letterFont, const QString &letters, int squares);
    ~THiddenWordDi() override;

    QString Letters() const;

private:
    void showCount();

    std::unique_ptr<Ui::HiddenWordDi> ui_;
    int squares_;
};
