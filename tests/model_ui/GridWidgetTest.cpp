// The grid widget: Qt keys and mouse events reach the grid, and the grid paints through it.
#include "model/ui/GridWidget.h"

#include "../model/GridFixture.h"
#include "common/Exceptions.h"
#include "model/KeyCodes.h"
#include "model/ui/GridControlHost.h"
#include "model/ui/KeyMapping.h"
#include "platform/MessageBox.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/platform_qt/QtTestApplication.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The puzzle window's part of the grid's host, as far as these tests need it; the control's
// part goes to the widget.
class WidgetHost : public TGridControlHost
{
public:
    // The picture dialog: how often it was opened, and what leaving it does.
    int PictureDialogs = 0;
    std::function<TPictureDialogEnd(TPicturePlacement &)> PictureAnswer;
    TPictureDialogEnd EditPicturePlacement(TPicturePlacement &placement) override
    {
        ++PictureDialogs;
        return PictureAnswer ? PictureAnswer(placement) : pdCancel;
    }
    // What the grid tells goes in a box, as in the puzzle window.
    void Tell(const TReadNotice &notice) override
    {
        RunMessageBox(MessageOwner(), notice.Text, notice.Caption, notice.Style);
    }
};

class GridWidgetTest : public testing::Test
{
protected:
    explicit GridWidgetTest(std::vector<std::string> rows = {"...", "...", "..."})
    {
        QtTestApplication();
        GridFixture built(rows);
        grid = std::make_unique<TGrid>(built.Grid->Width(), built.Grid->Height(), main, host);
        for (int i = 0; i < grid->SquareCount(); ++i) {
            const TSquare &from = built.Grid->SquareAtIndex(i);
            if (from.SquareType == stBlock)
                grid->MakeBlock(grid->SquareAtIndex(i));
            else if (from.HasLetter())
                grid->SetLetter(from.Letter, grid->SquareAtIndex(i));
        }
        grid->History().Clear();
        grid->SetModified(false);
        widget = std::make_unique<TGridWidget>(*grid);
        host.SetGridWidget(widget.get());
        grid->ApplySquareSize(30);
    }

