#include "model/ui/GridWidget.h"

#include "common/Exceptions.h"
#include "common/StrConst.h"
#include "common/ui/CaptionedErrorBox.h"
#include "model/Grid.h"
#include "model/KeyCodes.h"
#include "model/ui/KeyMapping.h"
#include "platform/MessageBox.h"
#include "platform/qt/QPainterCanvas.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <functional>

// Runs one event through the grid unless another is still running, and reports a change of
// the modified flag afterwards. An error that ends the command is shown to the user, as for a
// menu command; an abort ends it silently.
class TGridWidget::Command
{
public:
    explicit Command(TGridWidget &widget)
        : widget_(widget), wasModified_(widget.grid_.Modified()), entered_(!widget.busy_)
    {
        widget_.busy_ = true;
    }
    ~Command()
    {
        if (!entered_)
            return;
        widget_.busy_ = false;
        if (widget_.grid_.Modified() != wasModified_)
            emit widget_.modifiedChanged(widget_.grid_.Modified());
    }
    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;

    /// Runs the action unless an earlier event is still inside the grid; false when it did not
    /// run.
    bool Run(const std::function<void()> &action)
    {
        if (!entered_)
            return false;
        try {
            action();
        } catch (const EAbort &) {
        } catch (const ECaptionedError &error) {
            ShowCaptionedError(&widget_, error);
        } catch (const std::exception &error) {
            RunMessageBox(&widget_, error.what(), ProductName(), MB_OK | MB_ICONERROR);
        }
        return true;
    }

private:
    TGridWidget &widget_;
    bool wasModified_;
    bool entered_;
};

TGridWidget::TGridWidget(TGrid &grid, QWidget *parent) : QWidget(parent), grid_(grid)
{
    setObjectName("Grid");
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    FitToGrid();
}

void TGridWidget::InvalidateGridRect(const TRect &rect)
{
    const TRect r = rect.Normalized();
    const int d = grid_.DrawingOffset();
    const int margin = std::max(grid_.Layout.LinePixels, grid_.Layout.BarPixels) + 2;
    update(QRect(QPoint(r.Left + d - margin, r.Top + d - margin),
                 QPoint(r.Right + d + margin, r.Bottom + d + margin)));
}

void TGridWidget::InvalidateAll()
{
    update();
}

void TGridWidget::FitToGrid()
{
    const TSize size = grid_.ControlSize();
    setFixedSize(std::max(1, size.Width), std::max(1, size.Height));
    update();
}

namespace {

QScrollArea *enclosingScrollArea(QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area;
    return nullptr;
}

// Brings the cursor's span of the widget into the scroll bar's view: scrolled back by what lies
// before the view, or on to the page that ends with the cursor's square.
bool scrollSpan(QScrollBar *bar, int start, int end, int viewSize, int cursorIndex, int square)
{
    const int before = bar->value();
    if (start < 0)
        bar->setValue(bar->value() + start);
    else if (end > viewSize)
        bar->setValue((cursorIndex - viewSize / square) * square);
    return bar->value() != before;
}

} // namespace

bool TGridWidget::ScrollToCursor()
{
    QScrollArea *area = enclosingScrollArea(this);
    const int s = grid_.Layout.SquareSize;
    if (!area || s <= 0)
        return false;
    const int d = grid_.DrawingOffset();
    const QPoint topLeft =
        mapTo(area->viewport(), QPoint(s * (grid_.Cursor.X - 1) + d, s * (grid_.Cursor.Y - 1) + d));
    const QSize view = area->viewport()->size();
    const bool across = scrollSpan(area->horizontalScrollBar(), topLeft.x(), topLeft.x() + s,
                                   view.width(), grid_.Cursor.X, s);
    const bool down = scrollSpan(area->verticalScrollBar(), topLeft.y(), topLeft.y() + s,
                                 view.height(), grid_.Cursor.Y, s);
    return across || down;
}

void TGridWidget::MovePointerTo(TPoint point)
{
    const int d = grid_.DrawingOffset();
    QCursor::setPos(mapToGlobal(QPoint(point.X + d, point.Y + d)));
}

std::u16string TGridWidget::ClipboardText()
{
    const QString text = QGuiApplication::clipboard()->text();
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()),
                          static_cast<size_t>(text.size()));
}

bool TGridWidget::pictureShown(const TPasteImage &picture) const
{
    return !grid_.SolutionView || picture.InSolution != 0;
}

