// The page-header editor, offscreen: codes inserted, sets A and B kept apart or together, and
// the default headers written to and read from the settings file.
#include "common/RtfReader.h"
#include "common/RtfWriter.h"
#include "common/ui/MyRichEdit.h"
#include "output/ui/MainHeaderDi.h"
#include "tests/output/OutputFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {

// Checks how page headers travel between a grid, the editor dialog and a settings file of
// defaults. LoadHeaders fills the editors from the grid, tests type into them, and the buttons
// write to the grid or the file. A grid holds no headers, and then shows the defaults, or three
// for one set, or six for sets A and B, each in the order left, right, main. The helper here turns
// stored RTF into text that can be compared.
std::string plain(const std::string &rtf)
{
    std::u16string text = RichTextToPlainText(ReadRtf(rtf));
    // Drops the line ends that close the last paragraph, so texts compare without them.
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r'))
        text.pop_back();
    // Cuts each UTF-16 unit down to one char, which is right only for ASCII text such as these
    // tests use.
    return std::string(text.begin(), text.end());
}

class HeaderEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs an application object before the first widget is created.
        QtTestApplication();
        settingsFile = dir.path().toStdString() + "/settings.bin";
    }

    TMyRichEdit *editor(TMainHeaderDi &dialog, const char *name)
    {
        return dialog.findChild<TMyRichEdit *>(name);
    }

    // A new folder for each test, so no defaults exist until the test saves some.
    QTemporaryDir dir;
    std::string settingsFile;
};

TEST_F(HeaderEditor, CodesGoIntoTheHeaderAndOkStoresOneSet)
{
    PuzzleFixture f("test.jpz");
    TMainHeaderDi dialog(nullptr, settingsFile);
    dialog.LoadHeaders(*f.Grid, 0);
    dialog.show();
    TMyRichEdit *main = editor(dialog, "MainHeader");
    // The code action names no editor, so the focus has to be in the one that should receive the
    // code.
    main->setFocus();
    main->insertPlainText("Title: ");
    dialog.findChild<QAction *>("CodeT")->trigger();
    dialog.findChild<QPushButton *>("OKBtn")->click();
    ASSERT_EQ(f.Grid->PageHeaders.size(), 3u);
    // Index 2 is the main header. The action typed %T after the text already there.
    EXPECT_EQ(plain(f.Grid->PageHeaders[2]), "Title: %T");
    // An untouched editor is stored as an empty string, not as an RTF document without text.
    EXPECT_TRUE(f.Grid->PageHeaders[0].empty());
    EXPECT_TRUE(f.Grid->Modified());
}

TEST_F(HeaderEditor, SetsApartKeepSetAFirst)
{
    PuzzleFixture f("test.jpz");
    f.Grid->PageHeaders = {"{\\rtf1 A left}", "{\\rtf1 A right}", "{\\rtf1 A main}"};
    TMainHeaderDi dialog(nullptr, settingsFile);
    dialog.LoadHeaders(*f.Grid, 0);
    dialog.show();
    // Three stored headers mean one set for both, so the box starts checked.
    EXPECT_TRUE(dialog.findChild<QCheckBox *>("BothSame")->isChecked());
    dialog.findChild<QCheckBox *>("BothSame")->click();
    // Tab 1 shows set B; what is typed next must leave set A as it was.
    dialog.findChild<QTabBar *>("HeaderTabs")->setCurrentIndex(1);
    editor(dialog, "TopLeft")->setPlainText("B left");
    dialog.findChild<QPushButton *>("OKBtn")->click();
    ASSERT_EQ(f.Grid->PageHeaders.size(), 6u);
    EXPECT_EQ(plain(f.Grid->PageHeaders[0]), "A left");
    EXPECT_EQ(plain(f.Grid->PageHeaders[3]), "B left");
    // Only the left header of B was edited. Its main header, at 3 + 2, still has the text of A, so
    // B starts as a copy when the sets are separated.
    EXPECT_EQ(plain(f.Grid->PageHeaders[5]), "A main");
}

TEST_F(HeaderEditor, DefaultsSavedAndSetAndCancelReloads)
{
    PuzzleFixture f("test.jpz");
    {
        TMainHeaderDi dialog(nullptr, settingsFile);
        dialog.LoadHeaders(*f.Grid, 0);
        dialog.show();
        editor(dialog, "TopRight")->setPlainText("Default right");
        // Writes the headers to the settings file, which is read back directly below.
        dialog.findChild<QPushButton *>("SaveDefaultBtn")->click();
    }
    const auto saved = ReadHeaderFile(settingsFile);
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(plain(saved[1]), "Default right");

    // Headers of its own must win over the defaults just saved.
    f.Grid->PageHeaders = {"{\\rtf1 own}", "", ""};
    TMainHeaderDi dialog(nullptr, settingsFile);
    dialog.LoadHeaders(*f.Grid, 0);
    dialog.show();
    editor(dialog, "TopLeft")->setPlainText("edited, then cancelled");
    dialog.findChild<QPushButton *>("CancelBtn")->click();
    // The same dialog object is used again, so loading has to replace the cancelled text still in
    // its editor.
    dialog.LoadHeaders(*f.Grid, 0);
    EXPECT_EQ(editor(dialog, "TopLeft")->toPlainText().toStdString(), "own");
    dialog.show();
    dialog.findChild<QPushButton *>("SetDefaultBtn")->click();
    // The default is stored as an empty list, not as a copy, so the next load takes the headers
    // from the settings file.
    EXPECT_TRUE(f.Grid->PageHeaders.empty());
    dialog.LoadHeaders(*f.Grid, 0);
    EXPECT_EQ(editor(dialog, "TopRight")->toPlainText().toStdString(), "Default right");
}

} // namespace
