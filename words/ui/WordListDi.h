#pragma once

#include "words/PendingWordEdits.h"
#include "words/WordListEdits.h"
#include "words/WordListProgress.h"

#include <QDialog>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QListWidgetItem;
class QMenu;
class QMenuBar;
class TStartLetChooser;
class TWordList;
class TWordListManagerHost;

namespace Ui {
class WordListDi;
}

/// "Word List Manager": the main word lists with their counts and descriptions, the words of
/// one list by start letter with editing, merging, equivalent letters, exports, backup and
/// restore, the bulk edits, and the theme lists with their editor.
class TWordListDi : public QDialog
{
    Q_OBJECT

public:
    TWordListDi(QWidget *parent, TWordListManagerHost &host);
    ~TWordListDi() override;

    /// Puts the open lists' and the theme lists' names in their boxes and clears both views.
    void RefreshLists();
    /// The check step before most commands: offers to save pending word edits and a changed
    /// theme list. Both end empty.
    void SaveChanges();

    // --- Choices the user makes in the system's dialogs; tests put their own here ------------
    /// Runs a modal dialog of the manager: QDialog::exec unless replaced.
    std::function<int(QDialog &dialog)> ExecDialog;
    /// A file to save: title, filter, proposed path; empty when cancelled.
    std::function<std::string(const std::string &title, const std::string &filter,
                              const std::string &proposed)>
        ChooseSaveFile;
    /// Files to open: title, filter, folder, several allowed; none when cancelled.
    std::function<std::vector<std::string>(const std::string &title, const std::string &filter,
                                           const std::string &folder, bool several)>
        ChooseOpenFiles;
    /// A line of text: caption, prompt, proposed; none when cancelled.
    std::function<std::optional<std::string>(const std::string &caption, const std::string &prompt,
                                             const std::string &proposed)>
        AskText;
    /// The progress display the lists' rebuilds get while the manager is open ("Changing Word
    /// List", owned by the manager); applied to the lists by RefreshLists.
    TProgressFactory RebuildProgress;
    /// Opens a folder in the desktop's file manager.
    std::function<void(const std::string &folder)> OpenFolder;
    /// Sends a file to the desktop's trash; false when it could not.
    std::function<bool(const std::string &path)> MoveToTrash;
    /// The clock the word list's letter keys are timed by: a letter jumps to its words only a
    /// second after the last key.
    std::function<std::chrono::steady_clock::time_point()> KeyClock = [] {
        return std::chrono::steady_clock::now();
    };

    /// The scored words on show in the word list, in order.
    std::vector<std::string> ShownWords() const;
    const TPendingWordEdits &PendingEdits() const { return pending_; }
    /// The list whose words are shown, or null.
    TWordList *ShownList() const;
    int ShownCount() const { return shownCount_; }
    TStartLetChooser &StartLetters() { return *letters_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Main lists and the word view.
    void buildMenus();
    void connectControls();
    void DoClearWords();
    void DoChangeInfo();
    void DoChangeLet();
    void fillWordsStartingWith(unsigned char c);
    void fillAllWords();
    void DoWordSelected();
    void DoChangeEdit();
    void wordListKey(QKeyEvent *event);
    void deleteSelectedWord();
    void changeSelectedScore(int by);
    void jumpLetter(int step, bool selectLast);
    void setWordItem(QListWidgetItem &item, const std::string &scoredWord);
    void clearEditor();
    bool largeList() const;
    /// Where the scores are drawn in the word list: under the "Score" heading.
    int scoreColumn() const;
    void WordListMenuClick();
    void Convert1Click();

    // Commands of the menus.
    void DoMerge();
    void Equivalentletters1Click();
    void CopyTextMenuClick();
    void AddClipClick();
    void DoConvert();
    void PlainThemeMenuClick();
    void ViewfolderinWindowsExplorer1Click();
    void Reloadfromdisk1Click();
    void Backup1Click();
    void Restorefrombackup1Click();

    // Bulk edits.
    void newListClick();
    void renameListClick();
    void deleteListClick();
    void viewClick();
    void addWordsClick();
    void addTextFileClick();
    void ChooseTextFiles(bool convert, bool scored);
    void AddTextFiles(const std::vector<std::string> &files);
    void addScoredTextFiles(const std::vector<std::string> &files);
    void convertTextFile(const std::vector<std::string> &files);
    void convertThemeText(const std::vector<std::string> &files);
    void addWordsFromText(const std::vector<std::string> &words, const std::string &caption);
    std::optional<TAddScores> askAddScores();
    void removeWordsFromClick();
    void removeWordsClick();
    void changeScoresClick();
    void changeFormatClick();
    void characterSetClick();
    void duplicateFilterClick();
    void themeToListClick();
    void clueDatabaseToListClick();

    // Theme lists.
    void LeftPanChange();
    void ThemeListsClick();
    void ThemeWordsChange();
    void ThemeDelButClick();
    void ThemeClearClick();
    void SortButClick();
    void RemDupButClick();
    void changeThemeCase(int mode);
    void newThemeList();
    /// Lists the theme lists' names again, keeping the shown one selected.
    void refreshThemeNames();
    void selectThemeList(const std::string &name);
    void setThemeLines(const QStringList &lines);
    QStringList themeLines() const;

    /// Runs a command: the errors it raises are shown, a silent abort ends it quietly, and the
    /// lists are shown afresh when it changed them.
    void runCommand(const std::function<void()> &command);
    /// Runs a change of the shown list and shows its words afresh.
    void changeShownList(const std::function<void(TWordList &list)> &change);
    TWordList *listNamed(const std::string &name) const;
    std::string shownListName() const;
    std::string selectedThemeName() const;
    int shownCharset() const;
    void reloadAndSelect(const std::string &name);

    TWordListManagerHost &host_;
    std::unique_ptr<Ui::WordListDi> ui_;
    QMenuBar *menuBar_ = nullptr;
    QMenu *wordListMenu_ = nullptr;
    QMenu *convertMenu_ = nullptr;
    QMenu *caseMenu_ = nullptr;
    std::vector<QAction *> wordListItems_;
    QAction *addClipAction_ = nullptr;
    QAction *listToTextAction_ = nullptr;
    QAction *listToThemeAction_ = nullptr;
    QAction *themeToListAction_ = nullptr;
    TStartLetChooser *letters_ = nullptr;
    TPendingWordEdits pending_;
    /// Set while the dialog fills the edit controls itself.
    bool editingLock_ = false;
    int shownIndex_ = -1;
    int shownCount_ = 0;
    std::string shownTheme_;
    std::chrono::steady_clock::time_point lastKeyTime_;
    std::string textFolder_;
    std::string exportFolder_;
};
