// The Help menu and the manual's keyboard page, which is made from the program's own menus and
// key tables whenever it is shown, so that it lists exactly the keys the program answers to.
#include "app/ui/EditDi.h"
#include "app/ui/Main.h"
#include "common/OSProcs.h"
#include "common/StrConst.h"
#include "common/ui/Help.h"
#include "ui_Main.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <set>

namespace {

// A menu text as the user reads it: without the "&" marks of its keys.
QString plainText(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove('&');
    text.replace(QChar(1), '&');
    return text.trimmed();
}

QString tableRow(const QString &key, const QString &command)
{
    return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>\n")
        .arg(key.toHtmlEscaped(), command.toHtmlEscaped());
}

QString keyText(const QAction &action)
{
    QStringList keys;
    for (const QKeySequence &key : action.shortcuts())
        keys << key.toString(QKeySequence::NativeText);
    return keys.join(QStringLiteral(", "));
}

// Every item of a menu and its submenus that has a key, named by its path in the menus.
void listMenuKeys(const QMenu &menu, const QString &path, QString &rows,
                  std::set<const QAction *> &listed)
{
    for (const QAction *action : menu.actions()) {
        const QString name = path + QStringLiteral(" > ") + plainText(action->text());
        if (action->menu())
            listMenuKeys(*action->menu(), name, rows, listed);
        else if (!action->shortcuts().isEmpty() && listed.insert(action).second)
            rows += tableRow(keyText(*action), name);
    }
}

} // namespace

void TMain::buildHelpMenu()
{
    SetHelpFolder(Settings.ProgramFolder + "/Help");
    SetGeneratedHelpPage(HelpPageOf(hcKeyboard), [this] { return KeyboardHelpPage(); });
    InstallHelpKey();
    connect(ui_->ContentstF11, &QAction::triggered, this, &TMain::ContentstF11Click);
    connect(ui_->Keyboard1, &QAction::triggered, this, [this] { ShowHelp(this, hcKeyboard); });
    connect(ui_->Mouse1, &QAction::triggered, this, [this] { ShowHelp(this, hcMouse); });
    connect(ui_->WebMen, &QAction::triggered, this, [] { OpenUrl(ProductWebAddress()); });
}

void TMain::ContentstF11Click()
{
    activateWindow();
    ShowHelp(this, hcContents);
}

QString TMain::KeyboardHelpPage()
{
    QString menuRows;
    std::set<const QAction *> listed;
    for (const QAction *action : ui_->MainMenu->actions())
        if (action->menu())
            listMenuKeys(*action->menu(), plainText(action->text()), menuRows, listed);
    for (const QToolBar *bar : findChildren<QToolBar *>())
        for (const QAction *action : bar->actions())
            if (!action->shortcuts().isEmpty() && listed.insert(action).second)
                menuRows +=
                    tableRow(keyText(*action), bar->windowTitle() + QStringLiteral(" tool bar > ") +
                                                   plainText(action->text()));
    QString editorRows;
    for (const auto &[key, does] : TEditDi::ShortcutHelp())
        editorRows += tableRow(key, does);
    return QStringLiteral("<html><head><title>Keyboard</title></head><body>\n"
                          "<h1>Keyboard</h1>\n"
                          "<p>Typing in the grid is described on the page "
                          "<a href=\"grid.htm#typing\">Making the grid</a>.</p>\n"
                          "<h2>Menus and tool bars</h2>\n<table>\n%1</table>\n"
                          "<h2>Clue editor</h2>\n<table>\n%2</table>\n"
                          "<p><a href=\"index.htm\">Contents</a></p>\n</body></html>\n")
        .arg(menuRows, editorRows);
}
