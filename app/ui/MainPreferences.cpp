// Options > Preferences and the items that open it at one of its pages, and the re-enabling of
// the one-time hints.
#include "app/CustomLookup.h"
#include "app/SettingsKey.h"
#include "app/ui/CWWin.h"
#include "app/ui/EditDi.h"
#include "app/ui/Main.h"
#include "app/ui/PrefDi.h"
#include "common/HintMask.h"
#include "common/StrConst.h"
#include "common/ui/CaptionedErrorBox.h"
#include "model/ui/GridWidget.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "ui_Main.h"

#include <QAction>
#include <QMenu>

// Opens the preferences dialog at the page belonging to the chosen menu item, and resets the
// record of hints already shown. EditPref fills the dialog from Settings and takes them back only
// on OK; writing them to the registry as defaults is a separate choice. The hint item is enabled
// only while the mask of shown hints is not 0.
void TMain::buildOptionsMenu()
{
    const std::pair<QAction *, TPrefPage> pages[] = {{ui_->Preferences1, ppOptions},
                                                     {ui_->Display1, ppDisplay},
                                                     {ui_->Clueediting1, ppClueEditing},
                                                     {ui_->Customlookups1, ppCustomLookups},
                                                     {ui_->Dictionaries1, ppDictionaries}};
    for (const auto &[action, page] : pages)
        connect(action, &QAction::triggered, this, [this, page = page] { EditPref(page); });
    connect(ui_->EnableHintMen, &QAction::triggered, this, &TMain::EnableHintMenClick);
    connect(ui_->Options1, &QMenu::aboutToShow, this,
            [this] { ui_->EnableHintMen->setEnabled(ShownHintsMask != 0); });
}

void TMain::EditPref(int page)
{
    TEditDi &editor = ClueEditor();
    TPrefLists lists;
    // The dialog receives pointers to the clue editor's own lists, not copies. Settings, by
    // contrast, are loaded into it and taken back after OK.
    lists.Lookups = &editor.CustomLookups();
    lists.LookupFolder = Settings.CustomLookupFolder();
    lists.Dictionaries = &editor.Dictionaries();
    lists.Changed = [&editor] { editor.LookupsChanged(); };
    lists.OpenSettingsKey = [] { return OpenSettingsKey(true); };
    TPrefDi dialog(this, std::move(lists));
    dialog.ShowPage(static_cast<TPrefPage>(page));
    dialog.LoadSettings(Settings);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.TakeSettings(Settings);
    // Without this choice the new settings apply in memory and this method writes nothing to the
    // registry.
    if (dialog.SaveAsDefault())
        ShowingCaptionedErrors(this, [this, &editor] {
            const std::unique_ptr<TRegistry> reg = OpenSettingsKey(true);
            WritePreferenceSettings(*reg, Settings);
            WriteCustomLookups(*reg, editor.CustomLookups());
            // The dictionaries have a registry key of their own, so a second registry object is
            // opened for them.
            TRegistry dicts(HKEY_CURRENT_USER);
            if (dicts.OpenKey(ProductKey() + "\\Dicts", true))
                editor.Dictionaries().SaveToRegistry(dicts);
        });
    // Repaints the active grid so that changed display settings show at once. A window may have no
    // grid control, hence the test.
    if (TCWWin *window = ActivePuzzleWindow())
        if (window->GridControl())
            window->GridControl()->update();
}

void TMain::EnableHintMenClick()
{
    // An empty mask means that no hint counts as shown, so the menu item is greyed when the menu
    // next opens, until a hint is recorded again.
    ShownHintsMask = 0;
    RunMessageBox(this, "All hint messages are now reactivated.", "Hint messages",
                  MB_OK | MB_ICONINFORMATION);
}
