/*
 * Checks that the equivalent letters dialog refuses malformed text and returns the map for valid
 * text. Each test gets a dialog over a new empty list; the accept helper fills the text field and
 * accepts, after which the tests look at the message boxes, the dialog's result and its map.
 */
#include "words/ui/EquivLetDi.h"

#include "platform/ScriptedMessageBoxes.h"
#include "tests/platform_qt/NamedChild.h"
#include "tests/platform_qt/QtTestApplication.h"
#include "words/WordList.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

/// The dialog over a list whose map makes lower case upper case.
class EquivLetDiTest : public testing::Test
{
public:
    void SetUp() override
    {
        QtTestApplication();
        const std::string path = folder_.filePath("Words.lst").toStdString();
        for (int c = 0; c < 256; ++c)
            listMap_[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        CreateEmptyWordList(path, 0, listMap_, "test list");
        list_ = std::make_unique<TWordList>(path);
        dialog_ = std::make_unique<TEquivLetDi>(nullptr, *list_, TFont{});
    }

    void accept(const char *lines)
    {
        NamedChild<QPlainTextEdit>(*dialog_, "MapText")->setPlainText(lines);
        dialog_->accept();
    }

    // Members are destroyed in reverse order: the dialog first, then the list it refers to, and
    // the folder with the file last.
    QTemporaryDir folder_;
    TLetterMap listMap_{};
    std::unique_ptr<TWordList> list_;
    std::unique_ptr<TEquivLetDi> dialog_;
};

TEST_F(EquivLetDiTest, AnInvalidLineIsShownAndKeepsTheDialogOpen)
{
    ScriptedMessageBoxes boxes;
    // The first line is valid, yet the second, with two targets, makes the dialog refuse the whole
    // text.
    accept("abc = X\r\nde = YZ");
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text,
              "Letter map is invalid. Each line must be of the form ABC = D.");
    EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Equivalence");
    EXPECT_EQ(boxes.ShownBoxes()[0].style, MB_OK | MB_ICONERROR);
    EXPECT_EQ(boxes.ShownBoxes()[0].owner, dialog_.get());
    EXPECT_NE(dialog_->result(), QDialog::Accepted);

    accept("abc = X");
    EXPECT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_EQ(dialog_->LetterMap()['b'], 'X');
    // The list's own map takes d to D, so getting d back shows that the new map does not start
    // from the list's.
    EXPECT_EQ(dialog_->LetterMap()['d'], 'd') << "a map starts as the identity";
}

} // namespace
