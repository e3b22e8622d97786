#pragma once

#include "app/RecentFiles.h"
#include "app/Settings.h"
#include "app/SharedResources.h"
#include "model/MainServices.h"
#include "model/RandomGenerator.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class TCWWin;
class TGrid;

/// The main window: the MDI frame that holds one window per open puzzle, the settings holder
/// of the whole program and the keeper of the resources all puzzles share.
class TMain : public QMainWindow, public TMainServices
{
    Q_OBJECT

public:
    /// Reads the settings (setting up a first start), the word lists and the templates. Throws
    /// ENotInstalled when the program has no settings at all. hideSplash hides the splash at
    /// once; finishSplash removes it once it has been up long enough.
    TMain(const std::string &programFolder, std::function<void()> hideSplash = {},
          std::function<void()> finishSplash = {});
    ~TMain() override;

    TSettings Settings;
    /// Set while files are read in the background: their windows are not shown.
    bool Batch = false;
    /// Set while an importer builds a puzzle.
    bool Importing = false;
    /// The number behind "Untitled" of new puzzles.
    int UntitledCounter = 0;
    /// The size wanted for the next puzzle window; a height of 0 takes the file's size.
    int NextGridWidth = 0;
    int NextGridHeight = 0;
    /// Set when the registry was restored from a backup: the exit writes nothing.
    bool SettingsRestored = false;

    const TWordListTable &WordLists() const { return wordLists_; }
    const std::vector<std::string> &ThemeLists() const { return themeLists_; }
    const TTemplateTable &Templates() const { return templates_; }

    /// The start-up work once the message loop runs: opens the files of the command line (or a
    /// new puzzle), then, when the splash has been up long enough, shows the main window.
    void StartupContinue(const QStringList &arguments);

    TCWWin *ActivePuzzleWindow() const;
    TGrid *ActiveGrid() const;
    std::vector<TCWWin *> PuzzleWindows() const;
    /// A new, hidden puzzle window with a grid of that size.
    TCWWin *CreatePuzzleWindow(int width, int height);
    void ShowPuzzleWindow(TCWWin *window);
    void ShowEditingTools(bool visible);
    /// A new puzzle from the default template; null when there is none.
    TCWWin *NewFromDefaultTemplate();
    /// Saves the window's puzzle; false when it was not saved (failed or cancelled).
    bool SaveWindow(TCWWin &window, bool silent);
    /// The window has closed and is going.
    void WindowClosed(TCWWin *window);
    void UpdateZoomButtons(int zoom, int squareSize);
    void AddRecentFile(const std::string &fileName);
    void RemoveRecentFile(const std::string &fileName);
    /// A modal dialog is open or the main window is disabled.
    bool IsBusy() const;
    /// Brings the main window, or the modal dialog in front of it, to the user.
    void BringToFront();
    /// Runs a macro that another program sent; the answer is "OK", "FAIL" (a command failed or
    /// the macro broke off) or "BUSY" (a modal dialog is open: nothing was run).
    std::string ExecuteDdeMacro(const std::string &text);
    /// Opens a file for another program, with a template's settings when one is named; tells
    /// the user and returns false when it cannot be opened.
    bool OpenDdeFile(const std::string &fileName, const std::string &templateName);

    // TMainServices
    void SetStatusText(const std::string &text) override;
    void UpdateWindowCaptions() override;
    bool EditWithNumbers() const override { return Settings.EditWithNums; }
    bool KeepCluesWithText() const override { return Settings.NoOrphanClues; }
    void ReleaseClueDatabase(TClueDatabase *database) override;
    TRandomGenerator &ProgramRandom() override { return random_; }
    std::vector<TWordListEntry> OpenWordLists() const override;
    bool UseGlobalLists() const override { return Settings.UseGlobalLists; }
    std::string GlobalDefaultListName() const override { return Settings.GlobalDefaultList; }
    void SetGlobalDefaultListName(const std::string &name) override;
    void DeleteWordFromList(const std::string &listName, const std::string &word) override;
    int ShowHintOnce(const std::string &text, const std::string &caption, unsigned style,
                     unsigned hintBit) override;

signals:
    /// The start-up work is done: the splash goes and the main window shows.
    void startupFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void doCreate(const std::function<void()> &hideSplash);
    void finishStartup();
    void loadWordLists();
    void buildMenus();
    void buildFileMenu();
    void buildWindowMenu();
    void updateWindowMenu();
    void updateRecentFilesMenu();
    void zoom(bool in);
    void newPuzzle();
    void setSymmetry(int symmetry);
    void about();
    void doDestroy();

    QMdiArea *mdi_ = nullptr;
    QMenu *fileMenu_ = nullptr;
    QMenu *windowMenu_ = nullptr;
    QToolBar *toolBar_ = nullptr;
    QLabel *statusPanels_[2] = {};
    QAction *recentSeparator_ = nullptr;
    std::vector<QAction *> recentActions_;
    std::vector<QAction *> editingActions_;
    QAction *zoomIn_ = nullptr;
    QAction *zoomOut_ = nullptr;
    QMenu *gridMenu_ = nullptr;
    std::vector<QAction *> symmetryActions_;
    TRandomGenerator random_;
    TWordListTable wordLists_;
    std::vector<std::string> themeLists_;
    TTemplateTable templates_;
    TRecentFiles recent_;
    bool destroyed_ = false;
    std::function<void()> finishSplash_;
};
