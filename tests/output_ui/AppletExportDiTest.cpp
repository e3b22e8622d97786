// The interactive-puzzle dialog offscreen: its control rules, templates with and without their
// own settings files, and the upload to a web server on the loopback address, whose reply may
// open only the service's own pages.
#include "output/ui/AppletExportDi.h"

#include "common/HintMask.h"
#include "common/OSProcs.h"
#include "model/ZipArchive.h"
#include "platform/RegHive.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/output/LoopbackServer.h"
#include "tests/output/OutputFixture.h"
#include "tests/platform_qt/NamedChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Drives the interactive-puzzle dialog through its named controls and checks what comes out:
// corrected control values, template and settings files on disk, and the web request with the
// address opened afterwards. SetUp gives each test its own registry folder and two templates,
// Default and Plain, and points the shared context at them. Every dialog is built from that
// context, so a test that needs another service address sets it before building the dialog.
class AppletDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is built.
        QtTestApplication();
        // One-time hints are modal boxes; none is shown to a test.
        ShownHintsMask = -1;
        SetRegistryFolder(HKEY_CURRENT_USER, registryDir.path().toStdString());
        folder = dir.path().toStdString();
        std::filesystem::create_directories(folder + "/templates/Java");
        for (const char *name : {"Default", "Plain"})
            WriteWholeFile(folder + "/templates/Java/" + name + ".html",
                           "<html><QVJAVAAPP></applet></html>");
        // This is the parent of the Java folder; the dialog's templates and their .set files live
        // one level down.
        context.TemplateDir = folder + "/templates";
        // The context holds a pointer, so the proxy settings are a fixture member that outlives
        // the dialogs built in a test.
        context.Proxy = &proxy;
    }

    QCheckBox &box(QWidget &dialog, const char *name)
    {
        return *NamedChild<QCheckBox>(dialog, name);
    }

    QTemporaryDir registryDir, dir;
    std::string folder;
    TProxySettings proxy;
    TWebDialogContext context;
};

// A size that is too small is not simply raised to the lowest one allowed: in the grid that starts
// with *, 45 stands but 30 becomes 50. Without that square 14 stands, while the 9 x 9 sudoku turns
// 16 into 25.
TEST_F(AppletDialog, SquareSizesAndSolutionRules)
{
    struct Case
    {
        std::vector<std::string> rows;
        TPuzzleKind kind;
        int size, expected;
    } cases[] = {
        {std::vector<std::string>(9, std::string(9, 'A')), pkSudoku, 16, 25},
        {{"*AAA", "AAAA", "AAAA"}, pkCrossword, 45, 45},
        {{"*AAA", "AAAA", "AAAA"}, pkCrossword, 30, 50},
        {{"AAA", "AAA", "AAA"}, pkCrossword, 14, 14},
    };
    for (const Case &c : cases) {
        PuzzleFixture puzzle(c.rows, TextRows{});
        puzzle.Grid->Kind = c.kind;
        TAppletExportDi dialog(nullptr, context);
        dialog.InitAppletExport(*puzzle.Grid, false);
        NamedChild<QSpinBox>(dialog, "JSqSize")->setValue(c.size);
        dialog.UpdateAppletOptionStates();
        EXPECT_EQ(NamedChild<QSpinBox>(dialog, "JSqSize")->value(), c.expected) << c.size;
    }
    PuzzleFixture puzzle("test.jpz");
    TAppletExportDi dialog(nullptr, context);
    dialog.InitAppletExport(*puzzle.Grid, false);
    // The two boxes are tied in both directions: ticking JCheck ticks JIncSol, and clearing
    // JIncSol clears JCheck. click() is used because setChecked() would not emit the clicked
    // signal a user's press gives.
    box(dialog, "JCheck").click();
    EXPECT_TRUE(box(dialog, "JIncSol").isChecked());
    box(dialog, "JIncSol").click();
    EXPECT_FALSE(box(dialog, "JCheck").isChecked());
    EXPECT_FALSE(box(dialog, "JIncSol").isChecked());
}

