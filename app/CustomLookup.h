#pragma once

#include <string>
#include <string_view>
#include <vector>

class TRegistry;

/// One submenu of a custom look-up file: its caption and its lines, each an item.
struct TLookupSubmenu
{
    std::string Caption;
    std::vector<std::string> Lines;

    bool operator==(const TLookupSubmenu &) const = default;
};

/// A custom look-up file as the settings list it: the caption of its menu item and its path
/// in the custom look-up folder.
struct TCustomLookup
{
    std::string Caption;
    std::string Path;
};

/// The most submenus of a look-up menu and the most items of one submenu; the rest of a file
/// beyond them is left out.
constexpr size_t MaxLookupSubmenus = 1001;
constexpr size_t MaxLookupItems = 1001;

/// The submenus of a custom look-up file's text. A line beginning "MENU" starts a submenu
/// captioned by the line from its sixth character; other lines are items of the current
/// submenu, which is "Custom lookup" until the first "MENU" line. Empty lines and submenus
/// without items are left out.
std::vector<TLookupSubmenu> ParseCustomLookup(std::string_view text);

/// The submenus of a custom look-up file. Throws EFileError when it cannot be read and EQvError
/// when it is too large to be a menu.
std::vector<TLookupSubmenu> ReadCustomLookupFile(const std::string &path);

/// What an item inserts: its line after the first tab, or the whole line without one.
std::string LookupInsertText(const std::string &line);

/// The custom look-up files of the settings key open in reg ("Lookup Count", "Lookup" n and
/// "Lookup Capt" n). Each is taken from folder by its file name alone, whatever folder the
/// value names, and in whatever letter case the file has there.
std::vector<TCustomLookup> ReadCustomLookups(TRegistry &reg, const std::string &folder);

/// Writes the list as ReadCustomLookups reads it: "Lookup Count", then per file "Lookup Capt" n
/// (its caption) and "Lookup" n (its file name without folder).
void WriteCustomLookups(TRegistry &reg, const std::vector<TCustomLookup> &lookups);
