#pragma once

#include <QStyledItemDelegate>

class QFontMetrics;
class QListWidget;
class TClueData;

/// The role of a clue item that holds the record's short date.
constexpr int ClueDateRole = Qt::UserRole + 1;

/// Appends the item of a record of the list: its clue and its short date.
void AddClueItem(QListWidget &list, const TClueData &record);

/// Where the date column of a list of that width starts, from the list's left edge.
int ClueDateColumn(const QFontMetrics &metrics, int width);

/// Draws a clue item: the clue from the left, and a dated record's date in a column at the
/// right, after "..." when the clue runs into that column.
class TClueItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
