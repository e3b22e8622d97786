// The web page dialogs offscreen: the static page dialog's saved options and box rules, the HTML
// options, and a page exported through the dialog into a temporary folder.
#include "common/OSProcs.h"
#include "common/StrConst.h"
#include "output/ui/ExportWebStaticDi.h"
#include "output/ui/HTMLOptDi.h"
#include "output/ui/UploadDi.h"
#include "output/ui/WebExportUi.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/output/OutputFixture.h"
#include "tests/platform_qt/NamedChild.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Runs the web page dialogs against a temporary registry folder and a template folder holding two
// small templates. Saved options go in through TRegistry under ProductKey() before a dialog is set
// up, and come back out through its widgets, its option structures and the registry again. Message
// boxes are answered from a script, and the result dialog that an export opens is closed by a
// timer. The final test does without the fixture and checks how the export host turns questions
// and warnings into message boxes.
class WebDialogs : public testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApplication();
        SetRegistryFolder(HKEY_CURRENT_USER, registryDir.path().toStdString());
        folder = dir.path().toStdString();
        std::filesystem::create_directories(folder + "/templates/HTML");
        // Only this template has puzzle tags, so the export test picks it to get a grid image;
        // Default would give a page with just a title.
        WriteWholeFile(folder + "/templates/HTML/Plain.html",
                       "<html><body><QVPUZZLE><QVGRIDCLUECOLUMNS></body></html>");
        WriteWholeFile(folder + "/templates/HTML/Default.html", "<html><QVTITLE></html>");
        context.TemplateDir = folder + "/templates";
        // The context keeps the address, so the string has to live as long as the dialogs that use
        // it.
        context.HtmlExt = &htmlExt;
    }

    // Creates the key when it is not there yet. A failed ASSERT leaves only this helper, not the
    // test that called it.
    void writeInteger(const char *name, int value)
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(ProductKey(), true));
        reg.WriteInteger(name, value);
    }

    bool checked(QWidget &dialog, const char *name)
    {
        return NamedChild<QCheckBox>(dialog, name)->isChecked();
    }

    QTemporaryDir registryDir, dir;
    std::string folder, htmlExt = ".html";
    TWebDialogContext context;
};

