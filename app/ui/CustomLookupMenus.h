#pragma once

#include "app/CustomLookup.h"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QString;
class QWidget;

/// The clue editor's custom look-up menus: one item per look-up file in the indicator menu
/// (with Ctrl and the caption's "&" letter as its key), and per file a popup menu built from
/// the file when first chosen. At most three built menus are kept; choosing a fourth file
/// frees the menu of the one used least recently, which is built again when next chosen.
class TCustomLookupMenus : public QObject
{
    Q_OBJECT

public:
    /// The menus of the files for the window; insert receives the text of a chosen item, and
    /// toText shows a file's 8-bit text.
    TCustomLookupMenus(QWidget &window, std::vector<TCustomLookup> lookups,
                       std::function<void(const std::string &)> insert,
                       std::function<QString(const std::string &)> toText);
    ~TCustomLookupMenus() override;

    bool Empty() const { return lookups_.empty(); }
    /// The menu of the files, shown below the look-up button.
    QMenu &IndicatorMenu() const { return *indicatorMenu_; }
    /// Pops up the menu of file n at the window's top-left corner, built from the file when it
    /// is not kept; a file that cannot be read is reported instead.
    void ShowLookup(size_t n);

    static constexpr size_t KeptMenus = 3;

private:
    QMenu &menuOf(size_t n);
    QMenu *buildMenu(size_t n);

    QWidget &window_;
    std::vector<TCustomLookup> lookups_;
    std::function<void(const std::string &)> insert_;
    std::function<QString(const std::string &)> toText_;
    QMenu *indicatorMenu_;
    std::vector<QMenu *> built_; // owned by the window, freed here when dropped
    std::vector<size_t> recent_; // the files with a kept menu, least recently used first
};
