#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLabel;
class QListWidget;
class TClueList;

/// The hint of a list of database clues: the whole clue of the selected record, its citation
/// and the stored answer form, in a small window just below the item. It shows only for a
/// record whose clue the list cuts off or that has more to tell, and goes when the list loses
/// the focus or the program is left, until the list has the focus again.
class TClueHint : public QObject
{
public:
    TClueHint(QListWidget &list, const TClueList &clues);
    ~TClueHint() override;

    /// The text of the hint on show; empty while none is.
    QString ShownText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showForCurrent();
    void hide();
    bool clueCut(const QString &clue, bool dated) const;
    void placeBelow(int row);

    QListWidget &list_;
    const TClueList &clues_;
    std::unique_ptr<QLabel> window_;
    bool enabled_ = true;
};
