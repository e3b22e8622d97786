// The hosting account's dialog offscreen: its links, closing the account against a web server
// on the loopback address, clearing the stored details, the note for a desktop without a
// keyring, and the interactive-puzzle dialog's button that opens it.
#include "output/ui/WebAdminDi.h"

#include "common/HintMask.h"
#include "common/ui/UrlLabel.h"
#include "output/ui/AppletExportDi.h"
#include "output/ui/ConnectionDi.h"
#include "output/ui/UploadWaitDi.h"
#include "platform/RegHive.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/output/LoopbackServer.h"
#include "tests/output/OutputFixture.h"
#include "tests/platform_qt/NamedChild.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Drives the account dialog and the two dialogs that share its settings by calling their slots and
// clicking their named widgets. The context holds the addresses of the fixture's proxy, account
// and keeping, so whatever a dialog changes is read back from those fields, and a test can refill
// them between dialogs. Questions are answered by a ScriptedMessageBoxes object, which has to
// exist before the slot that asks is called. Requests go to a loopback server whose replies and
// received requests the test controls.
class WebAdminTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is built, so this comes ahead of
        // everything else.
        QtTestApplication();
        ShownHintsMask = -1;
        SetRegistryFolder(HKEY_CURRENT_USER, registryDir.path().toStdString());
        folder = dir.path().toStdString();
        context.Proxy = &proxy;
        context.Account = &account;
        context.Keeping = &keeping;
    }

    QTemporaryDir registryDir, dir;
    std::string folder;
    TProxySettings proxy;
    // The password holds & and =, both with a meaning inside a query, so a request that failed to
    // encode them would split into other parameters.
    TWebAccount account{"ann", "p&ss=w", "puzzles.example"};
    TPasswordKeeping keeping{true, false};
    TWebDialogContext context;
};

TEST_F(WebAdminTest, LinksLeadToTheAccountsPages)
{
    TWebAdminDi dialog(nullptr, context);
    EXPECT_EQ(dialog.windowTitle(), "Web site admin");
    const auto *home = NamedChild<TUrlLabel>(dialog, "HomeLink");
    const auto *admin = NamedChild<TUrlLabel>(dialog, "AdminLink");
    EXPECT_EQ(home->text(), "https://puzzles.example/ann/");
    EXPECT_EQ(home->URL, "https://puzzles.example/ann/");
    // The text on show stops at the folder, while the URL adds the crypt query, so the two are
    // checked apart.
    EXPECT_EQ(admin->text(), "https://puzzles.example/ann/admin/");
    // The digest as md5sum gives it for "p&ss=w".
    EXPECT_EQ(admin->URL,
              "https://puzzles.example/ann/admin/?crypt=2da26732a04320a4ad4a6951f79be292");

    // A domain or user name that would lead elsewhere gives no link at all.
    for (const TWebAccount &odd :
         {TWebAccount{"ann", "x", "evil.example/x?"}, TWebAccount{"ann", "x", "a@evil.example"},
          TWebAccount{"../ann", "x", "puzzles.example"}, TWebAccount{"", "x", "puzzles.example"}})
        EXPECT_EQ(AccountAdminAddress(odd), "") << odd.Domain << " " << odd.UserName;
}

TEST_F(WebAdminTest, ClosingTheAccountClearsItOnlyWhenTheServiceSaysSo)
{
    LoopbackServer server(folder);
    context.Export.ServiceAddress = server.Base();
    struct Case
    {
        std::string reply;
        // Text of the box after the question: "msg=" is cut off, other text is shown as it came,
        // and an empty reply becomes HttpFailureText.
        std::string box;
        bool cleared;
    } cases[] = {
        {"ok=1", "Account deleted", true},
        {"msg=Wrong password", "Wrong password", false},
        {"something else", "something else", false},
        {"", HttpFailureText, false},
    };
    // Counts across the cases, because the one server numbers its requests from the first case on.
    int requests = 0;
    for (const Case &c : cases) {
        // The "ok=1" case empties the account, so each pass has to fill it again before its dialog
        // is used.
        account = {"ann", "p&ss=w", "puzzles.example"};
        server.SetReply(c.reply);
        // The one scripted answer goes to the question; the box with the outcome follows without
        // one.
        ScriptedMessageBoxes boxes({IDOK});
        TWebAdminDi dialog(nullptr, context);
        dialog.Button1Click();
        const auto shown = boxes.ShownBoxes();
        ASSERT_EQ(shown.size(), 2u) << c.reply;
        EXPECT_EQ(shown[0].text, "Are you sure you want to close the account, deleting all "
                                 "puzzles and submission data?");
        EXPECT_EQ(shown[1].text, c.box);
        EXPECT_EQ(account.UserName.empty(), c.cleared) << c.reply;
        EXPECT_EQ(account.Password.empty(), c.cleared) << c.reply;
        // Rejected is also the result of a QDialog that nobody has finished, so the failing cases
        // show that it was not accepted.
        EXPECT_EQ(dialog.result(), c.cleared ? QDialog::Accepted : QDialog::Rejected);
        // The service's own request: a GET whose query carries the account, encoded.
        const std::string request = server.Request(requests++);
        // rfind with position 0 tests for a prefix, and the newline at its end proves that nothing
        // follows the password in the query.
        EXPECT_EQ(
            request.rfind("GET /scripts/delete_user.php?username=ann&password=p%26ss%3Dw\n", 0), 0u)
            << request;
    }

    // A service that cannot be reached; and a question answered Cancel sends nothing.
    context.Export.ServiceAddress = server.Base() + "/status/500#";
    // The first click uses two answers, for its question and for the failure box; the second gets
    // IDCANCEL and stops there. The # in the address turns the script path added after it into a
    // fragment, which is not sent, so the server sees /status/500.
    ScriptedMessageBoxes boxes({IDOK, IDOK, IDCANCEL});
    TWebAdminDi dialog(nullptr, context);
    dialog.Button1Click();
    dialog.Button1Click();
    ASSERT_EQ(boxes.ShownBoxes().size(), 3u);
    EXPECT_EQ(boxes.ShownBoxes()[1].text, HttpFailureText);
    EXPECT_EQ(account.UserName, "ann");
    // After four cases the counter is 4. That index is left to the failing click, so 5 is the
    // first one a cancelled click could have filled.
    EXPECT_EQ(server.Request(requests + 1), "");
}

