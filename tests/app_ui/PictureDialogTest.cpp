#include "FillFixture.h"
#include "app/ui/CWWin.h"
#include "app/ui/PasteDi.h"
#include "model/Grid.h"
#include "model/KeyCodes.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

namespace {

class PictureDialogTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        main_->show();
    }

    template <class Widget> static Widget *control(QDialog &dialog, const char *name)
    {
        return dialog.findChild<Widget *>(name);
    }

    std::unique_ptr<TMain> main_;
};

// A picture over columns 2 to 4 and rows 2 to 4 of a 15 x 15 grid, with an arrow up.
TEST_F(PictureDialogTest, AnArrowMustStartOnThePicturesEdge)
{
    const struct
    {
        int x, y;
        uint8_t arrow;
        bool accepted;
    } cases[] = {
        {2, 2, 2, true}, {4, 4, 2, true},  {3, 2, 2, true}, {4, 3, 2, true},
        {2, 4, 2, true}, {3, 3, 2, false}, {3, 3, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        TPicturePlacement placement;
        placement.BlockLeft = placement.BlockTop = 2;
        placement.BlockWidth = placement.BlockHeight = 3;
        placement.ArrowKind = c.arrow;
        placement.ArrowX = c.x;
        placement.ArrowY = c.y;
        TPasteDi dialog(main_.get());
        dialog.ShowProperties(placement, 15, 15);
        ScriptedMessageBoxes boxes;
        control<QPushButton>(dialog, "Button1")->click();
        EXPECT_EQ(dialog.End(), c.accepted ? pdOk : pdCancel);
        ASSERT_EQ(boxes.ShownBoxes().size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(boxes.ShownBoxes()[0].text,
                      "The position selected for the arrow must be on the edge of the picture");
            EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Image");
        } else {
            EXPECT_EQ(dialog.Placement().ArrowX, c.x);
            EXPECT_EQ(dialog.Placement().ArrowY, c.y);
        }
    }
}

TEST_F(PictureDialogTest, TheSizeAndTheArrowSquareFollowTheFirstSquare)
{
    TPicturePlacement placement;
    placement.BlockLeft = 2;
    placement.BlockTop = 9;
    placement.BlockWidth = 3;
    placement.BlockHeight = 2;
    placement.ArrowX = 2;
    placement.ArrowY = 9;
    TPasteDi dialog(main_.get());
    dialog.ShowProperties(placement, 15, 10);
    EXPECT_EQ(dialog.windowTitle(), "Image properties");
    EXPECT_TRUE(control<QPushButton>(dialog, "DeleteButton")->isEnabled());
    auto *width = control<QSpinBox>(dialog, "WidthSq");
    auto *gridX = control<QSpinBox>(dialog, "GridX");
    EXPECT_EQ(width->maximum(), 14);
    control<QSpinBox>(dialog, "LeftSq")->setValue(14);
    EXPECT_EQ(width->maximum(), 2);
    EXPECT_EQ(width->value(), 2);
    EXPECT_EQ(gridX->minimum(), 14);
    EXPECT_EQ(gridX->maximum(), 15);
    EXPECT_EQ(gridX->value(), 14);
    EXPECT_EQ(control<QSpinBox>(dialog, "HeightSq")->maximum(), 2);
    EXPECT_EQ(control<QSpinBox>(dialog, "GridY")->maximum(), 10);
}

// A right click on a placed picture opens its properties: OK places it anew, Delete takes it off.
TEST_F(PictureDialogTest, APlacedPicturesPropertiesChangeOrDeleteIt)
{
    TCWWin *window = main_->NewPuzzleFromTemplate("Default", 0, 0);
    ASSERT_NE(window, nullptr);
    main_->ShowPuzzleWindow(window);
    TGrid &grid = window->Grid();
    TPicturePlacement where;
    where.BlockLeft = where.BlockTop = 2;
    where.BlockWidth = where.BlockHeight = 2;
    where.Border = true;
    grid.PlacePicture(where, std::make_unique<TPasteImage>());
    grid.SetModified(false);

    app_test::OnModalDialog<TPasteDi>([](TPasteDi &dialog) {
        EXPECT_TRUE(control<QCheckBox>(dialog, "Frame")->isChecked());
        control<QCheckBox>(dialog, "Frame")->setChecked(false);
        control<QSpinBox>(dialog, "WidthSq")->setValue(3);
        control<QPushButton>(dialog, "Button1")->click();
    });
    grid.PictureMouseDown(*grid.Pictures.at(0), mbRight);
    ASSERT_EQ(grid.Pictures.size(), 1u);
    EXPECT_EQ(grid.Pictures[0]->Placement().BlockWidth, 3);
    EXPECT_FALSE(grid.Pictures[0]->Placement().Border);
    EXPECT_TRUE(grid.Modified());

    app_test::OnModalDialog<TPasteDi>(
        [](TPasteDi &dialog) { control<QPushButton>(dialog, "DeleteButton")->click(); });
    grid.PictureMouseDown(*grid.Pictures.at(0), mbRight);
    EXPECT_TRUE(grid.Pictures.empty());
    EXPECT_EQ(grid.GetSquare(2, 2).SquareType, stLetter);
}

} // namespace
