#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QAbstractItemView;
class QComboBox;
class QLabel;
class QListWidget;
class TClueList;

/// The hint of a list of database clues: the whole clue of the selected record, its citation
/// and the stored answer form, in a small window just below the item, over the list and within
/// the screen (a long clue in lines). It shows only for a
/// record whose clue the list cuts off or that has more to tell, and goes when the list loses
/// the focus or the program is left, until the list has the focus again.
class TClueHint : public QObject
{
public:
    /// The hint of a list box: moved up where it would pass the list's bottom.
    TClueHint(QListWidget &list, const TClueList &clues);
    /// The hint of a combo box's dropped-down list: left out where it would lie past the
    /// list's extent.
    TClueHint(QComboBox &combo, const TClueList &clues);
    ~TClueHint() override;

    /// The text of the hint on show; empty while none is.
    QString ShownText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TClueHint(QAbstractItemView &list, QComboBox *combo, const TClueList &clues);
    void showForCurrent();
    void hide();
    bool clueCut(const QString &clue, bool dated) const;
    /// Places the hint below the item; false when the hint has no place there.
    bool placeBelow(int row);

    QAbstractItemView &list_;
    /// The combo box whose list this is; null for a list box.
    QComboBox *combo_;
    const TClueList &clues_;
    std::unique_ptr<QLabel> window_;
    bool enabled_ = true;
};