TEST_F(AppletDialog, TemplatesWithTheirOwnSettingsAndWithout)
{
    PuzzleFixture puzzle("test.jpz");
    TAppletExportDi dialog(nullptr, context);
    dialog.InitAppletExport(*puzzle.Grid, false);
    QComboBox &templates = *NamedChild<QComboBox>(dialog, "TemplateCombo");
    EXPECT_EQ(templates.currentText(), "Default");
    // Taken while Default is selected, before any control is changed, as the measure for later
    // resets.
    const TJavaAppProps defaults = dialog.AppProps();
    templates.setCurrentText("Plain");
    box(dialog, "JTimer").setChecked(true);
    NamedChild<QSpinBox>(dialog, "JSqSize")->setValue(33);
    ScriptedMessageBoxes boxes;
    // Saves for the template now selected, so Plain must be chosen before the controls are changed
    // and saved.
    dialog.SaveOptionsInTemplate();
    EXPECT_TRUE(std::filesystem::exists(folder + "/templates/Java/Plain.set"));
    // Default has no settings file, so selecting it must bring back the defaults and not carry
    // over Plain's 33.
    templates.setCurrentText("Default");
    EXPECT_EQ(NamedChild<QSpinBox>(dialog, "JSqSize")->value(), defaults.SquareSize);
    EXPECT_FALSE(box(dialog, "JTimer").isChecked());
    templates.setCurrentText("Plain");
    EXPECT_EQ(NamedChild<QSpinBox>(dialog, "JSqSize")->value(), 33);
    EXPECT_TRUE(box(dialog, "JTimer").isChecked());

    // A copy's name becomes a file name in the template folder, so it must be a plain name.
    for (const std::string bad : {"../escape", "a/b", ""}) {
        dialog.CopyTemplate(bad);
        EXPECT_EQ(templates.count(), 2) << bad;
    }
    // Where "../escape" would land if it were joined to the Java folder unchecked.
    EXPECT_FALSE(std::filesystem::exists(folder + "/templates/escape.html"));
    dialog.CopyTemplate("Copy of Plain");
    EXPECT_EQ(templates.currentText(), "Copy of Plain");
    EXPECT_TRUE(std::filesystem::exists(folder + "/templates/Java/Copy of Plain.html"));
    // Its settings file is not copied, so the defaults come back.
    EXPECT_EQ(NamedChild<QSpinBox>(dialog, "JSqSize")->value(), defaults.SquareSize);
}

TEST_F(AppletDialog, UploadsThePuzzleAndOpensOnlyTheServicesPages)
{
    LoopbackServer server(folder);
    context.Export.ServiceAddress = server.Base();
    PuzzleFixture puzzle("test.jpz");
    // The upload's name comes from this path: folder and extension go and the space becomes an
    // underscore, giving Weekly_Puzzle.
    puzzle.Grid->FileName = "/somewhere/Weekly Puzzle.qvp";
    std::vector<std::string> opened;
    // Addresses are recorded in the list instead of reaching a browser; the call hands back the
    // opener it replaces.
    const UrlOpener previous =
        SetUrlOpener([&opened](const std::string &address) { opened.push_back(address); });
    // The address may follow another line and its key may be in either case, but it is opened only
    // under the service's own base. Otherwise nothing opens and the whole reply is shown in a box.
    struct Case
    {
        std::string reply;
        std::string opened;
        std::string box;
    } cases[] = {
        {"ok\r\nURL=" + server.Base() + "/p/1", server.Base() + "/p/1", ""},
        {"url=" + server.Base() + "/p/2", server.Base() + "/p/2", ""},
        {"url=https://elsewhere.example/p", "", "url=https://elsewhere.example/p"},
        {"Puzzle rejected: too large", "", "Puzzle rejected: too large"},
    };
    // One server collects the requests of all the cases, so the index runs on across them, one
    // upload per case.
    int requests = 0;
    for (const Case &c : cases) {
        server.SetReply(c.reply);
        opened.clear();
        ScriptedMessageBoxes boxes;
        TAppletExportDi dialog(nullptr, context);
        dialog.InitAppletExport(*puzzle.Grid, true);
        dialog.UploadPuzzle();
        EXPECT_EQ(opened, c.opened.empty() ? std::vector<std::string>{}
                                           : std::vector<std::string>{c.opened})
            << c.reply;
        const auto shown = boxes.ShownBoxes();
        EXPECT_EQ(shown.empty() ? "" : shown[0].text, c.box) << c.reply;
        const std::string request = server.Request(requests++);
        EXPECT_NE(request.find("POST /scripts/new_puzzle.php5"), std::string::npos);
        EXPECT_NE(request.find("name=\"filename\"\r\n\r\nWeekly_Puzzle\r\n"), std::string::npos)
            << request;
        EXPECT_NE(request.find("name=\"sub_type\"\r\n\r\nNone\r\n"), std::string::npos);
        // These four bytes open the first entry of a zip file, so they mark where the archive
        // starts inside the form data.
        const size_t zip = request.find("PK\x03\x04");
        ASSERT_NE(zip, std::string::npos);
        const std::string xml = ReadFirstZipEntry(request.substr(zip));
        EXPECT_NE(xml.find("<applet-settings"), std::string::npos);
        // The document is in the namespace of the service it goes to.
        EXPECT_NE(xml.find("<quorvane-applet xmlns=\"" + server.Base() + "/xml/quorvane-applet\""),
                  std::string::npos);
        EXPECT_NE(xml.find("friendly-submit=\"true\""), std::string::npos);
    }
    // A server that fails: the user is told to try again.
    context.Export.ServiceAddress = server.Base() + "/status/500#";
    ScriptedMessageBoxes boxes;
    TAppletExportDi dialog(nullptr, context);
    dialog.InitAppletExport(*puzzle.Grid, true);
    // The # at the end of the address makes whatever path is appended a fragment, which is not
    // sent, so the server is asked for /status/500.
    dialog.UploadPuzzle();
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text,
              "Could not connect to website. Make sure you are online and try again.");
    // The list was last cleared for the rejected reply, which opened nothing, so an entry here
    // could only come from the failed upload.
    EXPECT_TRUE(opened.empty());
    SetUrlOpener(previous);
}

} // namespace
