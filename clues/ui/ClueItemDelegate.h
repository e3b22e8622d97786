#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;
class QComboBox;
class QFontMetrics;
class QListWidget;
class TClueData;

/// The role of a clue item that holds the record's short date.
constexpr int ClueDateRole = Qt::UserRole + 1;

/// Appends the item of a record to a list box or to a combo box's list: its clue and its short
/// date.
void AddClueItem(QListWidget &list, const TClueData &record);
void AddClueItem(QComboBox &combo, const TClueData &record);

/// Where the date column of a list of that width starts, from the list's left edge.
int ClueDateColumn(const QFontMetrics &metrics, int width);

/// Draws a clue item: the clue from the left, cut short with "..." where it is wider than the
/// list, and a dated record's date in a column at a fixed place from the list's right edge,
/// after "..." when the clue runs into that column.
class TClueItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    /// Makes the view draw its items as clue items. A clue wider than the view runs under the
    /// date column instead of widening the view's contents, so the view never scrolls sideways.
    static void Install(QAbstractItemView &view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
