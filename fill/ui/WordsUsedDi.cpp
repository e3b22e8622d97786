/*
 * Fills a modeless word list and places its window beside an owner rectangle. Closing only hides
 * the window, so it can be shown again with its words.
 */
#include "fill/ui/WordsUsedDi.h"

#include "ui_WordsUsedDi.h"

TWordsUsedDi::TWordsUsedDi(QWidget *owner)
    : QDialog(owner), ui_(std::make_unique<Ui::WordsUsedDi>())
{
    ui_->setupUi(this);
    setModal(false);
    connect(ui_->CloseBut, &QPushButton::clicked, this, &TWordsUsedDi::hide);
}

// Defined here because the unique_ptr needs the complete Ui type, which the header only declares.
TWordsUsedDi::~TWordsUsedDi() = default;

void TWordsUsedDi::SetWords(const std::vector<QString> &words)
{
    ui_->WordList->clear();
    for (const QString &word : words)
        ui_->WordList->addItem(word);
    ui_->WordList->sortItems();
}

void TWordsUsedDi::ShowBeside(const QRect &owner, int screenWidth)
{
    if (!isVisible())
        move(WordsUsedPosition(owner, width(), screenWidth));
    show();
}

// With the owner at 100 and 800 wide, a window 200 wide goes to x 900 on a 1200 screen; on a 1024
// screen neither side fits, so x is 400.
QPoint WordsUsedPosition(const QRect &owner, int width, int screenWidth)
{
    if (owner.left() + owner.width() + width < screenWidth)
        return {owner.left() + owner.width(), owner.top()};
    if (owner.left() - width > 0)
        return {owner.left() - width, owner.top()};
    return {owner.left() + (owner.width() - width) / 2, owner.top()};
}
