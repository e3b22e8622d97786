// The main window's side of the layout builders: the vocabulary dialog, made on first use with
// the "Vocab Fill" settings and kept until exit, and the menu items that start the builders.

#include "app/SettingsKey.h"
#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "clues/ClueDatabaseNames.h"
#include "common/Exceptions.h"
#include "common/LangSet.h"
#include "common/ui/CaptionedErrorBox.h"
#include "fill/GridFillSearch.h"
#include "fill/ui/VocabDi.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"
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
    services.SaveSettings = [this](const TVocabFillSettings &settings) {
        ShowingCaptionedErrors(vocabDi_.get(), [&settings] {
            const std::unique_ptr<TRegistry> reg = OpenSettingsKey(false);
            SaveVocabFillSettings(*reg, settings);
        });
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
    } catch (const ECaptionedError &error) {
        ShowCaptionedError(this, error);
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

void TMain::changeSizeMenClick(int step)
{
    TCWWin *window = ActivePuzzleWindow();
    if (!window || !window->Filler())
        return;
    retrySizeStep_ = step;
    window->FillCommand(fcRefillWithNewOptions);
}

void TMain::PostRetryVocabSize()
{
    QMetaObject::invokeMethod(this, &TMain::retryVocabSize, Qt::QueuedConnection);
}

bool TMain::TakeRetrySizeStep()
{
    const bool retry = retrySizeStep_ != 0;
    retrySizeStep_ = 0;
    return retry;
}

// The new puzzle takes the template of its kind when one is installed, else the default one;
// the build starts in it once it is shown, and the old puzzle, which only held the stopped
// build, goes without a question.
void TMain::retryVocabSize()
{
    TCWWin *old = ActivePuzzleWindow();
    if (!old || retrySizeStep_ == 0) {
        retrySizeStep_ = 0;
        return;
    }
    const TGrid &grid = old->Grid();
    const bool wordSearch = grid.IsWordSearch();
    const int width = grid.Width() + retrySizeStep_;
    const int height = grid.Height() + retrySizeStep_;
    const std::string kindTemplate = wordSearch ? "Word Search" : "Standard";
    TCWWin *made = nullptr;
    try {
        made = NewPuzzleFromTemplate(
            templates_.count(kindTemplate) ? kindTemplate : LangSet().DefaultName, width, height);
    } catch (const EAbort &) {
    } catch (const ECaptionedError &error) {
        ShowCaptionedError(this, error);
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
    }
    if (!made) {
        retrySizeStep_ = 0;
        return;
    }
    ShowPuzzleWindow(made);
    made->Grid().SetSymmetry(symNone);
    QMetaObject::invokeMethod(
        made,
        [this, made, wordSearch] {
            if (wordSearch)
                made->WordSearchMenClick(false);
            else
                made->VocabMenClick(false);
            // A build that stopped before taking the step must not skip a later dialog.
            retrySizeStep_ = 0;
        },
        Qt::QueuedConnection);
    if (ActivePuzzleWindow() != old) {
        old->Grid().SetModified(false);
        old->close();
    }
}