TEST_F(WebDialogs, StaticPageOptionsComeFromTheSavedBits)
{
    PuzzleFixture puzzle("test.jpz");
    struct Case
    {
        // In these words 0x20 is ColumnsBox, 0x100 is OnePara and the two bits 0xC00 are Links, so
        // 0xC00 >> 10 gives the 3 expected in the second case. 0x0A covers PuzzleBox and
        // SolutionBox, and 0x14 covers CluesBox and NumberedBox.
        int bits;
        std::vector<std::string> checkedBoxes;
        THtmlOptions html;
    } cases[] = {
        {0x2A, {"PuzzleBox", "SolutionBox", "ColumnsBox"}, {0, 0, 0, 0, 0}},
        {0x14 | 0x40 | 0x80 | 0x200 | 0xC00, {"CluesBox", "NumberedBox"}, {0, 1, 1, 1, 3}},
        // One paragraph leaves no room for columns.
        {0x20 | 0x100, {}, {1, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        writeInteger("Web page export", c.bits);
        TExportWebStaticDi dialog(nullptr, context);
        dialog.InitStaticWebExport(*puzzle.Grid);
        for (const char *name :
             {"PuzzleBox", "CluesBox", "SolutionBox", "NumberedBox", "ColumnsBox"}) {
            // A box missing from the list has to be unticked, so every case checks all five names.
            const bool expected = std::find(c.checkedBoxes.begin(), c.checkedBoxes.end(), name) !=
                                  c.checkedBoxes.end();
            EXPECT_EQ(checked(dialog, name), expected) << c.bits << " " << name;
        }
        const THtmlOptions html = dialog.PageOptions().Html;
        // Comparing the fields as one list of numbers makes a failure print all five together.
        EXPECT_EQ(std::vector<int>(
                      {html.OnePara, html.FontInfo, html.SmallSpace, html.MonoGifs, html.Links}),
                  std::vector<int>({c.html.OnePara, c.html.FontInfo, c.html.SmallSpace,
                                    c.html.MonoGifs, c.html.Links}))
            << c.bits;
        // What is read is written back the same.
        dialog.SaveOptions();
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(ProductKey()));
        // With 0x100 set the columns bit is dropped: 0x120 is written back as 0x100. Without it
        // the mask is ~0 and the bits return unchanged, as 0x2A does.
        EXPECT_EQ(reg.ReadInteger("Web page export"), c.bits & ~(c.bits & 0x100 ? 0x20 : 0));
    }
}

TEST_F(WebDialogs, StaticPageBoxRulesAndTheExport)
{
    PuzzleFixture puzzle("test.jpz");
    TExportWebStaticDi dialog(nullptr, context);
    dialog.InitStaticWebExport(*puzzle.Grid);
    const QComboBox *templates = NamedChild<QComboBox>(dialog, "TemplateCombo");
    EXPECT_EQ(templates->currentText(), "Default");
    EXPECT_EQ(templates->count(), 2);
    // Without saved options: the style sheet and small spaces, and the column layout.
    EXPECT_EQ(dialog.PageOptions().Html.FontInfo, 1);
    EXPECT_TRUE(checked(dialog, "ColumnsBox"));
    // The clicks build on each other, so their order matters. This one takes the tick off
    // ColumnsBox and disables ColumnCount; the later click on ColumnsBox enables the count again
    // and leaves PuzzleBox without a tick. NumberedBox does the same to SolutionBox.
    NamedChild<QCheckBox>(dialog, "PuzzleBox")->click();
    EXPECT_FALSE(checked(dialog, "ColumnsBox"));
    EXPECT_FALSE(NamedChild<QSpinBox>(dialog, "ColumnCount")->isEnabled());
    NamedChild<QCheckBox>(dialog, "SolutionBox")->click();
    NamedChild<QCheckBox>(dialog, "NumberedBox")->click();
    EXPECT_FALSE(checked(dialog, "SolutionBox"));
    NamedChild<QCheckBox>(dialog, "ColumnsBox")->click();
    EXPECT_FALSE(checked(dialog, "PuzzleBox"));
    EXPECT_TRUE(NamedChild<QSpinBox>(dialog, "ColumnCount")->isEnabled());

    NamedChild<QComboBox>(dialog, "TemplateCombo")->setCurrentText("Plain");
    ScriptedMessageBoxes boxes({IDYES});
    // The result dialog is closed as soon as it is up.
    QTimer closer;
    // The result dialog is recognised by its object name alone, and the cast relies on that name
    // belonging to a QDialog.
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->objectName() == "UploadDi" && window->isVisible())
                static_cast<QDialog *>(window)->accept();
    });
    // Has to run before ExportAs, which waits for the result dialog. The timer repeats, so it
    // serves whichever of the two calls opens one.
    closer.start(20);
    dialog.ExportAs(folder + "/out/page.html");
    // The out folder does not exist yet, and ExportAs does not create it, so no page appears until
    // the folder is made and the call repeated.
    EXPECT_FALSE(std::filesystem::exists(folder + "/out/page.html"));
    std::filesystem::create_directories(folder + "/out");
    dialog.ExportAs(folder + "/out/page.html");
    EXPECT_TRUE(std::filesystem::exists(folder + "/out/page_sol.png"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/out/page.png"));
    EXPECT_NE(ReadWholeFile(folder + "/out/page.html").find("<img class=\"GridImg\""),
              std::string::npos);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(ProductKey()));
    // The folder is saved without the file name and without a closing slash.
    EXPECT_EQ(reg.ReadString("Web Folder"), folder + "/out");
}

// The default folder of a first start ends in "/", the file dialog's folder does not: the same
// folder is no reason to ask.
TEST_F(WebDialogs, TheDefaultFolderQuestionComesOnlyForAnotherFolder)
{
    PuzzleFixture puzzle("test.jpz");
    const std::string question = "Save this folder as the default for exporting web pages?";
    const struct Case
    {
        // The first four values all name the out folder once doubled slashes, "." and ".." are
        // resolved; a folder inside it counts as another one. None of these folders is created
        // here, so the comparison cannot depend on their existing.
        std::string kept;
        bool asked;
    } cases[] = {
        {folder + "/out/", false},       {folder + "/out", false},   {folder + "//out/./", false},
        {folder + "/web/../out", false}, {folder + "/other/", true}, {folder + "/out/sub/", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kept);
        {
            // The inner block ends this registry object before ChoosePageFile looks at the saved
            // folder.
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(ProductKey(), true));
            reg.WriteString("Web Folder", c.kept);
        }
        ScriptedMessageBoxes boxes({IDNO});
        // The chosen file comes back even though the question is answered No: the answer concerns
        // the default folder, not the export.
        EXPECT_EQ(ChoosePageFile(nullptr, *puzzle.Grid, &htmlExt, folder + "/out/page.html",
                                 "Web Folder", question),
                  folder + "/out/page.html");
        if (c.asked) {
            ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
            EXPECT_EQ(boxes.ShownBoxes()[0].text, question);
        } else {
            EXPECT_TRUE(boxes.ShownBoxes().empty());
        }
    }
}