    ~GridWidgetTest() override { host.SetGridWidget(nullptr); }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(widget.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(widget.get(), &release);
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, modifiers);
        QCoreApplication::sendEvent(widget.get(), &event);
    }

    void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonPress, at, modifiers, button);
        Mouse(QEvent::MouseButtonRelease, at, modifiers, button);
    }

    // The middle of a square, in the widget's points (30-pixel squares, 1-pixel lines).
    static QPoint Centre(int x, int y) { return {30 * (x - 1) + 15, 30 * (y - 1) + 15}; }

    std::string Selection() const
    {
        std::string text;
        for (int y = 1; y <= grid->Height(); ++y)
            for (int x = 1; x <= grid->Width(); ++x)
                if (grid->GetSquare(x, y).Selected != 0)
                    text += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        return text;
    }

    std::string Row(int y) const
    {
        std::string text;
        for (int x = 1; x <= grid->Width(); ++x) {
            const TSquare &s = grid->GetSquare(x, y);
            text += s.SquareType == stBlock     ? '#'
                    : s.SquareType == stVoid    ? '~'
                    : s.SquareType == stClue    ? '*'
                    : s.SquareType == stCovered ? '+'
                    : s.HasLetter()             ? s.Letter
                                                : '.';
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

// A puzzle window may close its control before the grid is done with it.
TEST_F(GridWidgetTest, TheHostOutlivesItsWidget)
{
    EXPECT_EQ(host.GridWidget(), widget.get());
    widget.reset();
    EXPECT_EQ(host.GridWidget(), nullptr);
    grid->MoveCursorTo({2, 2});
    grid->SetLetter('Q', *grid->SquareAt(2, 2));
    grid->ApplySquareSize(40);
    EXPECT_FALSE(host.HasFocus());
    EXPECT_FALSE(host.ScrollToCursor());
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

// Editing keys as the user presses them, each case from the cursor at (1, 1) typing across in a
// grid with normal symmetry.
TEST_F(GridWidgetTest, EditingKeys)
{
    struct Stroke
    {
        int key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        QString text = {};
    };
    struct Case
    {
        const char *name;
        std::vector<std::string> rows;
        std::vector<Stroke> strokes;
        std::vector<std::string> result;
        TPoint cursor;
        std::string selection = {};
    };
    const Case cases[] = {
        {"Tab types down",
         {"...", "...", "..."},
         {{Qt::Key_Tab, {}, "\t"}, {Qt::Key_A, {}, "a"}, {Qt::Key_B, {}, "b"}},
         {"A..", "B..", "..."},
         {1, 3}},
        {"Backspace empties and steps back",
         {"AB.", "...", "..."},
         {{Qt::Key_Right}, {Qt::Key_Backspace, {}, "\b"}},
         {"A..", "...", "..."},
         {1, 1}},
        {"Backspace on a block empties it with its partner",
         {"#..", "...", "..#"},
         {{Qt::Key_Backspace, {}, "\b"}},
         {"...", "...", "..."},
         {1, 1}},
        {"Enter on the last row goes to the top",
         {"...", "...", "..."},
         {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Return, {}, "\r"}},
         {"...", "...", "..."},
         {1, 1}},
        {"Ctrl+Space makes clue squares",
         {"...", "...", "..."},
         {{Qt::Key_Space, Qt::ControlModifier, " "}},
         {"*..", "...", "..*"},
         {2, 1}},
        {"Ctrl+Delete makes voids",
         {"...", "...", "..."},
         {{Qt::Key_Delete, Qt::ControlModifier}},
         {"~..", "...", "..~"},
         {1, 1}},
        {"Ctrl+Right jumps to the next word start",
         {".#..", "....", "...."},
         {{Qt::Key_Right, Qt::ControlModifier}},
         {".#..", "....", "...."},
         {3, 1}},
        {"Shift+arrows select a rectangle",
         {"...", "...", "..."},
         {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier}},
         {"...", "...", "..."},
         {2, 2},
         "(1,1)(2,1)(1,2)(2,2)"},
        {"Delete empties the selection",
         {"ABC", "DEF", "..."},
         {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Delete}},
         {"..C", "..F", "..."},
         {2, 2},
         "(1,1)(2,1)(1,2)(2,2)"},
        {"an arrow without Shift drops the selection",
         {"...", "...", "..."},
         {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Left}},
         {"...", "...", "..."},
         {1, 1}},
        {"typing clears the selection",
         {"...", "...", "..."},
         {{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_X, {}, "x"}},
         {"...", "X..", "..."},
         {2, 2}},
        {"Alt+Down puts a bar under the cursor",
         {"...", "...", "..."},
         {{Qt::Key_Down, Qt::AltModifier}},
         {"...", "...", "..."},
         {1, 1}},
    };
    for (const Case &c : cases) {
        host.SetGridWidget(nullptr);
        widget.reset();
        GridFixture built(c.rows);
        grid = std::make_unique<TGrid>(built.Grid->Width(), built.Grid->Height(), main, host);
        for (int i = 0; i < grid->SquareCount(); ++i) {
            const TSquare &from = built.Grid->SquareAtIndex(i);
            if (from.SquareType == stBlock)
                grid->MakeBlock(grid->SquareAtIndex(i));
            else if (from.HasLetter())
                grid->SetLetter(from.Letter, grid->SquareAtIndex(i));
        }
        grid->SetSymmetry(symNormal);
        grid->History().Clear();
        widget = std::make_unique<TGridWidget>(*grid);
        host.SetGridWidget(widget.get());
        grid->ApplySquareSize(30);
        for (const Stroke &stroke : c.strokes)
            Key(stroke.key, stroke.modifiers, stroke.text);
        std::vector<std::string> rows;
        for (int y = 1; y <= grid->Height(); ++y)
            rows.push_back(Row(y));
        EXPECT_EQ(rows, c.result) << c.name;
        EXPECT_EQ(grid->Cursor, c.cursor) << c.name;
        EXPECT_EQ(Selection(), c.selection) << c.name;
    }
    EXPECT_EQ(grid->GetSquare(1, 2).TopBar, 1);
    EXPECT_EQ(grid->GetSquare(3, 3).TopBar, 1) << "the partner of the last case's bar";
}

