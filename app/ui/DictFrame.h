#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class DictFrame;
}
class TDictList;
class TRegistry;

/// The Preferences page of outside dictionaries: their names, and for the one selected how a
/// word reaches it (a web address or program line, a command channel, keystrokes). It edits the
/// clue editor's list in place, so the editor's buttons follow each change.
class TDictFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TDictFrame(QWidget *parent = nullptr);
    ~TDictFrame() override;

    /// The list to edit, what to do after its entries changed, and how the settings key is
    /// opened (deleted entries lose their subkey at once).
    void SetDictionaries(TDictList &dictionaries, std::function<void()> changed,
                         std::function<std::unique_ptr<TRegistry>()> openSettingsKey);

    /// Stores the fields into the entry being edited. Throws EAbort, after telling the user,
    /// when they cannot be stored; the entry then stays selected.
    void StoreEntry();

    void DictListClick();
    void DictListDblClick();
    void Button2Click();
    void DelDictClick();
    void BrowseButClick();
    void DetectDictButClick();

private:
    void listNames();
    void loadEntry();
    void clearEntry();
    void setEntryControlsEnabled(bool enabled);

    std::unique_ptr<Ui::DictFrame> ui_;
    TDictList *dictionaries_ = nullptr;
    std::function<void()> changed_;
    std::function<std::unique_ptr<TRegistry>()> openSettingsKey_;
    int editing_ = -1;
};
