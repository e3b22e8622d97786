/*
 * Lets the user rename, re-case and delete a grid's key words and choose where they are circled.
 * The caller fills the list with AddKeyWord, and a row carries a plain pointer to a key word that
 * the grid owns. Clicking a row makes its key word the grid's current one and opens the edit box;
 * edits go straight into the grid through setKeyWordText, without waiting for the dialog to close.
 * The circle boxes are just held here for the caller to set and read.
 */
#include "app/ui/KeyWordDi.h"

#include "app/ui/CaseMenu.h"
#include "common/TextUtils.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "ui_KeyWordDi.h"
#include "words/ui/ListWords.h"

#include <QMenu>
#include <algorithm>
#include <vector>

namespace {

// Where a line keeps its key word.
constexpr int KeyWordRole = Qt::UserRole;

} // namespace

TKeyWordDi::TKeyWordDi(QWidget *parent, TGrid &grid, const TFont &wordsFont)
    : QDialog(parent), ui_(std::make_unique<Ui::KeyWordDi>()), grid_(grid), charset_(grid.Charset())
{
    ui_->setupUi(this);
    const QFont font = ListWordsFont(wordsFont, charset_);
    ui_->WordList->setFont(font);
    ui_->EditWd->setFont(font);
    connect(ui_->WordList, &QListWidget::itemClicked, this, &TKeyWordDi::keyWordClicked);
    // textEdited is sent for typing but not for setText, so filling the box from a clicked row
    // does not count as an edit. For the same reason changeCase has to call the handler itself.
    connect(ui_->EditWd, &QLineEdit::textEdited, this, &TKeyWordDi::textEdited);
    connect(ui_->DelBut, &QPushButton::clicked, this, &TKeyWordDi::deleteKeyWord);
    connect(ui_->WordList, &QListWidget::customContextMenuRequested, this,
            &TKeyWordDi::showCaseMenu);
}

TKeyWordDi::~TKeyWordDi() = default;

void TKeyWordDi::AddKeyWord(const std::string &text, TKeyWord &keyWord)
{
    auto *item = new QListWidgetItem(ShownListText(text, charset_), ui_->WordList);
    // The row borrows the key word: the pointer holds as long as the grid keeps the object, so a
    // key word that leaves KeyWords must leave the list too.
    item->setData(KeyWordRole, QVariant::fromValue(static_cast<void *>(&keyWord)));
}

void TKeyWordDi::SelectKeyWord(const TKeyWord &keyWord)
{
    for (int i = 0; i < ui_->WordList->count(); ++i)
        if (QListWidgetItem *item = ui_->WordList->item(i); keyWordOf(*item) == &keyWord) {
            // setCurrentItem does not send itemClicked, so the work of a click is called directly.
            ui_->WordList->setCurrentItem(item);
            keyWordClicked(item);
        }
}

void TKeyWordDi::SetCircles(bool inPuzzle, bool inSolution)
{
    ui_->CircPuz->setChecked(inPuzzle);
    ui_->CircSol->setChecked(inSolution);
}

bool TKeyWordDi::CircleInPuzzle() const
{
    return ui_->CircPuz->isChecked();
}

bool TKeyWordDi::CircleInSolution() const
{
    return ui_->CircSol->isChecked();
}

TKeyWord *TKeyWordDi::keyWordOf(const QListWidgetItem &item) const
{
    return static_cast<TKeyWord *>(item.data(KeyWordRole).value<void *>());
}

void TKeyWordDi::keyWordClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    TKeyWord &keyWord = *keyWordOf(*item);
    grid_.SetCurrentKeyWord(&keyWord);
    // The squares are counted from the grid's own text for the key word, not from the shown text,
    // which the user may have made longer or shorter.
    ui_->SqCount->setText(QString("Squares: %1").arg(grid_.GetKeyWordText(keyWord, true).size()));
    ui_->DelBut->setEnabled(true);
    ui_->EditWd->setEnabled(true);
    ui_->EditWd->setText(item->text());
}

