// The grid widget: Qt keys and mouse events reach the grid, and the grid paints through it.
#include "model/ui/GridWidget.h"

#include "../model/GridFixture.h"
#include "model/KeyCodes.h"
#include "model/ui/KeyMapping.h"
#include "platform/MessageBox.h"
#include "tests/platform_qt/QtTestApplication.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// What the puzzle window does as the grid's host: it passes the control's part on to the
// widget.
class WidgetHost : public TGridHost
{
public:
    TGridWidget *Widget = nullptr;

    void InvalidateRect(const TRect &rect) override
    {
        if (Widget)
            Widget->InvalidateGridRect(rect);
    }
    void InvalidateGrid() override
    {
        if (Widget)
            Widget->InvalidateAll();
    }
    bool ScrollToCursor() override { return Widget && Widget->ScrollToCursor(); }
    void MovePointerTo(TPoint point) override
    {
        if (Widget)
            Widget->MovePointerTo(point);
    }
    void ControlSizeChanged(TSize) override
    {
        if (Widget)
            Widget->FitToGrid();
    }
    bool HasFocus() const override { return Widget && Widget->HasInputFocus(); }
    std::u16string ClipboardText() override { return TGridWidget::ClipboardText(); }
};

class GridWidgetTest : public testing::Test
{
protected:
    explicit GridWidgetTest(std::vector<std::string> rows = {"...", "...", "..."})
    {
        QtTestApplication();
        GridFixture built(rows);
        grid = std::make_unique<TGrid>(built.Grid->Width(), built.Grid->Height(), main, host);
        for (int i = 0; i < grid->SquareCount(); ++i)
            if (built.Grid->SquareAtIndex(i).SquareType == stBlock)
                grid->MakeBlock(grid->SquareAtIndex(i));
        grid->History().Clear();
        grid->SetModified(false);
        widget = std::make_unique<TGridWidget>(*grid);
        host.Widget = widget.get();
        grid->ApplySquareSize(30);
    }

    ~GridWidgetTest() override { host.Widget = nullptr; }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(widget.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(widget.get(), &release);
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          modifiers);
        QCoreApplication::sendEvent(widget.get(), &event);
    }

    std::string Row(int y) const
    {
        std::string text;
        for (int x = 1; x <= grid->Width(); ++x) {
            const TSquare &s = grid->GetSquare(x, y);
            text += s.SquareType == stBlock ? '#' : s.HasLetter() ? s.Letter : '.';
        }
        return text;
    }

    FakeMain main;
    WidgetHost host;
    std::unique_ptr<TGrid> grid;
    std::unique_ptr<TGridWidget> widget;
};

} // namespace

TEST(KeyMapping, QtKeysBecomeVirtualKeys)
{
    const std::pair<int, uint16_t> table[] = {
        {Qt::Key_A, 'A'},
        {Qt::Key_Z, 'Z'},
        {Qt::Key_5, '5'},
        {Qt::Key_Backspace, VK_BACK},
        {Qt::Key_Tab, VK_TAB},
        {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Return, VK_RETURN},
        {Qt::Key_Enter, VK_RETURN},
        {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},
        {Qt::Key_PageDown, VK_NEXT},
        {Qt::Key_Left, VK_LEFT},
        {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},
        {Qt::Key_Down, VK_DOWN},
        {Qt::Key_Delete, VK_DELETE},
        {Qt::Key_Control, VK_CONTROL},
        {Qt::Key_F1, 0},
        {Qt::Key_Eacute, 0},
    };
    for (const auto &[qt, vk] : table)
        EXPECT_EQ(VirtualKeyOf(qt), vk) << qt;
    EXPECT_EQ(ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier), ssShift | ssCtrl);
    EXPECT_EQ(ShiftStateOf(Qt::AltModifier), ssAlt);
    EXPECT_EQ(MouseButtonOf(Qt::RightButton), mbRight);
}

TEST_F(GridWidgetTest, TakesTheGridsSize)
{
    EXPECT_EQ(widget->size(), QSize(3 * 30 + 1, 3 * 30 + 1));
    EXPECT_EQ(widget->objectName(), "Grid");
}