TPasteImage *TGridWidget::pictureAt(QPoint point) const
{
    for (auto it = grid_.Pictures.rbegin(); it != grid_.Pictures.rend(); ++it) {
        const TRect r = (*it)->Bounds.Normalized();
        if (pictureShown(**it) && point.x() >= r.Left && point.x() < r.Right &&
            point.y() >= r.Top && point.y() < r.Bottom)
            return it->get();
    }
    return nullptr;
}

void TGridWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const TColor window = ColorToRGB(clWindow);
    painter.fillRect(event->rect(),
                     QColor(GetRValue(window), GetGValue(window), GetBValue(window)));
    painter.setClipRegion(event->region());
    QPainterCanvas canvas(painter);
    grid_.Paint(canvas);
    // Placed pictures lie over the squares they cover, as the child controls they once were; a
    // bordered one first gets its frame of grid lines.
    for (const auto &picture : grid_.Pictures)
        if (pictureShown(*picture) && picture->Border != 0)
            grid_.DrawPictureFrame(canvas, *picture);
    canvas.SetViewportOrg({0, 0});
    for (const auto &picture : grid_.Pictures)
        if (pictureShown(*picture))
            picture->DrawInRect(canvas, picture->Bounds, true);
}

void TGridWidget::keyPressEvent(QKeyEvent *event)
{
    bool passOn = false;
    Command(*this).Run([&] {
        const uint8_t shift = ShiftStateOf(event->modifiers());
        if (event->matches(QKeySequence::Undo)) {
            grid_.Undo();
            return;
        }
        const uint16_t key = VirtualKeyOf(event->key());
        const bool taken = key != 0 && grid_.KeyDown(key, shift);
        typeCharacters(event);
        passOn = !taken && event->text().isEmpty();
    });
    if (passOn)
        QWidget::keyPressEvent(event);
}

// Alt with a key types nothing; Ctrl with a letter types its control character (which clears
// the selection); AltGr (Ctrl and Alt) types what the layout gives. Delete types nothing.
void TGridWidget::typeCharacters(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (alt && !ctrl)
        return;
    if (ctrl && !alt) {
        if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
            grid_.KeyPress(static_cast<char16_t>(event->key() - Qt::Key_A + 1));
        return;
    }
    if (event->key() == Qt::Key_Delete)
        return;
    const QString text = event->text();
    for (const QChar c : text)
        grid_.KeyPress(c.unicode());
}

void TGridWidget::keyReleaseEvent(QKeyEvent *event)
{
    Command(*this).Run([&] {
        const uint16_t key = VirtualKeyOf(event->key());
        if (key != 0)
            grid_.KeyUp(key, ShiftStateOf(event->modifiers()));
    });
}

// A press on a placed picture belongs to the picture, as a click on a child control would.
void TGridWidget::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    Command(*this).Run([&] {
        const QPoint p = event->position().toPoint();
        const uint8_t button = MouseButtonOf(event->button());
        if (TPasteImage *picture = pictureAt(p))
            grid_.PictureMouseDown(*picture, button);
        else
            grid_.MouseDown(button, ShiftStateOf(event->modifiers()), p.x(), p.y());
    });
}

void TGridWidget::mouseMoveEvent(QMouseEvent *event)
{
    Command(*this).Run([&] {
        const QPoint p = event->position().toPoint();
        grid_.MouseMove(ShiftStateOf(event->modifiers()), p.x(), p.y());
    });
}

void TGridWidget::mouseReleaseEvent(QMouseEvent *event)
{
    Command(*this).Run([&] {
        const QPoint p = event->position().toPoint();
        grid_.MouseUp(MouseButtonOf(event->button()), ShiftStateOf(event->modifiers()), p.x(),
                      p.y());
    });
}

// The double click comes in place of the second press: the grid takes it, then the press. On
// a placed picture it opens the picture's properties.
void TGridWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const bool ran = Command(*this).Run([&] {
            if (TPasteImage *picture = pictureAt(event->position().toPoint()))
                grid_.EditPictureProperties(*picture);
            else
                grid_.DblClick();
        });
        if (!ran)
            return;
    }
    mousePressEvent(event);
}

void TGridWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    grid_.ShowCursor();
}

void TGridWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    grid_.DrawCursor(false);
}

bool TGridWidget::focusNextPrevChild(bool)
{
    return false;
}
