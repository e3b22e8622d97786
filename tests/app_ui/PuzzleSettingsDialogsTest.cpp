#include "FillFixture.h"
#include "app/NativeFile.h"
#include "app/ui/CluePropDi.h"
#include "app/ui/GridPropDialog.h"
#include "model/UndoGroup.h"
#include "model/ui/GridWidget.h"
#include "output/ui/ExportDi.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

template <class Widget> Widget &child(QWidget &parent, const char *name)
{
    auto *found = parent.findChild<Widget *>(name);
    if (!found)
        throw std::runtime_error(std::string("no control ") + name);
    return *found;
}

void retype(QWidget &dialog, const char *name, const QString &text)
{
    auto &edit = child<QLineEdit>(dialog, name);
    edit.setFocus();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, text);
}

// Clicks near the left end, where a check box or radio button has its box and text however
// wide its layout makes it.
void clickOn(QWidget &dialog, const char *name)
{
    auto &button = child<QAbstractButton>(dialog, name);
    ASSERT_TRUE(button.isEnabled()) << name;
    QTest::mouseClick(&button, Qt::LeftButton, {},
                      QPoint(std::min(8, button.width() / 2), button.height() / 2));
}

void pressOk(QWidget &dialog)
{
    QTest::mouseClick(child<QDialogButtonBox>(dialog, "ButtonBox").button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
}

/// A shown main window with a shown 5 x 5 puzzle window, saved under one name.
class PuzzleSettingsTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        ShownHintsMask = -1;
        main_->ChooseSaveName = [this](const std::string &, const std::string &) {
            return std::optional<std::string>(file());
        };
        main_->show();
        window_ = main_->NewPuzzleFromTemplate("Default", 5, 5);
        ASSERT_NE(window_, nullptr);
        main_->ShowPuzzleWindow(window_);
    }

    std::string file() const { return home_.Path("settings.qvn").string(); }
    TGrid &grid() { return window_->Grid(); }
    QAction *action(const char *name) { return main_->findChild<QAction *>(name); }

    /// Saves the puzzle, closes its window and opens the file again.
    TGrid &saveAndReopen()
    {
        ScriptedMessageBoxes boxes;
        EXPECT_TRUE(main_->SaveWindow(*window_, false));
        EXPECT_TRUE(window_->close());
        window_ = main_->OpenWithTemplate(file(), "", {});
        EXPECT_NE(window_, nullptr);
        return grid();
    }

    std::unique_ptr<TMain> main_;
    TCWWin *window_ = nullptr;
};

/// One set of values typed into "Clue properties" and what OK makes of them.
struct ClueCheckCase
{
    const char *locale;
    const char *numberGap;
    const char *acrossLetter;
    const char *downLetter;
    int width;
    int gutter;
    const char *caption; // of the refusal; null when the values are taken
    int32_t gap;         // thousandths of a centimetre, when taken
};

// OK takes spacings up to exactly 2 cm in the local notation, two different single letters
// (case counts) and clue columns that leave room for the answers; anything else is refused
// with its message, and the dialog stays open with every value as typed.
TEST_F(PuzzleSettingsTest, CluePropertiesRefuseWrongValuesAndKeepThem)
{
    const ClueCheckCase cases[] = {
        {"en_GB", "2", "a", "d", 50, 5, nullptr, 2000},
        {"en_GB", "0.25", "a", "A", 80, 15, nullptr, 250},
        {"de_DE", "1,5", "a", "d", 50, 5, nullptr, 1500},
        {"en_GB", "2.0006", "a", "d", 50, 5, "Number error", 0},
        {"en_GB", "-0.1", "a", "d", 50, 5, "Number error", 0},
        {"en_GB", "wide", "a", "d", 50, 5, "Number error", 0},
        {"de_DE", "1.5", "a", "d", 50, 5, "Number error", 0},
        {"en_GB", "1", "x", "x", 50, 5, "Clue Properties", 0},
        {"en_GB", "1", "", "d", 50, 5, "Clue Properties", 0},
        {"en_GB", "1", "a", "d", 80, 16, "Clue Properties", 0},
    };
    const QLocale original;
    for (const ClueCheckCase &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.numberGap + " " + c.acrossLetter + "/" +
                     c.downLetter + " " + std::to_string(c.width + c.gutter));
        QLocale::setDefault(QLocale(c.locale));
        TCluePropDi dialog(main_.get(), grid());
        dialog.Load(LoadClueFormat(grid(), main_->Settings));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        retype(dialog, "NumSpace", c.numberGap);
        retype(dialog, "AcrossLetter", c.acrossLetter);
        retype(dialog, "DownLetter", c.downLetter);
        child<QSpinBox>(dialog, "ClueWidth").setValue(c.width);
        child<QSpinBox>(dialog, "ClueGutter").setValue(c.gutter);
        ScriptedMessageBoxes boxes;
        pressOk(dialog);
        if (c.caption) {
            ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
            EXPECT_EQ(boxes.ShownBoxes()[0].caption, c.caption);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(child<QLineEdit>(dialog, "NumSpace").text(), c.numberGap);
            EXPECT_EQ(child<QLineEdit>(dialog, "AcrossLetter").text(), c.acrossLetter);
        } else {
            EXPECT_TRUE(boxes.ShownBoxes().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.Choice().NumberGap, c.gap);
        }
    }
    QLocale::setDefault(original);
}

