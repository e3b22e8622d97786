/*
 * Fills list and combo boxes with clues and paints each row as a clue with its date in a column at
 * the right. Adding an item stores the clue as display text and the short date under ClueDateRole;
 * paint reads both back from the model. The date column's position comes from one function of font
 * and width, so other code can work out where a dated clue is cut. A view shows the dates only
 * once Install has given it the delegate.
 */
#include "clues/ui/ClueItemDelegate.h"

#include "clues/ClueList.h"
#include "clues/ui/AnsiText.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPainter>

namespace {

// The width of the control the item is drawn in: its visible width, however wide its items are.
int controlWidth(const QStyleOptionViewItem &option)
{
    // An item's rectangle can be wider than the view, which would push the date out of sight.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        return view->viewport()->width();
    // QRect::right() is the last pixel inside, hence the 1.
    return option.rect.right() + 1;
}

} // namespace

void AddClueItem(QListWidget &list, const TClueData &record)
{
    // Passing the list to the constructor appends the item and makes the list its owner.
    auto *item = new QListWidgetItem(QStringOfAnsi(record.Clue), &list);
    item->setData(ClueDateRole, QStringOfAnsi(record.GetShortDate()));
}

void AddClueItem(QComboBox &combo, const TClueData &record)
{
    combo.addItem(QStringOfAnsi(record.Clue));
    combo.setItemData(combo.count() - 1, QStringOfAnsi(record.GetShortDate()), ClueDateRole);
}

int ClueDateColumn(const QFontMetrics &metrics, int width)
{
    // Reserves one and three quarters of a date's width, which leaves room for the "..." before
    // it: with a date of 56 pixels and a width of 300 the column starts at 202.
    return width - 7 * metrics.horizontalAdvance(QStringLiteral("00/00/00")) / 4;
}

void TClueItemDelegate::Install(QAbstractItemView &view)
{
    // The view does not take ownership of a delegate set on it; being its parent is what deletes
    // it.
    view.setItemDelegate(new TClueItemDelegate(&view));
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TClueItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const QString date = index.data(ClueDateRole).toString();
    QStyleOptionViewItem clueOption = option;
    initStyleOption(&clueOption, index);
    // Must follow initStyleOption, which fills the text in. The style then draws background and
    // selection alone, and the clue is not painted twice.
    clueOption.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &clueOption, painter, widget);

    const QFontMetrics metrics(option.font);
    const QRect rect = option.rect.adjusted(2, 0, 0, 0);
    const int width = controlWidth(option);
    const int dateColumn = ClueDateColumn(metrics, width);
    const QString clue = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->setPen(option.palette.color(
        option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const int clueRight = date.isEmpty() ? rect.right() : dateColumn;
    const int clueWidth = clueRight - rect.left() - 1;
    // A dated clue that runs on is cut at the date column, which shows "..." before the date.
    const QString shown =
        date.isEmpty() ? metrics.elidedText(clue, Qt::ElideRight, clueWidth) : clue;
    painter->drawText(QRect(rect.left() + 1, rect.top(), clueWidth, rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (!date.isEmpty()) {
        // In a view 300 wide with the column at 202 and the row starting at 0, a clue wider than
        // 200 pixels gets the dots. The three blanks otherwise take their place before the date.
        const bool clueRunsOn = metrics.horizontalAdvance(clue) > dateColumn - rect.left();
        painter->drawText(QRect(dateColumn, rect.top(), width - dateColumn, rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          (clueRunsOn ? QStringLiteral("...") : QStringLiteral("   ")) + date);
    }
    painter->restore();
}
