/*
 * Shows the manual in a window of its own, opened by a Help button, by F1 or by a direct call of
 * ShowHelp. A help context number becomes a page name with an optional "#" anchor through
 * HelpPageOf, and the browser loads that page from the help folder or from a function registered
 * under its file name. Each top-level window has at most one help window, which ShowHelp finds
 * among its children and uses again. The help folder has to be set before the first window is
 * made.
 */
#include "common/ui/Help.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <map>

namespace {

constexpr char HelpContextProperty[] = "qvHelpContext";
// Help windows are found by their name, which no other widget has.
constexpr char HelpWindowName[] = "HelpWindow";

// A static inside a function is made at its first use, so it is ready whatever the start-up order
// of other globals.
std::string &helpFolder()
{
    static std::string folder;
    return folder;
}

std::map<std::string, std::function<QString()>> &generatedPages()
{
    static std::map<std::string, std::function<QString()>> pages;
    return pages;
}

/// The help contexts of the dialogs and hints, by the page that explains them.
const std::map<int, const char *> &helpPages()
{
    // The entry for hcContents must stay: HelpPageOf falls back to it with at(), which throws when
    // the key is missing.
    static const std::map<int, const char *> pages = {
        {hcContents, "index.htm"},      {hcKeyboard, "keyboard.htm"},
        {hcMouse, "mouse.htm"},         {10, "words.htm#anagrams"},
        {12, "grid.htm#fill-blocks"},   {14, "words.htm#find-word"},
        {24, "clues.htm#review"},       {28, "grid.htm#shapes"},
        {29, "clues.htm#link"},         {44, "words.htm#list-usage"},
        {52, "output.htm#headers"},     {100, "words.htm#word-lists"},
        {110, "words.htm#autofill"},    {111, "output.htm#templates"},
        {117, "output.htm#export"},     {120, "preferences.htm"},
        {121, "pictures.htm"},          {128, "words.htm#find-word"},
        {320, "words.htm#vocabulary"},  {398, "words.htm#word-scores"},
        {5002, "output.htm#web"},       {5003, "grid.htm#lock"},
        {5004, "output.htm#web"},       {5005, "output.htm#web"},
        {5011, "clues.htm#import"},     {5016, "output.htm#web"},
        {5017, "output.htm#worksheet"}, {5020, "clues.htm#databases"},
        {5032, "words.htm#word-lists"}, {8000, "words.htm#word-search"},
    };
    return pages;
}

/// Shows the manual's pages, and the generated ones in place of files of their names.
class THelpBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl &name) override
    {
        const auto &pages = generatedPages();
        // Matches the bare file name whatever the folder in the URL. The function runs again at
        // each load, so the page can reflect the program's current state.
        if (type == QTextDocument::HtmlResource)
            if (const auto found = pages.find(name.fileName().toStdString()); found != pages.end())
                return found->second();
        return QTextBrowser::loadResource(type, name);
    }
};

/// The manual's window: the page, with Contents, Back and Close.
class THelpWindow : public QWidget
{
public:
    // The owner makes this window its child and deletes it along with itself, while Qt::Window
    // still gives it a frame of its own.
    explicit THelpWindow(QWidget *owner) : QWidget(owner, Qt::Window)
    {
        setObjectName(QString::fromLatin1(HelpWindowName));
        setWindowTitle(QStringLiteral("Help"));
        // Closing deletes the window, so it is no longer among the owner's children and the next
        // ShowHelp makes a new one.
        setAttribute(Qt::WA_DeleteOnClose);
        browser_ = new THelpBrowser(this);
        browser_->setObjectName(QStringLiteral("HelpBrowser"));
        browser_->setOpenExternalLinks(true);
        browser_->setSearchPaths({QString::fromStdString(HelpFolder())});
        auto *contents = new QPushButton(QStringLiteral("&Contents"), this);
        auto *back = new QPushButton(QStringLiteral("&Back"), this);
        auto *close = new QPushButton(QStringLiteral("Close"), this);
        connect(contents, &QPushButton::clicked, this, [this] { ShowPage(HelpPageOf(0)); });
        connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(contents);
        buttons->addWidget(back);
        buttons->addStretch();
        buttons->addWidget(close);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(browser_);
        layout->addLayout(buttons);
        resize(640, 560);
    }

