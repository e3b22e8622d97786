#include "app/ui/CustomLookupMenus.h"

#include "platform/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <algorithm>

namespace {

// Menu texts take "&" as the mark of a key; a file's own "&" is shown as it stands.
QString Literal(QString text)
{
    return text.replace('&', QStringLiteral("&&"));
}

// Ctrl and the upper-cased character after the caption's first "&", if it has one.
QKeySequence CaptionKey(const QString &caption)
{
    const qsizetype mark = caption.indexOf('&');
    if (mark < 0 || mark + 1 >= caption.size() || caption[mark + 1] == '&')
        return {};
    return QKeySequence(QStringLiteral("Ctrl+") + caption[mark + 1].toUpper());
}

} // namespace

TCustomLookupMenus::TCustomLookupMenus(QWidget &window, std::vector<TCustomLookup> lookups,
                                       std::function<void(const std::string &)> insert,
                                       std::function<QString(const std::string &)> toText)
    : QObject(&window), window_(window), lookups_(std::move(lookups)), insert_(std::move(insert)),
      toText_(std::move(toText)), indicatorMenu_(new QMenu(&window)),
      built_(lookups_.size(), nullptr)
{
    indicatorMenu_->setObjectName(QStringLiteral("IndicatorMenu"));
    for (size_t n = 0; n < lookups_.size(); ++n) {
        const QString caption = toText_(lookups_[n].Caption);
        QAction *item = indicatorMenu_->addAction(caption, this, [this, n] { ShowLookup(n); });
        item->setShortcut(CaptionKey(caption));
        item->setShortcutContext(Qt::WindowShortcut);
        // The window holds the items too, so that their keys work while the menu is closed.
        window_.addAction(item);
    }
}

// The menus go with the list they were made from, so that a new list leaves no old items (nor
// their keys) in the window.
TCustomLookupMenus::~TCustomLookupMenus()
{
    for (QMenu *menu : built_)
        delete menu;
    delete indicatorMenu_;
}

void TCustomLookupMenus::ShowLookup(size_t n)
{
    if (n >= lookups_.size())
        return;
    try {
        menuOf(n).popup(window_.mapToGlobal(QPoint(0, 0)));
    } catch (const std::exception &error) {
        RunMessageBox(&window_, error.what(), "Error", MB_OK | MB_ICONERROR);
    }
}

QMenu &TCustomLookupMenus::menuOf(size_t n)
{
    if (!built_[n]) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            built_[n] = buildMenu(n);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
    }
    recent_.erase(std::remove(recent_.begin(), recent_.end(), n), recent_.end());
    recent_.push_back(n);
    if (recent_.size() > KeptMenus) {
        delete built_[recent_.front()];
        built_[recent_.front()] = nullptr;
        recent_.erase(recent_.begin());
    }
    return *built_[n];
}

QMenu *TCustomLookupMenus::buildMenu(size_t n)
{
    const std::vector<TLookupSubmenu> parts = ReadCustomLookupFile(lookups_[n].Path);
    auto *menu = new QMenu(&window_);
    menu->setObjectName(QStringLiteral("LookupMenu"));
    for (const TLookupSubmenu &part : parts) {
        QMenu *submenu = menu->addMenu(Literal(toText_(part.Caption)));
        for (const std::string &line : part.Lines)
            submenu->addAction(Literal(toText_(line)), this,
                               [this, line] { insert_(LookupInsertText(line)); });
    }
    return menu;
}
