#pragma once

#include "platform/Graphics.h"

#include <QWidget>
#include <string>

class TGrid;
class TPasteImage;

/// The control that shows a grid. It owns nothing of the puzzle: it paints the grid through a
/// QPainter canvas and hands keys and mouse events to it. The grid's window host (the puzzle
/// window) passes on to it what the grid asks of the control: repainting rectangles, scrolling
/// the cursor into view, placing the mouse pointer, the control's size and focus.
///
/// Input that arrives while the grid is still busy with an earlier event (a dialog or message
/// box the grid opened runs its own event loop) is dropped, so that no command ever runs in
/// the middle of another. An error that ends a command is shown in a message box. Placed
/// pictures are drawn over their squares and take the presses and double clicks on them.
class TGridWidget : public QWidget
{
    Q_OBJECT

public:
    /// The grid must outlive the widget.
    explicit TGridWidget(TGrid &grid, QWidget *parent = nullptr);

    TGrid &Grid() const { return grid_; }

    // What the grid's window host passes on to the control.
    /// Repaints a rectangle of the grid's drawing space, with the lines and bars around it.
    void InvalidateGridRect(const TRect &rect);
    void InvalidateAll();
    /// Scrolls the enclosing scroll area so that the cursor square shows; true when it scrolled.
    bool ScrollToCursor();
    /// Puts the mouse pointer on a point of the grid's drawing space.
    void MovePointerTo(TPoint point);
    /// Takes the size the grid needs at its square size.
    void FitToGrid();
    bool HasInputFocus() const { return hasFocus(); }
    /// The clipboard's plain text.
    static std::u16string ClipboardText();

signals:
    /// The puzzle's modified flag changed during an event the widget handed to the grid.
    void modifiedChanged(bool modified);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    /// Tab and Backtab belong to the grid, not to the focus chain.
    bool focusNextPrevChild(bool next) override;

private:
    class Command;
    /// The characters a key press types, as the classic character messages give them.
    void typeCharacters(QKeyEvent *event);
    bool pictureShown(const TPasteImage &picture) const;
    /// The topmost placed picture shown at a point of the control; null when none is.
    TPasteImage *pictureAt(QPoint point) const;

    TGrid &grid_;
    bool busy_ = false;
};
