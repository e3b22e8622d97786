#include "clues/ui/ClueItemDelegate.h"

#include "clues/ClueList.h"
#include "clues/ui/AnsiText.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>

void AddClueItem(QListWidget &list, const TClueData &record)
{
    auto *item = new QListWidgetItem(QStringOfAnsi(record.Clue), &list);
    item->setData(ClueDateRole, QStringOfAnsi(record.GetShortDate()));
}

int ClueDateColumn(const QFontMetrics &metrics, int width)
{
    return width - 7 * metrics.horizontalAdvance(QStringLiteral("00/00/00")) / 4;
}

void TClueItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const QString date = index.data(ClueDateRole).toString();
    QStyleOptionViewItem clueOption = option;
    initStyleOption(&clueOption, index);
    clueOption.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &clueOption, painter, widget);

    const QFontMetrics metrics(option.font);
    const QRect rect = option.rect.adjusted(2, 0, 0, 0);
    const int dateColumn = rect.left() + ClueDateColumn(metrics, rect.width());
    const QString clue = index.data(Qt::DisplayRole).toString();
    painter->save();
    painter->setPen(option.palette.color(
        option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const int clueRight = date.isEmpty() ? rect.right() : dateColumn;
    painter->drawText(
        QRect(rect.left() + 1, rect.top(), clueRight - rect.left() - 1, rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter, clue);
    if (!date.isEmpty()) {
        const bool clueRunsOn = metrics.horizontalAdvance(clue) > dateColumn - rect.left();
        painter->drawText(QRect(dateColumn, rect.top(), rect.right() - dateColumn, rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          (clueRunsOn ? QStringLiteral("...") : QStringLiteral("   ")) + date);
    }
    painter->restore();
}
