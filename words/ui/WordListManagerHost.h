#pragma once

#include "model/MainServices.h"
#include "platform/Graphics.h"

#include <string>
#include <vector>

/// What the word-list manager needs of the main window that owns the lists.
class TWordListManagerHost
{
public:
    virtual ~TWordListManagerHost() = default;

    /// The open main lists, sorted by name.
    virtual std::vector<TWordListEntry> OpenWordLists() const = 0;
    /// The names of the theme lists, sorted.
    virtual std::vector<std::string> ThemeListNames() const = 0;
    virtual std::string WordListFolder() const = 0;
    virtual std::string ThemeListFolder() const = 0;
    virtual std::string ClueDatabaseFolder() const = 0;
    virtual TFont WordsFont() const = 0;
    /// Opens every list of the word-list folder again (the word dialogs that hold lists go) and
    /// lists the theme lists again.
    virtual void ReloadWordLists() = 0;
    /// Lists the theme lists again.
    virtual void ReloadThemeLists() = 0;
    /// The settings value "Last list backup": the last cabinet a backup wrote.
    virtual std::string LastListBackup() const = 0;
    virtual void SetLastListBackup(const std::string &path) = 0;
    /// The character set new lists get ("&Save as default" of the character-set dialog).
    virtual int DefaultListCharset() const = 0;
    virtual void SetDefaultListCharset(int charset) = 0;
};
