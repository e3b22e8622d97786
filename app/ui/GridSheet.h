#pragma once

#include <QPointer>
#include <QWidget>

class TGrid;

/// The area of a puzzle window that holds its grid control: around a grid that numbers its
/// sides it shows the column and row labels, placed and drawn as pictures and printouts place
/// and draw them.
class TGridSheet : public QWidget
{
    Q_OBJECT

public:
    explicit TGridSheet(QWidget *parent = nullptr);

    /// The grid whose labels are shown and the control that shows the grid; none shows none.
    void SetGrid(TGrid *grid, QWidget *control);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TGrid *grid_ = nullptr;
    QPointer<QWidget> control_;
};