void TKeyWordDi::setKeyWordText(QListWidgetItem &item, const std::string &text)
{
    TKeyWord &keyWord = *keyWordOf(item);
    item.setText(ShownListText(text, charset_));
    keyWord.DisplayText = text;
    // The text holds while the squares keep these letters.
    keyWord.DisplayLetters = grid_.GetKeyWordText(keyWord, true);
}

void TKeyWordDi::textEdited(const QString &text)
{
    QListWidgetItem *item = ui_->WordList->currentItem();
    if (!item)
        return;
    // Blanks and control characters are trimmed from what is stored; the edit box keeps them while
    // the user types on.
    setKeyWordText(*item, std::string(TrimBlanksAndControls(TypedListText(text, charset_))));
    grid_.SetModified(true);
}

void TKeyWordDi::deleteKeyWord()
{
    QListWidgetItem *item = ui_->WordList->currentItem();
    if (!item)
        return;
    const TKeyWord *keyWord = keyWordOf(*item);
    // The grid lets go of the key word before it is destroyed, or its current key word would point
    // at freed memory. The address was read from the row first, since the row goes too.
    grid_.SetCurrentKeyWord(nullptr);
    auto &keyWords = grid_.KeyWords;
    keyWords.erase(std::remove_if(keyWords.begin(), keyWords.end(),
                                  [&](const auto &owned) { return owned.get() == keyWord; }),
                   keyWords.end());
    delete item;
    // Qt may make a neighbouring row current after a deletion; clearing that keeps a row from
    // being current beside an empty, disabled edit box.
    ui_->WordList->setCurrentItem(nullptr);
    ui_->EditWd->clear();
    ui_->EditWd->setEnabled(false);
    ui_->DelBut->setEnabled(false);
    ui_->SqCount->clear();
    grid_.Host().InvalidateGrid();
    grid_.SetModified(true);
}

void TKeyWordDi::showCaseMenu(const QPoint &at)
{
    const std::unique_ptr<QMenu> menu(MakeCaseMenu(this));
    const bool selected = ui_->WordList->currentItem() != nullptr;
    for (QAction *item : menu->actions())
        item->setEnabled(selected);
    // The same changes for every key word follow, tagged after them.
    const char *const allCaptions[] = {"Capitalize all", "Initial caps all", "Upper case all",
                                       "Lower case all"};
    // Tags below 4 act on the selected key word, 4 to 7 on all: "Upper case all" carries 2 + 4 = 6
    // and reaches changeAllCases as 2.
    for (int tag = 0; tag < 4; ++tag)
        menu->addAction(allCaptions[tag])->setData(tag + 4);
    connect(menu.get(), &QMenu::triggered, this, [this](QAction *item) {
        const int tag = item->data().toInt();
        if (tag < 4)
            changeCase(tag);
        else
            changeAllCases(tag - 4);
    });
    menu->exec(ui_->WordList->viewport()->mapToGlobal(at));
}

void TKeyWordDi::changeCase(int tag)
{
    QListWidgetItem *item = ui_->WordList->currentItem();
    if (!item)
        return;
    const QString text = WithCase(item->text(), tag);
    ui_->EditWd->setText(text);
    textEdited(text);
}

void TKeyWordDi::changeAllCases(int tag)
{
    // With no row selected, the edit box cannot go on showing the former text of a key word that
    // changes below.
    ui_->WordList->setCurrentItem(nullptr);
    ui_->EditWd->clear();
    ui_->EditWd->setEnabled(false);
    ui_->DelBut->setEnabled(false);
    // The sorted list moves a line whose text changes: take them all first.
    std::vector<QListWidgetItem *> items;
    for (int i = 0; i < ui_->WordList->count(); ++i)
        items.push_back(ui_->WordList->item(i));
    for (QListWidgetItem *item : items)
        setKeyWordText(*item, TypedListText(WithCase(item->text(), tag), charset_));
    // The texts are the puzzle's like any one edited: closing must not lose them unasked.
    grid_.SetModified(true);
}
