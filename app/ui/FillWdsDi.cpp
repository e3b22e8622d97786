/*
 * Lists the words of a fill in a sortable tree and reports how the user wants to go on. SetWords
 * stores the words and fill rebuilds the tree from them, so sorting changes the items and leaves
 * words_ in its own order. Each item carries its word's index in words_, through which Chosen
 * finds the word again. The caller reads Choice and Chosen after the dialog closes.
 */
#include "app/ui/FillWdsDi.h"

#include "app/ui/Main.h"
#include "app/ui/StatDi.h"
#include "ui_FillWdsDi.h"
#include "words/ui/ListWords.h"

#include <QHeaderView>
#include <algorithm>

namespace {

enum TColumn
{
    colNumber = 0,
    colWord = 1,
    colScore = 2
};

// Where an item keeps its word's place in the dialog's words.
constexpr int WordIndexRole = Qt::UserRole;

} // namespace

TFillWdsDi::TFillWdsDi(QWidget *parent, TMain &main, int charset)
    : QDialog(parent), ui_(std::make_unique<Ui::FillWdsDi>()), main_(main), charset_(charset)
{
    ui_->setupUi(this);
    ui_->TheWords->setFont(ListWordsFont(main.Settings.WordsFont, charset));
    ui_->TheWords->setColumnWidth(colNumber, 34);
    ui_->TheWords->setColumnWidth(colWord, 260);
    ui_->TheWords->setColumnWidth(colScore, 50);
    ui_->TheWords->header()->setSectionsClickable(true);
    connect(ui_->TheWords->header(), &QHeaderView::sectionClicked, this, &TFillWdsDi::sortBy);
    connect(ui_->TheWords, &QTreeWidget::currentItemChanged, this, &TFillWdsDi::updateButtons);
    connect(ui_->RefillBut, &QPushButton::clicked, this, [this] { choose(TChoice::RefillFrom); });
    connect(ui_->IgnoreBut, &QPushButton::clicked, this,
            [this] { choose(TChoice::RefillWithout); });
    connect(ui_->SimBut, &QPushButton::clicked, this, &TFillWdsDi::checkSimilarWords);
    connect(ui_->CloseBut, &QPushButton::clicked, this, [this] { choose(TChoice::Close); });
}

TFillWdsDi::~TFillWdsDi() = default;

void TFillWdsDi::SetWords(std::vector<TWordUsed> words, bool showScores)
{
    words_ = std::move(words);
    ui_->TheWords->setColumnHidden(colScore, !showScores);
    fill();
}

void TFillWdsDi::SetCanRefill(bool can)
{
    canRefill_ = can;
    updateButtons();
}

// Null when no item is current. The pointer leads into words_, so it must not be used after
// another SetWords or after the dialog is gone.
const TWordUsed *TFillWdsDi::Chosen() const
{
    const QTreeWidgetItem *item = ui_->TheWords->currentItem();
    return item ? &words_.at(item->data(colNumber, WordIndexRole).toULongLong()) : nullptr;
}

// The numbers and scores sort as numbers, the words byte by byte; the same column again
// reverses the order.
void TFillWdsDi::sortBy(int column)
{
    // The direction has to be worked out before sortColumn_ is overwritten. From the start state,
    // clicking column 1 twice gives 1, then -1; clicking column 2 next gives 1 again.
    sortDirection_ = column == sortColumn_ ? -sortDirection_ : 1;
    sortColumn_ = column;
    fill();
}

void TFillWdsDi::fill()
{
    std::vector<size_t> order(words_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto less = [this](size_t a, size_t b) {
        const TWordUsed &x = words_[a];
        const TWordUsed &y = words_[b];
        switch (sortColumn_) {
        case colWord:
            return x.Word < y.Word;
        case colScore:
            return x.Score < y.Score;
        default:
            return x.Number < y.Number;
        }
    };
    // Descending order swaps the arguments instead of negating the result: negation would call
    // equal words less than each other, which the sort does not allow. Equal entries therefore
    // keep their words_ order in both directions.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return sortDirection_ > 0 ? less(a, b) : less(b, a);
    });
    ui_->TheWords->clear();
    for (const size_t i : order) {
        const TWordUsed &word = words_[i];
        auto *item = new QTreeWidgetItem(ui_->TheWords);
        item->setText(colNumber, QString::number(word.Number));
        item->setText(colWord, ShownListText(word.Word, charset_));
        // A negative score is left blank in the list but still takes part in sorting, coming first
        // in ascending order.
        if (word.Score >= 0)
            item->setText(colScore, QString::number(word.Score));
        item->setData(colNumber, WordIndexRole, static_cast<qulonglong>(i));
    }
    // Clearing the tree dropped the current item, so the refill buttons must be checked again.
    updateButtons();
}

void TFillWdsDi::updateButtons()
{
    const bool usable = canRefill_ && ui_->TheWords->currentItem() != nullptr;
    ui_->RefillBut->setEnabled(usable);
    ui_->IgnoreBut->setEnabled(usable);
}

void TFillWdsDi::checkSimilarWords()
{
    std::vector<std::string> words;
    // One leading asterisk is dropped before comparing, so "*CAT" is passed on as "CAT".
    for (const TWordUsed &word : words_)
        words.push_back(!word.Word.empty() && word.Word[0] == '*' ? word.Word.substr(1)
                                                                  : word.Word);
    TStatDi similar(this, main_, charset_);
    similar.HideGridPages();
    similar.FindSimilarWords(words);
    similar.exec();
}

void TFillWdsDi::choose(TChoice choice)
{
    // Both refill choices end in accept, so the dialog's result alone cannot tell them apart; the
    // choice is stored before the dialog closes.
    choice_ = choice;
    if (choice == TChoice::Close)
        reject();
    else
        accept();
}
