#pragma once

#include "platform/Graphics.h"
#include "words/WordListIndex.h"

#include <QDialog>
#include <memory>

class TWordList;

namespace Ui {
class EquivLetDi;
}

/// "Equivalent letters": a list's letter map as lines of the form ABC=D. OK reads the lines
/// back; an invalid line keeps the dialog open with its message.
class TEquivLetDi : public QDialog
{
    Q_OBJECT

public:
    TEquivLetDi(QWidget *parent, const TWordList &list, const TFont &wordsFont);
    ~TEquivLetDi() override;

    /// The map the lines gave, once accepted.
    const TLetterMap &LetterMap() const { return map_; }

    void accept() override;

private:
    void showMap(const TLetterMap &map);

    std::unique_ptr<Ui::EquivLetDi> ui_;
    int charset_;
    TLetterMap map_{};
};
