#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class WordsUsedDi;
}

/// "Words used": the words of the word search on show, sorted, in a window that stays open
/// beside the main window while the build runs.
class TWordsUsedDi : public QDialog
{
    Q_OBJECT

public:
    explicit TWordsUsedDi(QWidget *owner);
    ~TWordsUsedDi() override;

    void SetWords(const std::vector<QString> &words);
    /// Shows the window without making it modal; a hidden one first moves beside the owner.
    void ShowBeside(const QRect &owner, int screenWidth);

private:
    std::unique_ptr<Ui::WordsUsedDi> ui_;
};

/// Where a window of the width goes beside the owner: to its right when that stays on the
/// screen, else to its left when that does, else centred on the owner.
QPoint WordsUsedPosition(const QRect &owner, int width, int screenWidth);