TEST_F(GridWidgetTest, TheMouseMovesTheCursorAndSelects)
{
    // A drag selects the rectangle from the pressed square to the square under the pointer.
    Mouse(QEvent::MouseButtonPress, Centre(1, 1));
    Mouse(QEvent::MouseMove, Centre(2, 1));
    Mouse(QEvent::MouseMove, Centre(2, 2));
    Mouse(QEvent::MouseButtonRelease, Centre(2, 2));
    EXPECT_EQ(Selection(), "(1,1)(2,1)(1,2)(2,2)");
    EXPECT_EQ(grid->Cursor, (TPoint{2, 2}));
    // Shift+click extends it from the same corner.
    Click(Centre(3, 1), Qt::ShiftModifier);
    EXPECT_EQ(Selection(), "(1,1)(2,1)(3,1)");
    // Ctrl+click adds and takes away single squares.
    Click(Centre(3, 3), Qt::ControlModifier);
    EXPECT_EQ(Selection(), "(1,1)(2,1)(3,1)(3,3)");
    Click(Centre(2, 1), Qt::ControlModifier);
    EXPECT_EQ(Selection(), "(1,1)(3,1)(3,3)");
    // A plain click moves the cursor and drops the selection.
    Click(Centre(2, 3));
    EXPECT_EQ(Selection(), "");
    EXPECT_EQ(grid->Cursor, (TPoint{2, 3}));
}

// A placed picture takes the presses on it, as the control it once was: its right button and
// double click open its properties; presses elsewhere reach the grid.
TEST_F(GridWidgetTest, PlacedPicturesTakeTheirOwnClicks)
{
    TPicturePlacement where;
    where.BlockLeft = 2;
    where.BlockTop = 2;
    where.BlockWidth = 2;
    where.BlockHeight = 2;
    grid->PlacePicture(where, std::make_unique<TPasteImage>());
    Click(Centre(3, 3), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(host.PictureDialogs, 1);
    Click(Centre(2, 2));
    EXPECT_EQ(host.PictureDialogs, 1) << "the left button opens nothing";
    Mouse(QEvent::MouseButtonDblClick, Centre(2, 2));
    Mouse(QEvent::MouseButtonRelease, Centre(2, 2));
    EXPECT_EQ(host.PictureDialogs, 2);
    Click(Centre(1, 1));
    EXPECT_EQ(grid->Cursor, (TPoint{1, 1}));

    // An error inside the command is shown, and the widget goes on working.
    ScriptedMessageBoxes boxes;
    host.PictureAnswer = [](TPicturePlacement &) -> TPictureDialogEnd {
        throw EQvError("The picture must lie inside the grid");
    };
    Click(Centre(3, 3), Qt::NoModifier, Qt::RightButton);
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "The picture must lie inside the grid");
    host.PictureAnswer = [](TPicturePlacement &) { return pdDelete; };
    Click(Centre(3, 3), Qt::NoModifier, Qt::RightButton);
    EXPECT_TRUE(grid->Pictures.empty());
    EXPECT_EQ(Row(2), "...");
    Click(Centre(3, 3));
    EXPECT_EQ(grid->Cursor, (TPoint{3, 3})) << "the squares are the grid's again";
}

// A command that opens a message box runs the box's own event loop; input that reaches the
// widget meanwhile must not run a second command inside the first.
TEST_F(GridWidgetTest, InputDuringACommandIsDropped)
{
    grid->PuzzleView = true;
    int boxes = 0;
    const MessageBoxHandler previous = SetMessageBoxHandler(
        [&](TMessageOwner, const std::string &, const std::string &, unsigned) {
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
    bigHost.SetGridWidget(view);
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
    bigHost.SetGridWidget(nullptr);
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
    ASSERT_EQ(grid->Layout.LinePixels, 1);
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