TEST_F(WebAdminTest, ClearingTheDetailsAsksFirst)
{
    // Cancel has to come first: the account is not refilled here, and OK empties it.
    for (const int answer : {IDCANCEL, IDOK}) {
        ScriptedMessageBoxes boxes({answer});
        TWebAdminDi dialog(nullptr, context);
        dialog.Button2Click();
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(boxes.ShownBoxes()[0].text,
                  "Are you sure you want to clear your username and password details?");
        EXPECT_EQ(account.UserName.empty(), answer == IDOK);
        EXPECT_EQ(account.Domain.empty(), answer == IDOK);
    }
}

TEST_F(WebAdminTest, WithoutAKeyringTheDialogsSayPasswordsLastTheSession)
{
    for (const bool keyringAnswers : {true, false}) {
        keeping = {keyringAnswers, false};
        TWebAdminDi admin(nullptr, context);
        TConnectionDi connection(nullptr, proxy, &keeping);
        for (QDialog *dialog :
             {static_cast<QDialog *>(&admin), static_cast<QDialog *>(&connection)}) {
            // isHidden tells what the dialog decided for the widget itself; isVisible would be
            // false for both, as neither dialog is shown.
            EXPECT_EQ(!NamedChild<QLabel>(*dialog, "KeepingNote")->isHidden(), !keyringAnswers);
            EXPECT_EQ(!NamedChild<QCheckBox>(*dialog, "KeepInFileBox")->isHidden(),
                      !keyringAnswers);
        }
        if (keyringAnswers)
            continue;
        // Only a tick keeps them in a file; the proxy dialog's tick counts after OK.
        QCheckBox *adminBox = NamedChild<QCheckBox>(admin, "KeepInFileBox");
        EXPECT_FALSE(adminBox->isChecked());
        adminBox->setChecked(true);
        EXPECT_TRUE(keeping.KeepInFile);
        adminBox->setChecked(false);
        EXPECT_FALSE(keeping.KeepInFile);
        NamedChild<QCheckBox>(connection, "KeepInFileBox")->setChecked(true);
        EXPECT_FALSE(keeping.KeepInFile);
        connection.accept();
        EXPECT_TRUE(keeping.KeepInFile);
    }
}

TEST_F(WebAdminTest, TheUploadOffersTheAdminOnceAnAccountIsStored)
{
    std::filesystem::create_directories(folder + "/templates/Java");
    context.TemplateDir = folder + "/templates";
    PuzzleFixture puzzle("test.jpz");
    struct Case
    {
        std::string user;
        // Passed to InitAppletExport; the button needs this as well as a stored user name.
        bool upload;
        bool shown;
    } cases[] = {{"ann", true, true}, {"ann", false, false}, {"", true, false}};
    for (const Case &c : cases) {
        account.UserName = c.user;
        TAppletExportDi dialog(nullptr, context);
        dialog.InitAppletExport(*puzzle.Grid, c.upload);
        EXPECT_EQ(!NamedChild<QPushButton>(dialog, "WebAdminBut")->isHidden(), c.shown)
            << c.user << c.upload;
    }
    // Clearing the details in the admin dialog leaves the button disabled.
    account.UserName = "ann";
    TAppletExportDi dialog(nullptr, context);
    dialog.InitAppletExport(*puzzle.Grid, true);
    ScriptedMessageBoxes boxes({IDOK});
    // The admin dialog is modal: it is answered once it shows.
    QTimer answer;
    // Stopping the timer before the click keeps a later tick from clicking again while the dialog
    // is still handling the first.
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *admin = qobject_cast<TWebAdminDi *>(window); admin && admin->isVisible()) {
                answer.stop();
                admin->Button2Click();
            }
        }
    });
    // Started beforehand, because WebAdminButClick does not return until the modal dialog closes;
    // the ticks arrive in that dialog's own event loop.
    answer.start(10);
    dialog.WebAdminButClick();
    EXPECT_TRUE(account.UserName.empty());
    EXPECT_FALSE(NamedChild<QPushButton>(dialog, "WebAdminBut")->isEnabled());
}

} // namespace
