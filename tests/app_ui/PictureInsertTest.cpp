#include "FillFixture.h"
#include "app/ui/PasteDi.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

namespace {

namespace fs = std::filesystem;
using app_test::OnModalDialog;
using app_test::ReadFile;

// A picture of two colours, so that a copy that lost or swapped its pixels shows.
QImage testPicture()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    for (int y = 10; y < 20; ++y)
        for (int x = 5; x < 35; ++x)
            image.setPixelColor(x, y, QColor(20, 20, 220));
    return image;
}

// A shown 7 x 7 puzzle; the picture dialog is answered as the user does.
class PictureInsertTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        ShownHintsMask = -1;
        main_->show();
        window_ = main_->NewPuzzleFromTemplate("Default", 7, 7);
        ASSERT_NE(window_, nullptr);
        main_->ShowPuzzleWindow(window_);
        png_ = home_.Path("picture.png").string();
        ASSERT_TRUE(testPicture().save(QString::fromStdString(png_), "PNG"));
        main_->ChooseImageFile = [this] { return png_; };
    }

    TGrid &grid() { return window_->Grid(); }
    void trigger(const char *item) { main_->findChild<QAction *>(item)->trigger(); }

    // Saves under the name, closes the window and opens the file again.
    TGrid &saveAndReopen(const std::string &name)
    {
        const std::string file = home_.Path(name).string();
        main_->ChooseSaveName = [file](const std::string &, const std::string &) {
            return std::optional<std::string>(file);
        };
        ScriptedMessageBoxes boxes({IDOK, IDOK, IDOK});
        EXPECT_TRUE(main_->SaveWindowAs(*window_));
        EXPECT_TRUE(window_->close());
        window_ = main_->OpenWithTemplate(file, "", {});
        EXPECT_NE(window_, nullptr);
        return grid();
    }

    std::unique_ptr<TMain> main_;
    TCWWin *window_ = nullptr;
    std::string png_;
};

// A PNG file placed over two by two squares from the cursor; the native file keeps it as it was
// loaded, the puzzle XML as a picture of the same size; both read back over the same squares.
TEST_F(PictureInsertTest, AnInsertedPngIsSavedInBothFormats)
{
    grid().MoveCursorTo({3, 2});
    // At 100% zoom the picture fills as many squares as its 40 pixels reach.
    const int square = grid().Layout.SquareSize * 100 / grid().Layout.Zoom;
    const int across = std::min((40 - 1) / square + 1, 5);
    OnModalDialog<TPasteDi>([across](TPasteDi &dialog) {
        EXPECT_EQ(dialog.findChild<QSpinBox *>("LeftSq")->value(), 3);
        EXPECT_EQ(dialog.findChild<QSpinBox *>("TopSq")->value(), 2);
        EXPECT_EQ(dialog.findChild<QSpinBox *>("WidthSq")->value(), across);
        for (const auto &[name, value] : {std::pair{"WidthSq", "2"}, std::pair{"HeightSq", "3"}}) {
            auto &spin = *dialog.findChild<QSpinBox *>(name);
            spin.setFocus();
            spin.selectAll();
            QTest::keyClicks(&spin, QString::fromLatin1(value));
        }
        QTest::mouseClick(dialog.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    });
    trigger("Insertimagefile1");
    ASSERT_EQ(grid().Pictures.size(), 1u);
    const TPicture loaded = grid().Pictures[0]->SourcePicture;
    EXPECT_EQ(loaded.Kind, gkBitmap) << "a PNG becomes a bitmap";
    EXPECT_TRUE(grid().Modified());
    const auto covered = [](const TGrid &g) {
        std::string squares;
        for (int y = 1; y <= 4; ++y)
            for (int x = 1; x <= 5; ++x)
                squares += g.GetSquare(x, y).SquareType == stCovered ? '#' : '.';
        return squares;
    };
    const std::string block = "....."
                              "..##."
                              "..##."
                              "..##.";
    EXPECT_EQ(covered(grid()), block);

    TGrid &native = saveAndReopen("pictured.qvn");
    ASSERT_EQ(native.Pictures.size(), 1u);
    EXPECT_EQ(native.Pictures[0]->SourcePicture, loaded);
    EXPECT_EQ(native.Pictures[0]->Placement().BlockHeight, 3);
    EXPECT_EQ(covered(native), block);

    TGrid &xml = saveAndReopen("pictured.xml");
    ASSERT_EQ(xml.Pictures.size(), 1u);
    EXPECT_EQ(xml.Pictures[0]->PictureSize().Width, 40);
    EXPECT_EQ(xml.Pictures[0]->PictureSize().Height, 30);
    EXPECT_EQ(covered(xml), block);
}

// Edit > "Paste image..." is there while the clipboard holds a picture; Cancel leaves the grid.
TEST_F(PictureInsertTest, PastedPicturesComeFromTheClipboard)
{
    QMenu &edit = *main_->findChild<QMenu *>("EditMenu");
    QAction &paste = *main_->findChild<QAction *>("Pasteimage1");
    QGuiApplication::clipboard()->setText(QStringLiteral("no picture"));
    emit edit.aboutToShow();
    EXPECT_FALSE(paste.isEnabled());
    QGuiApplication::clipboard()->setImage(testPicture());
    emit edit.aboutToShow();
    ASSERT_TRUE(paste.isEnabled());
    grid().MoveCursorTo({1, 1});
    OnModalDialog<TPasteDi>([](TPasteDi &dialog) { dialog.reject(); });
    paste.trigger();
    EXPECT_TRUE(grid().Pictures.empty());
    EXPECT_FALSE(grid().Modified());
    OnModalDialog<TPasteDi>([](TPasteDi &dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    });
    paste.trigger();
    ASSERT_EQ(grid().Pictures.size(), 1u);
    EXPECT_EQ(grid().Pictures[0]->PictureSize().Width, 40);
    EXPECT_EQ(grid().GetSquare(2, 2).SquareType, stCovered);
}

// An icon file is refused; a file that is no picture is reported; neither changes the grid.
TEST_F(PictureInsertTest, IconsAndBrokenFilesAreRefused)
{
    const std::string icon = home_.Write("logo.ico", "icon").string();
    const std::string broken = home_.Write("broken.png", "not a png").string();
    for (const std::string &file : {icon, broken}) {
        main_->ChooseImageFile = [file] { return file; };
        ScriptedMessageBoxes boxes({IDOK});
        trigger("Insertimagefile1");
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u) << file;
        if (file == icon) {
            EXPECT_EQ(boxes.ShownBoxes()[0].text, "Cannot insert icon files");
        }
        EXPECT_TRUE(grid().Pictures.empty());
        EXPECT_FALSE(grid().Modified());
    }
}

} // namespace