// Clue > Clue properties: what OK takes is the puzzle's in its file; a new alphabet brings a
// new code; the printout values saved as default are what a new start reads.
TEST_F(PuzzleSettingsTest, CluePropertiesGoIntoThePuzzleFile)
{
    const std::string codeBefore = grid().Code.CodeOrder;
    app_test::OnModalDialog<TCluePropDi>([&](TCluePropDi &dialog) {
        clickOn(dialog, "HideNum");
        EXPECT_FALSE(child<QCheckBox>(dialog, "BoldNums").isEnabled());
        clickOn(dialog, "HideNum");
        EXPECT_TRUE(child<QCheckBox>(dialog, "BoldNums").isEnabled());
        clickOn(dialog, "RightAlign");
        EXPECT_TRUE(child<QCheckBox>(dialog, "AlignLeft").isChecked());
        retype(dialog, "NumSpace", "0.5");
        retype(dialog, "ClueSpace", "1");
        retype(dialog, "AcrossHead", "Horizontal");
        clickOn(dialog, "HeadItalic");
        clickOn(dialog, "OrderFirstLetter");
        if (!child<QCheckBox>(dialog, "SolLengths").isChecked())
            clickOn(dialog, "SolLengths");
        EXPECT_TRUE(child<QCheckBox>(dialog, "OnlyCompound").isEnabled());
        if (!child<QCheckBox>(dialog, "OnlyCompound").isChecked())
            clickOn(dialog, "OnlyCompound");
        retype(dialog, "AcrossLetter", "h");
        retype(dialog, "DownLetter", "v");
        retype(dialog, "LinkText", "see %s");
        retype(dialog, "AlphabetEdit", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0");
        clickOn(dialog, "OneLetterWords");
        child<QSpinBox>(dialog, "ClueWidth").setValue(60);
        clickOn(dialog, "SaveDefault");
        pressOk(dialog);
    });
    action("ClueFontMenu")->trigger();
    EXPECT_TRUE(grid().Modified());
    EXPECT_NE(grid().Code.CodeOrder, codeBefore);
    EXPECT_EQ(grid().Code.CodeOrder.size(), 27u);
    EXPECT_EQ(grid().Words.MinWordLength, 1);

    const TGrid &read = saveAndReopen();
    const TCluePropRec &props = read.ClueSettings.ClueProps;
    EXPECT_EQ(props.NumberGap, 500);
    EXPECT_EQ(props.ClueGap, 1000);
    EXPECT_EQ(props.NumberAlign, 1);
    EXPECT_EQ(props.AcrossHeading, "Horizontal");
    EXPECT_EQ(props.HeadingStyle & 2, 2);
    EXPECT_EQ(props.ClueOrder, coAlphabetical);
    EXPECT_EQ(props.ShowLengths, 2);
    EXPECT_EQ(props.AcrossLetter, 'h');
    EXPECT_EQ(props.DownLetter, 'v');
    EXPECT_EQ(props.LinkText, "see %s");
    EXPECT_EQ(read.Alphabet, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0");
    EXPECT_EQ(read.Words.MinWordLength, 1);
    EXPECT_EQ(makeMain()->Settings.ClueWidth, 60);
}

// The font chosen in the dialog is the clue font at once, within 4 to 36 points, and the
// puzzle has changed even when the dialog is then cancelled.
TEST_F(PuzzleSettingsTest, ClueFontStaysAfterCancelAndMarksThePuzzle)
{
    ASSERT_FALSE(grid().Modified());
    app_test::OnModalDialog<TCluePropDi>([&](TCluePropDi &dialog) {
        app_test::OnModalDialog<QFontDialog>([&](QFontDialog &fonts) {
            QFont font = fonts.currentFont();
            font.setPointSize(48);
            font.setItalic(true);
            fonts.setCurrentFont(font);
            fonts.accept();
        });
        clickOn(dialog, "FontBut");
        EXPECT_TRUE(child<QLineEdit>(dialog, "AcrossHead").font().italic());
        dialog.reject();
    });
    action("ClueFontMenu")->trigger();
    EXPECT_EQ(grid().ClueSettings.ClueFont.Size(), 36);
    EXPECT_NE(grid().ClueSettings.ClueFont.Style & fsItalic, 0);
    EXPECT_TRUE(grid().Modified());
}

// Grid > Properties: the double-click rule keeps one action allowed, the arrow sizes follow
// "Custom arrows", and OK gives the grid every value while its letters and blocks stay, in the
// window and in the file; the letters typed before can still be undone.
TEST_F(PuzzleSettingsTest, GridPropertiesChangeTheGridAndKeepItsLetters)
{
    {
        const TUndoGroup command(grid().History());
        grid().MakeBlock(*grid().SquareAt(5, 5));
    }
    TGridWidget *control = window_->GridControl();
    control->setFocus();
    QTest::keyClicks(control, "QZ");
    ASSERT_EQ(grid().GetSquare(2, 1).Letter, 'Z');
    grid().Numbering.NumbersWhileEditing = true;
    const int shownWidth = window_->GridPixelSize().width();
    app_test::OnModalDialog<TGridPropDialog>([&](TGridPropDialog &dialog) {
        EXPECT_FALSE(child<QRadioButton>(dialog, "ColRoman").isHidden()) << "5 columns";
        clickOn(dialog, "NoBlocksBox");
        EXPECT_FALSE(child<QWidget>(dialog, "DefBlockType").isEnabled());
        clickOn(dialog, "NoBarsBox");
        EXPECT_TRUE(child<QCheckBox>(dialog, "NoBlocksBox").isChecked()) << "one stays allowed";
        EXPECT_FALSE(child<QSpinBox>(dialog, "BarWidthSpin").isEnabled());
        clickOn(dialog, "ThickBorderCheck");
        EXPECT_TRUE(child<QSpinBox>(dialog, "BarWidthSpin").isEnabled());
        clickOn(dialog, "DefBlockClue");
        clickOn(dialog, "NumNone");
        child<QSpinBox>(dialog, "LetterSizeSpin").setValue(60);
        child<QSpinBox>(dialog, "ZoomBox").setValue(150);
        retype(dialog, "PuzSizeBox", "0850");
        child<QTabWidget>(dialog, "PageControl").setCurrentIndex(3);
        EXPECT_FALSE(child<QSpinBox>(dialog, "HeadLenSp").isEnabled());
        clickOn(dialog, "CustomArrows");
        ASSERT_TRUE(child<QSpinBox>(dialog, "HeadLenSp").isEnabled());
        child<QSpinBox>(dialog, "HeadLenSp").setValue(20);
        pressOk(dialog);
    });
    action("Properties1")->trigger();
    EXPECT_TRUE(grid().Modified());
    EXPECT_EQ(grid().Cursor, (TPoint{1, 1}));
    EXPECT_FALSE(grid().Numbering.NumbersWhileEditing) << "no numbers, so letters need not shrink";
    EXPECT_GT(window_->GridPixelSize().width(), shownWidth) << "larger squares, zoomed in";
    EXPECT_EQ(grid().GetSquare(1, 1).Letter, 'Q');
    EXPECT_EQ(grid().GetSquare(2, 1).Letter, 'Z');
    grid().Undo();
    EXPECT_EQ(grid().GetSquare(1, 1).Letter, UnfilledLetterCode) << "the letters typed last";
    EXPECT_EQ(grid().GetSquare(2, 1).Letter, UnfilledLetterCode);
    EXPECT_EQ(grid().GetSquare(5, 5).SquareType, stBlock);

    const TGrid &read = saveAndReopen();
    EXPECT_EQ(read.GetSquare(5, 5).SquareType, stBlock);
    EXPECT_TRUE(read.Layout.NoDoubleClickBars);
    EXPECT_FALSE(read.Layout.NoDoubleClickBlocks);
    EXPECT_TRUE(read.Layout.ThickBorder);
    EXPECT_TRUE(read.ClueBlockDefault());
    EXPECT_EQ(read.Numbering.Scheme, nsNone);
    EXPECT_EQ(read.Layout.LetterSizePct, 60);
    EXPECT_EQ(read.Layout.Zoom, 150);
    EXPECT_EQ(read.Layout.PuzzleSquareSize, 850);
    EXPECT_TRUE(read.Arrows.CustomArrows);
    EXPECT_EQ(read.Arrows.ArrowHeadLength, 20);
}

// A square size of nothing is refused with its message; the dialog stays open with the value
// typed, and Cancel leaves the puzzle as it was.
TEST_F(PuzzleSettingsTest, GridPropertiesRefuseASquareOfNoSize)
{
    const int before = grid().Layout.PuzzleSquareSize;
    app_test::OnModalDialog<TGridPropDialog>([&](TGridPropDialog &dialog) {
        child<QTabWidget>(dialog, "PageControl").setCurrentIndex(1);
        retype(dialog, "SolSizeBox", "0000");
        ScriptedMessageBoxes boxes;
        pressOk(dialog);
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Grid Properties");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(child<QLineEdit>(dialog, "SolSizeBox").text(), "00.00 mm");
        dialog.reject();
    });
    action("Properties1")->trigger();
    EXPECT_FALSE(grid().Modified());
    EXPECT_EQ(grid().Layout.PuzzleSquareSize, before);
}

// The export dialog's two buttons open the grid and clue properties of its puzzle.
TEST_F(PuzzleSettingsTest, TheExportDialogOpensGridAndClueProperties)
{
    bool gridShown = false;
    bool cluesShown = false;
    app_test::OnModalDialog<TExportDi>([&](TExportDi &exporter) {
        app_test::OnModalDialog<TGridPropDialog>([&](TGridPropDialog &dialog) {
            gridShown = true;
            dialog.reject();
        });
        clickOn(exporter, "GridProp");
        app_test::OnModalDialog<TCluePropDi>([&](TCluePropDi &dialog) {
            cluesShown = true;
            dialog.reject();
        });
        clickOn(exporter, "Button13");
        exporter.reject();
    });
    action("Export1")->trigger();
    EXPECT_TRUE(gridShown);
    EXPECT_TRUE(cluesShown);
}

// Grid > View: in the puzzle and solution views the grid refuses editing with its message;
// numbers show in the puzzle view, and while editing only unless hidden, never without
// numbering; the edit view takes typing again.
TEST_F(PuzzleSettingsTest, ViewsRefuseEditingAndShowNumbersAsAsked)
{
    TGridWidget *control = window_->GridControl();
    control->setFocus();
    QTest::keyClicks(control, "Q");
    ASSERT_EQ(grid().GetSquare(1, 1).Letter, 'Q');
    action("Puzzleview1")->trigger();
    EXPECT_TRUE(grid().PuzzleView);
    EXPECT_TRUE(grid().Numbering.NumbersWhileEditing);
    {
        ScriptedMessageBoxes boxes;
        QTest::keyClicks(control, "K");
        action("UndoBut")->trigger();
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Puzzle edit");
        EXPECT_EQ(boxes.ShownBoxes()[0].text,
                  "You can't edit the grid in puzzle or solution view.\rClick Edit on the "
                  "toolbar to change back to editing mode.");
        EXPECT_EQ(boxes.ShownBoxes()[0].owner, static_cast<QWidget *>(window_));
    }
    EXPECT_EQ(grid().GetSquare(1, 1).Letter, 'Q') << "neither typed over nor undone";
    EXPECT_EQ(grid().GetSquare(2, 1).Letter, UnfilledLetterCode);
    action("SolutionView1")->trigger();
    EXPECT_TRUE(grid().SolutionView);
    EXPECT_FALSE(grid().PuzzleView);

    action("EditView0")->trigger();
    const bool numbersWhileEditing = main_->Settings.EditWithNums;
    EXPECT_EQ(grid().Numbering.NumbersWhileEditing, numbersWhileEditing);
    action("HideEditNumbersMen")->trigger();
    EXPECT_EQ(main_->Settings.EditWithNums, !numbersWhileEditing);
    EXPECT_EQ(grid().Numbering.NumbersWhileEditing, !numbersWhileEditing);
    if (!grid().Numbering.NumbersWhileEditing)
        action("HideEditNumbersMen")->trigger();
    grid().Numbering.Scheme = nsNone;
    action("Puzzleview1")->trigger();
    EXPECT_FALSE(grid().Numbering.NumbersWhileEditing) << "no numbers to show";
    action("EditView0")->trigger();
    {
        ScriptedMessageBoxes boxes;
        QTest::keyClicks(control, "K");
        EXPECT_TRUE(boxes.ShownBoxes().empty());
    }
    EXPECT_EQ(grid().GetSquare(2, 1).Letter, 'K');
}

} // namespace