TEST_F(GridWidgetTest, KeysTypeLettersBlocksAndBarsAndCtrlZUndoes)
{
    bool modified = false;
    QObject::connect(widget.get(), &TGridWidget::modifiedChanged,
                     [&modified](bool flag) { modified = flag; });
    Key(Qt::Key_C, Qt::NoModifier, "c");
    Key(Qt::Key_A, Qt::ShiftModifier, "A");
    EXPECT_EQ(Row(1), "CA.");
    EXPECT_TRUE(modified);
    grid->SetSymmetry(symNormal);
    Key(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(Row(1), "CA#");
    EXPECT_EQ(Row(3), "#..");
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Cursor, (TPoint{3, 2}));
    Key(Qt::Key_Left, Qt::AltModifier); // the left edge of (3, 2), with its partner
    EXPECT_EQ(grid->GetSquare(3, 2).LeftBar, 1);
    EXPECT_EQ(grid->GetSquare(2, 2).LeftBar, 1);
    Key(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(grid->Direction, wdDown);
    // Ctrl+Z: the first shows where the last change is, the next takes it back.
    Key(Qt::Key_Z, Qt::ControlModifier, "\x1a");
    Key(Qt::Key_Z, Qt::ControlModifier, "\x1a");
    EXPECT_EQ(grid->GetSquare(3, 2).LeftBar, 0);
    EXPECT_EQ(grid->GetSquare(2, 2).LeftBar, 0);
    // Ctrl with a letter types nothing.
    grid->Cursor = {3, 3};
    Key(Qt::Key_Q, Qt::ControlModifier, "q");
    EXPECT_EQ(Row(3), "#..");
}

TEST_F(GridWidgetTest, ClicksAndDoubleClicks)
{
    Mouse(QEvent::MouseButtonPress, {45, 75});
    Mouse(QEvent::MouseButtonRelease, {45, 75});
    EXPECT_EQ(grid->Cursor, (TPoint{2, 3}));
    EXPECT_TRUE(widget->hasFocus() || !widget->isVisible());
    Mouse(QEvent::MouseButtonDblClick, {45, 75});
    Mouse(QEvent::MouseButtonRelease, {45, 75});
    EXPECT_EQ(Row(3), ".#.");
    // Left of and above the grid: the first square, and nothing breaks.
    Mouse(QEvent::MouseButtonPress, {-5, -9});
    Mouse(QEvent::MouseButtonDblClick, {-5, -9});
    Mouse(QEvent::MouseButtonRelease, {-5, -9});
    EXPECT_EQ(grid->Cursor, (TPoint{1, 1}));
}

// A command that opens a message box runs the box's own event loop; input that reaches the
// widget meanwhile must not run a second command inside the first.
TEST_F(GridWidgetTest, InputDuringACommandIsDropped)
{
    grid->PuzzleView = true;
    int boxes = 0;
    const MessageBoxHandler previous =
        SetMessageBoxHandler([&](void *, const std::string &, const std::string &, unsigned) {
            ++boxes;
            grid->PuzzleView = false;
            Key(Qt::Key_X, Qt::NoModifier, "x");
            Mouse(QEvent::MouseButtonPress, {75, 75});
            grid->PuzzleView = true;
            return IDOK;
        });
    Key(Qt::Key_Z, Qt::ControlModifier, "\x1a"); // Undo is refused in the puzzle view
    SetMessageBoxHandler(previous);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(Row(1), "...");
    EXPECT_EQ(grid->Cursor, (TPoint{1, 1}));
    grid->PuzzleView = false;
    Key(Qt::Key_X, Qt::NoModifier, "x"); // and afterwards input works again
    EXPECT_EQ(Row(1), "X..");
}

TEST_F(GridWidgetTest, ScrollsTheCursorIntoView)
{
    WidgetHost bigHost;
    TGrid bigGrid(20, 20, main, bigHost);
    QScrollArea area;
    auto *view = new TGridWidget(bigGrid);
    bigHost.Widget = view;
    area.setWidget(view);
    area.resize(200, 200);
    bigGrid.ApplySquareSize(30);
    area.show();
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
    bigGrid.MoveCursorTo({1, 15});
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    const int scrolled = area.verticalScrollBar()->value();
    EXPECT_LE(scrolled, 14 * 30 + 1);
    EXPECT_GE(scrolled + area.viewport()->height(), 15 * 30);
    bigGrid.MoveCursorTo({1, 1});
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
    bigHost.Widget = nullptr;
}

// --- Painting -----------------------------------------------------------------------------------

class GridWidgetPaint : public GridWidgetTest
{
protected:
    GridWidgetPaint() : GridWidgetTest({"#..", "...", "..#"})
    {
        grid->SetLetter('W', *grid->SquareAt(2, 1));
        grid->Cursor = {2, 2};
        image = QImage(widget->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        widget->render(&image);
    }

    QRgb Pixel(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }

    QImage image;
};

TEST_F(GridWidgetPaint, BlocksAreBlackSquaresWhiteAndLinesWhereTheyBelong)
{
    ASSERT_EQ(grid->LinePixels, 1);
    // Block (1, 1) and (3, 3), their centres and near their corners.
    EXPECT_EQ(Pixel(15, 15), 0x000000u);
    EXPECT_EQ(Pixel(3, 3), 0x000000u);
    EXPECT_EQ(Pixel(75, 75), 0x000000u);
    // An empty letter square is white, away from the cursor marker.
    EXPECT_EQ(Pixel(15, 45), 0xFFFFFFu);
    EXPECT_EQ(Pixel(29, 59), 0xFFFFFFu);
    // The lines at 30 and 60 between letter squares, and the outer border.
    EXPECT_EQ(Pixel(30, 45), 0x000000u);
    EXPECT_EQ(Pixel(15, 60), 0x000000u);
    EXPECT_EQ(Pixel(0, 45), 0x000000u);
    EXPECT_EQ(Pixel(90, 45), 0x000000u);
    // The letter W leaves some dark pixels in its square, whose corner stays white.
    int letter = 0;
    for (int y = 1; y < 30; ++y)
        for (int x = 31; x < 60; ++x)
            letter += (qGray(image.pixel(x, y)) < 128) ? 1 : 0;
    EXPECT_GT(letter, 10);
    EXPECT_EQ(Pixel(32, 2), 0xFFFFFFu);
    // Nothing of the magenta background is left.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(Pixel(x, y), 0xFF00FFu) << x << "," << y;
}

TEST_F(GridWidgetPaint, TheCursorMarkerIsDrawnInTheCursorColour)
{
    // The marker's top edge runs along row 30 + 30 / 8 from the left inset.
    EXPECT_EQ(Pixel(30 + 3 + 5, 30 + 3), 0xFF0000u); // colour 255 is red as 0xBBGGRR
}
