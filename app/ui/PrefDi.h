#pragma once

#include "app/CustomLookup.h"
#include "platform/Graphics.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class PrefDi;
}
class TDictList;
class TDictFrame;
class TRegistry;
struct TSettings;

/// The pages of the Preferences dialog, in the order of its tabs.
enum TPrefPage
{
    ppOptions,
    ppDisplay,
    ppClueEditing,
    ppCustomLookups,
    ppDictionaries,
};

/// What the Preferences dialog edits besides the settings: the clue editor's custom look-up
/// files and outside dictionaries, which change in the running program as soon as they are
/// added or deleted.
struct TPrefLists
{
    std::vector<TCustomLookup> *Lookups = nullptr;
    /// The custom look-up folder, where added files are copied.
    std::string LookupFolder;
    TDictList *Dictionaries = nullptr;
    /// Called after either list changed.
    std::function<void()> Changed;
    std::function<std::unique_ptr<TRegistry>()> OpenSettingsKey;
};

/// "Preferences": the program-wide settings of AutoFind, saving, grid navigation, display
/// colours and the word-list font, clue editing, the custom look-up files and the outside
/// dictionaries.
class TPrefDi : public QDialog
{
    Q_OBJECT

public:
    TPrefDi(QWidget *parent, TPrefLists lists);
    ~TPrefDi() override;

    void ShowPage(TPrefPage page);
    void LoadSettings(const TSettings &settings);
    void TakeSettings(TSettings &settings) const;
    bool SaveAsDefault() const;

    /// OK: the dictionary page stores the entry being edited first; when it cannot, the dialog
    /// stays open.
    void OKBtnClick();
    /// "Change font...": the words font, from screen fonts of 6 to 14 points.
    void Button3Click();
    /// The custom look-ups' "&Add..." and "&Delete".
    void Button1Click();
    void DeleteClick();

private:
    void addLookup(const std::string &file, const std::string &caption);

    void showWordsFont();

    std::unique_ptr<Ui::PrefDi> ui_;
    TPrefLists lists_;
    TFont wordsFont_;
};
