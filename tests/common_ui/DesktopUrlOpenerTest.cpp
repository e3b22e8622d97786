/*
 * Feeds addresses to OpenUrl with the desktop opener installed and checks which URLs arrive at
 * QDesktopServices and which message boxes come up. A test scripts the user's answers with
 * ScriptedMessageBoxes, puts DesktopHandlers in place of the real handlers, calls OpenUrl and
 * compares what was recorded. The opener is process-wide, so the fixture keeps the previous one
 * and puts it back afterwards.
 */
#include "common/ui/DesktopUrlOpener.h"

#include "common/OSProcs.h"
#include "common/StrConst.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/platform_qt/QtTestApplication.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Takes the place of the desktop's handlers, so that what would reach the browser, the mail
// program or a scheme's handler is recorded instead of started.
class DesktopHandlers : public QObject
{
    Q_OBJECT

public:
    DesktopHandlers()
    {
        // Qt looks the slot up by its name at run time, so `open` must stay a slot of a Q_OBJECT
        // class, and the .moc include at the end is needed.
        for (const char *scheme : schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~DesktopHandlers() override
    {
        for (const char *scheme : schemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    std::vector<std::string> Opened;

public slots:
    void open(const QUrl &url) { Opened.push_back(url.toString(QUrl::FullyEncoded).toStdString()); }

private:
    static constexpr const char *schemes[] = {"http", "https", "mailto",    "file",
                                              "ftp",  "smb",   "javascript"};
};

class DesktopUrlOpenerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApplication();
        NoUrls = false;
        // SetUrlOpener hands back the opener it replaces, which has to be caught before the
        // desktop one goes in.
        previous_ = SetUrlOpener({});
        InstallDesktopUrlOpener();
    }
    void TearDown() override { SetUrlOpener(previous_); }

private:
    UrlOpener previous_;
};

TEST_F(DesktopUrlOpenerTest, WebMailAndAgreedLocalFilesReachTheDesktopAndNothingElse)
{
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("clue notes.html"));
    // The temporary QFile closes at the end of the statement and leaves an empty file; its
    // existence is what sets this case apart from missing.html. The space in the name must arrive
    // as %20.
    QFile(page).open(QIODevice::WriteOnly);
    const QUrl pageAddress = QUrl::fromLocalFile(page);
    const std::string pageUrl = pageAddress.toString(QUrl::FullyEncoded).toStdString();
    struct Case
    {
        std::string given;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"www.example.com", {"http://www.example.com/?QV"}},
        {"https://example.com/search?q=a%20b", {"https://example.com/search?q=a%20b"}},
        {"mailto:setter@example.com", {"mailto:setter@example.com"}},
        {page.toStdString(), {pageUrl}},
        {pageAddress.toString().toStdString(), {pageUrl}},
        // Agreed to, but handed to no program that a scheme might name.
        {"ftp://example.com/words.txt", {}},
        {"smb://server/share/run.exe", {}},
        {"javascript:alert(1)", {}},
        {folder.filePath(QStringLiteral("missing.html")).toStdString(), {}},
    };
    for (const Case &c : cases) {
        // IDYES agrees to the question about a doubtful address, IDOK dismisses the refusal that
        // may follow it.
        ScriptedMessageBoxes user({IDYES, IDOK});
        DesktopHandlers desktop;
        OpenUrl(c.given);
        EXPECT_EQ(desktop.Opened, c.opened) << c.given;
        // Only the last box counts, because the question comes before the refusal.
        const bool refusalShown =
            !user.ShownBoxes().empty() &&
            user.ShownBoxes().back().text.find("cannot be opened") != std::string::npos;
        EXPECT_EQ(refusalShown, c.opened.empty()) << c.given;
    }
}

TEST_F(DesktopUrlOpenerTest, AnAddressThatIsNoWebAddressOpensOnlyWhenTheUserAgrees)
{
    ScriptedMessageBoxes user({IDNO});
    DesktopHandlers desktop;
    OpenUrl("smb://server/share/run.exe");
    EXPECT_TRUE(desktop.Opened.empty());
    ASSERT_EQ(user.ShownBoxes().size(), 1u);
    EXPECT_EQ(user.ShownBoxes()[0].text,
              "\"smb://server/share/run.exe\" is not a web address.\r\n\r\nOpen it anyway?");
    EXPECT_EQ(user.ShownBoxes()[0].caption, ProductName());
    // MB_DEFBUTTON2 makes No the default, so a hasty Enter opens nothing.
    EXPECT_EQ(user.ShownBoxes()[0].style, unsigned(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
}

} // namespace

#include "DesktopUrlOpenerTest.moc"
