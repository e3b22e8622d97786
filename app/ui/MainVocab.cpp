// The main window's side of the layout builders: the vocabulary dialog, made on first use with
// the "Vocab Fill" settings and kept until exit, and the menu items that start the builders.

#include "app/SettingsKey.h"
#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "clues/ClueDatabaseNames.h"
#include "fill/ui/VocabDi.h"
#include "model/Grid.h"
#include "platform/Registry.h"
#include "ui_Main.h"

#include <QTimer>

TVocabDi &TMain::VocabDialog()
{
    if (vocabDi_)
        return *vocabDi_;
    TVocabDiServices services;
    services.ThemesFolder = Settings.ThemesFolder();
    services.DatabaseFolder = Settings.DatabaseDir;
    services.ThemeListsChanged = [this](const std::vector<std::string> &names) {
        themeLists_ = names;
    };
    services.SaveSettings = [](const TVocabFillSettings &settings) {
        const std::unique_ptr<TRegistry> reg = OpenSettingsKey(false);
        SaveVocabFillSettings(*reg, settings);
    };
    vocabDi_ = std::make_unique<TVocabDi>(this, services);
    try {
        vocabDi_->SetClueDatabases(ListClueDatabases(Settings.DatabaseDir));
    } catch (const std::exception &) {
        // The clue page then offers no database.
    }
    vocabDi_->SetThemeLists(themeLists_);
    TVocabFillSettings settings;
    try {
        const std::unique_ptr<TRegistry> reg = OpenSettingsKey(false);
        LoadVocabFillSettings(*reg, settings);
    } catch (const std::exception &) {
        // The form's defaults stay.
    }
    vocabDi_->SetWordLists({});
    vocabDi_->ApplySettings(settings);
    return *vocabDi_;
}

void TMain::buildVocabMenus()
{
    const auto forWindow = [this](void (TCWWin::*command)()) {
        return [this, command] {
            if (TCWWin *window = ActivePuzzleWindow())
                (window->*command)();
        };
    };
    connect(ui_->VocabMen, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            window->VocabMenClick(true);
    });
    connect(ui_->WordSearchMen, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            window->WordSearchMenClick(true);
    });
    connect(ui_->HiddenMen, &QAction::triggered, this, forWindow(&TCWWin::HiddenMenClick));
    connect(ui_->CheckSudokuMen, &QAction::triggered, this,
            forWindow(&TCWWin::CheckSudokuMenClick));
    connect(ui_->WordsUsedBut, &QAction::triggered, this, forWindow(&TCWWin::ShowWordsUsed));
}