// The page the program has just written opens in the browser at once, whatever the address
// question and the "No URLs" option say about other addresses.
TEST_F(WebDialogs, ViewPageOpensTheExportedPageWithoutAsking)
{
    const std::string page = folder + "/out/page.html";
    std::vector<std::string> opened;
    std::vector<std::string> asked;
    // Both hooks are global and are replaced by recorders; the earlier ones are kept so that they
    // can be put back.
    const UrlOpener previousOpener =
        SetUrlOpener([&opened](const std::string &address) { opened.push_back(address); });
    const UrlQuestion previousQuestion = SetUrlQuestion([&asked](const std::string &address) {
        asked.push_back(address);
        // Refusing means that a question asked by mistake would also show as an address missing
        // from opened.
        return false;
    });
    ScriptedMessageBoxes boxes;
    for (const bool noUrls : {false, true}) {
        NoUrls = noUrls;
        TUploadDi result(nullptr, page, false, {"page.html", "page.png"});
        NamedChild<QPushButton>(result, "ViewBtn")->click();
    }
    // Restored before the checks. The two recorders refer to vectors of this test, which are gone
    // once it returns.
    NoUrls = false;
    SetUrlOpener(previousOpener);
    SetUrlQuestion(previousQuestion);
    EXPECT_EQ(opened, (std::vector<std::string>{page, page}));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(boxes.ShownBoxes().empty());
}

TEST_F(WebDialogs, HtmlOptionsAlwaysMarkTheLinksByte)
{
    // The two patterns are opposites, so each field passes through the dialog both set and clear,
    // and neighbouring fields that were swapped would show.
    for (const THtmlOptions options : {THtmlOptions{1, 0, 1, 0, 1}, THtmlOptions{0, 1, 0, 1, 0}}) {
        THTMLOptDi dialog;
        dialog.SetOptions(options);
        const THtmlOptions back = dialog.Options();
        EXPECT_EQ(back.OnePara, options.OnePara);
        EXPECT_EQ(back.FontInfo, options.FontInfo);
        EXPECT_EQ(back.SmallSpace, options.SmallSpace);
        EXPECT_EQ(back.MonoGifs, options.MonoGifs);
        // The dialog keeps the low bit and adds 2, so 1 comes back as 3 and 0 as 2.
        EXPECT_EQ(back.Links, (options.Links & 1) + 2);
    }
}

// The questions and warnings of an export, asked and shown by the window the export belongs to.
TEST(QtWebExportHost, AsksAndWarnsInBoxesOfTheExport)
{
    QtTestApplication();
    QWidget owner;
    TQtWebExportHost host(&owner);
    // Answers are taken in the order of the calls: No and Yes for the two replace questions, Yes
    // for the character set. The warning comes fourth and has no answer of its own.
    ScriptedMessageBoxes boxes({IDNO, IDYES, IDYES});
    EXPECT_FALSE(host.AgreeToReplace("/tmp/page.png"));
    EXPECT_TRUE(host.AgreeToReplace("/tmp/page.png"));
    EXPECT_TRUE(host.AgreeToNativeCharset());
    host.ShowWarning("Lost");
    const std::vector<ScriptedMessageBoxes::Shown> shown = boxes.ShownBoxes();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "A file named /tmp/page.png already exists. Replace it?");
    EXPECT_EQ(shown[0].caption, "Export");
    EXPECT_EQ(shown[0].style, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(shown[0].owner, &owner);
    // The line breaks are single \r characters and part of the expected text, so turning them into
    // \n would fail here.
    EXPECT_EQ(shown[2].text,
              "The default font for your language probably uses a non-West European\r"
              "character set. Would you like the exported crossword to use your\r"
              "native character set? \r\rOtherwise it will use the West European "
              "character set.");
    EXPECT_EQ(shown[2].caption, "Languages");
    EXPECT_EQ(shown[2].style, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(shown[3].text, "Lost");
    EXPECT_EQ(shown[3].caption, "Web Export");
    EXPECT_EQ(shown[3].style, unsigned(MB_OK | MB_ICONINFORMATION | MB_TASKMODAL));
    EXPECT_EQ(shown[3].owner, &owner);
}

} // namespace
