/*
 * Lets the user move entries between a list of available words and a list of words to link, then
 * links them. The state lives in words_: each handler passes it the selected rows or the edited
 * texts, and the widgets are refilled from the result. The constructor only connects the controls,
 * so FillWordList has to run before the dialog shows any entries.
 */
#include "model/ui/LinkWordsDi.h"

#include "common/Charsets.h"
#include "common/ui/Help.h"
#include "model/Grid.h"
#include "ui_LinkWordsDi.h"

#include <QListWidget>

namespace {

// The rows come in the order of selectedItems(), which need not be ascending.
std::vector<int> SelectedRows(const QListWidget &list)
{
    std::vector<int> rows;
    for (const QListWidgetItem *item : list.selectedItems())
        rows.push_back(list.row(item));
    return rows;
}

// Row n shows items[n], so a selected row can be handed back to words_ as an index. A row outside
// the list, as in an empty one, makes nothing current.
void ShowItems(QListWidget &list, const std::vector<TLinkWordItem> &items, int charset, int row)
{
    list.clear();
    for (const TLinkWordItem &item : items)
        list.addItem(QString::fromStdU16String(AnsiToWide(item.Text, charset)));
    if (row >= 0 && row < list.count())
        list.setCurrentRow(row);
}

constexpr int LinkCluesHelp = 29;

} // namespace

TLinkWordsDi::TLinkWordsDi(QWidget *parent, TGrid &grid)
    : QDialog(parent), ui_(std::make_unique<Ui::LinkWordsDi>()), grid_(grid), words_(grid)
{
    ui_->setupUi(this);
    connect(ui_->IncludeBtn, &QPushButton::clicked, this, &TLinkWordsDi::include);
    connect(ui_->Words, &QListWidget::itemDoubleClicked, this, &TLinkWordsDi::include);
    connect(ui_->ExcludeBtn, &QPushButton::clicked, this, &TLinkWordsDi::exclude);
    connect(ui_->SpeedButton1, &QToolButton::clicked, this, [this] { changeOrder(-1); });
    connect(ui_->SpeedButton2, &QToolButton::clicked, this, [this] { changeOrder(1); });
    connect(ui_->FormatTxt, &QLineEdit::editingFinished, this, &TLinkWordsDi::updateFormatting);
    connect(ui_->Button1, &QPushButton::clicked, this, [this] { setLinks(false); });
    connect(ui_->OKBtn, &QPushButton::clicked, this, [this] { setLinks(true); });
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    AddHelpButton(*this, LinkCluesHelp, *ui_->CancelBtn);
}

// Defined here because the unique_ptr needs the complete Ui::LinkWordsDi to delete it, and the
// header only declares that class.
TLinkWordsDi::~TLinkWordsDi() = default;

void TLinkWordsDi::FillWordList()
{
    words_.FillWordList();
    showLists(0, 0);
    showPreview();
}

void TLinkWordsDi::include()
{
    const int row = words_.Include(SelectedRows(*ui_->Words));
    // count() is read before the refill. With three words to link before, row 3 becomes current if
    // the list has grown, the first row past the old ones.
    showLists(row, ui_->LinkWords->count());
    ui_->Words->setFocus();
    showPreview();
}

void TLinkWordsDi::exclude()
{
    const int row = words_.Exclude(SelectedRows(*ui_->LinkWords));
    showLists(0, row);
    ui_->LinkWords->setFocus();
    showPreview();
}

void TLinkWordsDi::changeOrder(int step)
{
    const std::vector<int> rows = SelectedRows(*ui_->LinkWords);
    // Without this check the minimum of an empty range would be dereferenced below.
    if (rows.empty())
        return;
    // Only the topmost selected row is moved: with rows 4 and 2 selected, it is row 2.
    const int row = words_.ChangeOrder(*std::min_element(rows.begin(), rows.end()), step);
    showLists(ui_->Words->currentRow(), row);
    showPreview();
}

void TLinkWordsDi::showLists(int availableRow, int linkRow)
{
    const int charset = grid_.Charset();
    ShowItems(*ui_->Words, words_.Available, charset, availableRow);
    ShowItems(*ui_->LinkWords, words_.ToLink, charset, linkRow);
    ui_->IncludeBtn->setEnabled(!words_.Available.empty());
    ui_->ExcludeBtn->setEnabled(!words_.ToLink.empty());
    ui_->Button1->setEnabled(words_.CanSetLinks());
}

void TLinkWordsDi::showPreview()
{
    ui_->NumText->setText(QString::fromStdU16String(grid_.ClueTextToWide(words_.NumberText)));
    ui_->FormatTxt->setText(QString::fromStdU16String(grid_.ClueTextToWide(words_.Format)));
    ui_->PreviewTxt->setText(
        QString::fromStdU16String(AnsiToWide(words_.Preview, grid_.Charset())));
}

// Refreshes the preview alone, so the format field keeps what the user typed.
void TLinkWordsDi::updateFormatting()
{
    words_.UpdateFormatting(grid_.WideToClueText(ui_->FormatTxt->text().toStdU16String()));
    ui_->PreviewTxt->setText(
        QString::fromStdU16String(AnsiToWide(words_.Preview, grid_.Charset())));
}

void TLinkWordsDi::setLinks(bool close)
{
    // Both texts are read from the fields. The number text has no handler of its own, so this is
    // where an edit of it reaches words_.
    words_.SetLinks(grid_.WideToClueText(ui_->NumText->text().toStdU16String()),
                    grid_.WideToClueText(ui_->FormatTxt->text().toStdU16String()));
    if (close) {
        accept();
        return;
    }
    FillWordList();
}
