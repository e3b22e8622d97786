// A puzzle window whose grid numbers its sides: the grid sits one square in, its labels show
// around it where the exported picture has them, and clicks and keys still reach the squares
// they point at.
#include "ShellFixture.h"
#include "app/ui/CWWin.h"
#include "model/Grid.h"
#include "model/ui/GridWidget.h"
#include "output/GridRendering.h"

#include <QTest>

namespace {

class SideLabelsTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        window_ = main_->NewPuzzleFromTemplate("Default", 0, 0);
        ASSERT_NE(window_, nullptr);
        TGrid &grid = window_->Grid();
        grid.Numbering.NumberSides = true;
        grid.Numbering.ColumnLabels = slLetters;
        grid.Numbering.RowLabels = slRoman;
        window_->SetWindowZoom(grid.Layout.Zoom);
        sheet_ = window_->findChild<QWidget *>("GridSheet");
        control_ = window_->findChild<TGridWidget *>();
        ASSERT_NE(sheet_, nullptr);
        ASSERT_NE(control_, nullptr);
    }

    // The middle of a square, in the sheet's pixels.
    QPoint squareCentre(int column, int row) const
    {
        const TGrid &grid = window_->Grid();
        const int first = window_->GridOffset() + grid.DrawingOffset() + grid.Layout.SquareSize / 2;
        return {first + (column - 1) * grid.Layout.SquareSize,
                first + (row - 1) * grid.Layout.SquareSize};
    }

    std::unique_ptr<TMain> main_;
    TCWWin *window_ = nullptr;
    QWidget *sheet_ = nullptr;
    TGridWidget *control_ = nullptr;
};

TEST_F(SideLabelsTest, ClicksAndKeysReachTheSquaresTheyPointAt)
{
    TGrid &grid = window_->Grid();
    EXPECT_EQ(window_->GridOffset(), grid.Layout.SquareSize);
    const TPoint squares[] = {{1, 1}, {15, 1}, {1, 15}, {8, 8}, {15, 15}, {2, 14}};
    for (const TPoint &square : squares) {
        const QPoint at = squareCentre(square.X, square.Y);
        ASSERT_EQ(sheet_->childAt(at), control_) << square.X << "," << square.Y;
        QTest::mouseClick(control_, Qt::LeftButton, {}, control_->mapFrom(sheet_, at));
        EXPECT_EQ(grid.Cursor, square) << square.X << "," << square.Y;
    }
    // The labels lie outside the control: a click on one reaches no square.
    for (const QPoint &label : {QPoint(squareCentre(3, 1).x(), grid.Layout.SquareSize / 2),
                                QPoint(grid.Layout.SquareSize / 2, squareCentre(1, 5).y())})
        EXPECT_EQ(sheet_->childAt(label), nullptr);

    QTest::mouseClick(control_, Qt::LeftButton, {}, control_->mapFrom(sheet_, squareCentre(4, 6)));
    control_->setFocus();
    QTest::keyClick(control_, Qt::Key_Right);
    QTest::keyClick(control_, Qt::Key_Right);
    EXPECT_EQ(grid.Cursor, (TPoint{6, 6}));
}

// The bounds of the ink (pixels darker than mid-grey) in a part of a picture.
QRect inkBounds(const QImage &image, const QRect &part)
{
    QRect bounds;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TEST_F(SideLabelsTest, TheWindowShowsTheLabelsWhereThePictureHasThem)
{
    TGrid &grid = window_->Grid();
    const int square = grid.Layout.SquareSize;
    ASSERT_GE(square, 16);
    const QImage shown = sheet_->grab().toImage();
    // The exported picture at the resolution that gives it the window's squares.
    const int resolution =
        (square * 2540 + grid.Layout.PuzzleSquareSize - 1) / grid.Layout.PuzzleSquareSize;
    const QImage picture =
        RenderBitmap(grid, ciPuzzle, resolution, false, TBitmapColours::Millions);
    ASSERT_EQ(grid.Layout.SquareSize, square);
    // The picture's labels start at its corner, the window's one square up and left of where
    // the control draws the first square.
    const QPoint shift(control_->x() + grid.Layout.BorderMargin - square,
                       control_->y() + grid.Layout.BorderMargin - square);
    // A picture may draw small labels bold: the labels are compared by where they stand, each
    // column label by its centre and its foot, each row label by its right edge and its middle.
    for (int i = 1; i <= 15; ++i) {
        const QRect column(i * square, 0, square, square - 2),
            row(0, i * square, square - 2, square);
        const QRect inPicture = inkBounds(picture, column);
        const QRect inWindow = inkBounds(shown, column.translated(shift)).translated(-shift);
        ASSERT_FALSE(inPicture.isEmpty()) << "column " << i;
        EXPECT_LE(std::abs(inPicture.center().x() - inWindow.center().x()), 1) << "column " << i;
        EXPECT_LE(std::abs(inPicture.bottom() - inWindow.bottom()), 1) << "column " << i;
        const QRect rowInPicture = inkBounds(picture, row);
        const QRect rowInWindow = inkBounds(shown, row.translated(shift)).translated(-shift);
        ASSERT_FALSE(rowInPicture.isEmpty()) << "row " << i;
        EXPECT_LE(std::abs(rowInPicture.right() - rowInWindow.right()), 1) << "row " << i;
        EXPECT_LE(std::abs(rowInPicture.center().y() - rowInWindow.center().y()), 1) << "row " << i;
    }
}

} // namespace
