#pragma once

#include <QStyledItemDelegate>

class QListWidget;
class TClueData;
class TClueList;

/// The role of a clue item that holds the record's short date.
constexpr int ClueDateRole = Qt::UserRole + 1;

/// Appends the item of a record of the list: its clue, its short date, and as its tool tip the
/// hint with the whole clue, its citation and the stored answer form.
void AddClueItem(QListWidget &list, const TClueList &clues, const TClueData &record);

/// Draws a clue item: the clue from the left, and a dated record's date in a column at the
/// right, after "..." when the clue runs into that column.
class TClueItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