    void ShowPage(const std::string &page)
    {
        const QString text = QString::fromStdString(page);
        const qsizetype hash = text.indexOf('#');
        // The anchor is split off first, because fromLocalFile would take "#" as part of the file
        // name. "grid.htm#lock" becomes the path of grid.htm with the fragment "lock".
        QUrl url = QUrl::fromLocalFile(QString::fromStdString(HelpFolder()) + '/' +
                                       (hash < 0 ? text : text.left(hash)));
        if (hash >= 0)
            url.setFragment(text.mid(hash + 1));
        browser_->setSource(url);
    }

private:
    THelpBrowser *browser_;
};

/// F1 in dialogs, where the main window's menu key cannot reach.
class THelpKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Installed on the application, the filter sees events of every kind and for objects that
        // are not widgets. The type test must come before the cast to QKeyEvent, and the widget
        // test before the cast below.
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent *>(event)->key() != Qt::Key_F1 || !watched->isWidgetType())
            return false;
        QWidget *window = static_cast<QWidget *>(watched)->window();
        const int context = HelpContextOf(*window);
        // A window that is no dialog and has no context of its own lets the key pass on to its
        // usual handling. A dialog without a context shows the contents page.
        if (context == hcContents && !qobject_cast<QDialog *>(window))
            return false;
        ShowHelp(window, context);
        return true;
    }
};

} // namespace

void SetHelpFolder(const std::string &folder)
{
    helpFolder() = folder;
}

const std::string &HelpFolder()
{
    return helpFolder();
}

std::string HelpPageOf(int context)
{
    const auto &pages = helpPages();
    const auto found = pages.find(context);
    return found == pages.end() ? pages.at(hcContents) : found->second;
}

void SetGeneratedHelpPage(const std::string &fileName, std::function<QString()> make)
{
    // A second function for the same file name replaces the first.
    generatedPages()[fileName] = std::move(make);
}

void SetHelpContext(QWidget &window, int context)
{
    window.setProperty(HelpContextProperty, context);
}

int HelpContextOf(const QWidget &window)
{
    // A window that was never given a context yields an invalid value, which reads as the contents
    // page.
    const QVariant context = window.property(HelpContextProperty);
    return context.isValid() ? context.toInt() : hcContents;
}

// Puts the button next to after, which must already be in a box or grid layout of the dialog. Box
// layouts are searched first, nested ones included, then grids.
void AddHelpButton(QWidget &dialog, int context, QWidget &after)
{
    SetHelpContext(dialog, context);
    auto *button = new QPushButton(QStringLiteral("&Help"), after.parentWidget());
    button->setObjectName(QStringLiteral("HelpBtn"));
    // Keeps Enter in the dialog from pressing Help.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, &dialog,
                     [&dialog, context] { ShowHelp(&dialog, context); });
    for (QBoxLayout *row : dialog.findChildren<QBoxLayout *>())
        if (const int at = row->indexOf(&after); at >= 0) {
            row->insertWidget(at + 1, button);
            return;
        }
    for (QGridLayout *grid : dialog.findChildren<QGridLayout *>())
        if (const int at = grid->indexOf(&after); at >= 0) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            // Goes just below after in the same column, past the rows it spans: from row 2 with a
            // span of 1, the button lands in row 3.
            grid->addWidget(button, row + rows, column);
            return;
        }
}

void ShowHelp(QWidget *from, int context)
{
    // Owned by the top-level window, the help window stays usable while a modal dialog is open,
    // since a modal dialog does not block its own children. Without an owner, each call makes a
    // new window.
    QWidget *owner = from ? from->window() : nullptr;
    // The cast relies on HelpWindowName being given to no other kind of widget.
    auto *window = owner ? static_cast<THelpWindow *>(owner->findChild<QWidget *>(
                               QString::fromLatin1(HelpWindowName), Qt::FindDirectChildrenOnly))
                         : nullptr;
    if (!window)
        window = new THelpWindow(owner);
    window->ShowPage(HelpPageOf(context));
    window->show();
    // A window used again may lie behind others.
    window->raise();
    window->activateWindow();
}

void InstallHelpKey()
{
    // Keeps repeated calls from installing a second filter. The application object must exist by
    // the first call, as it becomes the filter's parent.
    static THelpKeyFilter *filter = nullptr;
    if (!filter) {
        filter = new THelpKeyFilter(qApp);
        qApp->installEventFilter(filter);
    }
}
