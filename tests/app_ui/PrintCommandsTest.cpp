// The puzzle window's clipboard copies of grid pictures and clue lists, from the File menu.
#include "ShellFixture.h"
#include "app/ui/CWWin.h"
#include "model/Grid.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

namespace {

class PrintCommandsTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        main_->show();
        window_ = main_->NewPuzzleFromTemplate("Default", 0, 0);
        ASSERT_NE(window_, nullptr);
        main_->ShowPuzzleWindow(window_);
    }

    const QMimeData *copy(const char *action)
    {
        ScriptedMessageBoxes boxes;
        main_->findChild<QAction *>(action)->trigger();
        return QApplication::clipboard()->mimeData();
    }

    std::unique_ptr<TMain> main_;
    TCWWin *window_ = nullptr;
};

TEST_F(PrintCommandsTest, CopiesTheGridAsPictures)
{
    TGrid &grid = window_->Grid();
    grid.MakeBlock(*grid.SquareAt(1, 1));
    const QMimeData *data = copy("Puzzle1");
    ASSERT_TRUE(data);
    const QImage image = qvariant_cast<QImage>(data->imageData());
    ASSERT_FALSE(image.isNull());
    EXPECT_LT(image.pixelColor(image.width() / 30, image.height() / 30).lightness(), 100)
        << "the block at the top left";
    EXPECT_GT(image.pixelColor(image.width() / 2, image.height() / 2).lightness(), 200);
    EXPECT_TRUE(data->data("image/svg+xml").startsWith("<?xml"));
    EXPECT_TRUE(data->data("image/x-emf").startsWith(QByteArray("\x01\x00\x00\x00", 4)));
}

TEST_F(PrintCommandsTest, CopiesTheCluesAsTextAndRichText)
{
    TGrid &grid = window_->Grid();
    // Every entry has a clue, so the finished check has nothing to ask.
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown})
            if (grid.SquareAtIndex(i).HasEntry(d))
                grid.SquareAtIndex(i).GetOrCreateClue(d).Text = "Other clue";
    grid.SquareAt(1, 1)->GetOrCreateClue(wdAcross).Text = "Copied clue text";
    const QMimeData *data = copy("Clues1");
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->text().contains("Copied clue text")) << data->text().toStdString();
    const QByteArray rtf = data->data("text/rtf");
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("Copied clue text"));
}

} // namespace
