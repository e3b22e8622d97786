// The word-list manager's commands on whole lists: merging, equivalent letters, exports,
// the folder, reloading, and backup and restore.

#include "common/Exceptions.h"
#include "platform/MessageBox.h"
#include "ui_WordListDi.h"
#include "words/WordList.h"
#include "words/WordListBackup.h"
#include "words/WordListEdits.h"
#include "words/ui/BackWaitDi.h"
#include "words/ui/CabFileChooser.h"
#include "words/ui/EquivLetDi.h"
#include "words/ui/ListWords.h"
#include "words/ui/MergeDi.h"
#include "words/ui/WordListDi.h"
#include "words/ui/WordListManagerHost.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>

namespace {

/// A character set of lists that may be merged without asking: ANSI and default count as one.
uint32_t mergeCharset(uint32_t charset)
{
    // A list with charset 1 and one with charset 0 both give 0, so they compare equal and merge
    // without a question. Other values stand for themselves.
    return charset == 1 ? 0 : charset;
}

/// The hourglass for the life of a command step.
struct THourglass
{
    // Qt keeps override cursors on a stack, so this push needs the matching pop in the destructor,
    // which also runs when a command step throws.
    THourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~THourglass() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor stack a second time and could take away a cursor that another
    // step had set.
    THourglass(const THourglass &) = delete;
    THourglass &operator=(const THourglass &) = delete;
};

// For "lists/animals.txt" this gives "lists"; a bare file name gives an empty string.
std::string folderOf(const std::string &path)
{
    return std::filesystem::path(path).parent_path().string();
}

} // namespace

// Called to create the actions that WordListMenuClick and Convert1Click later show, hide and
// enable, so it has to run before either menu can open.
void TWordListDi::buildMenus()
{
    menuBar_ = new QMenuBar(this);
    layout()->setMenuBar(menuBar_);
    // The handler is captured by value because the connection outlives this function. Going
    // through runCommand gives the menu commands one common way to run.
    const auto item = [this](QMenu *menu, const char *text, const char *name,
                             void (TWordListDi::*handler)()) {
        QAction *action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromUtf8(name));
        connect(action, &QAction::triggered, this,
                [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
        return action;
    };
    wordListMenu_ = menuBar_->addMenu(QStringLiteral("&Word List"));
    wordListMenu_->setObjectName(QStringLiteral("WordListMenu"));
    // A braced list is evaluated from left to right, so menu order and index agree: 0 makes a new
    // list, 1 copies, 2 to 4 rename, duplicate and delete, 5 adds from the clipboard, and 6
    // onwards are for main lists. WordListMenuClick relies on these numbers; an entry put in
    // between shifts them.
    wordListItems_ = {
        item(wordListMenu_, "&New list...", "NewListMen", &TWordListDi::newListClick),
        item(wordListMenu_, "Copy to cli&pboard", "CopyTextMenu", &TWordListDi::CopyTextMenuClick),
        item(wordListMenu_, "R&ename list...", "RenameMen", &TWordListDi::renameListClick),
        item(wordListMenu_, "D&uplicate/filter list...", "DuplicateMen",
             &TWordListDi::duplicateFilterClick),
        item(wordListMenu_, "&Delete list", "DeleteListMen", &TWordListDi::deleteListClick),
        item(wordListMenu_, "Add words from clip&board", "AddClipMen", &TWordListDi::AddClipClick),
        item(wordListMenu_, "&Add words...", "AddWordsMen", &TWordListDi::addWordsClick),
        item(wordListMenu_, "Add &theme list/text file...", "AddTextMen",
             &TWordListDi::addTextFileClick),
        item(wordListMenu_, "Add &other lists...", "MergeMen", &TWordListDi::DoMerge),
        item(wordListMenu_, "&Remove words from...", "RemoveFromMen",
             &TWordListDi::removeWordsFromClick),
        item(wordListMenu_, "Re&move words...", "RemoveWordsMen", &TWordListDi::removeWordsClick),
        item(wordListMenu_, "&Change scores....", "ChangeScoresMen",
             &TWordListDi::changeScoresClick),
        item(wordListMenu_, "Change &format/case...", "ChangeFormatMen",
             &TWordListDi::changeFormatClick),
        item(wordListMenu_, "Character &set...", "CharsetMen", &TWordListDi::characterSetClick),
        item(wordListMenu_, "Equi&valent letters...", "Equivalentletters1",
             &TWordListDi::Equivalentletters1Click),
    };
    // This must stay the index of "Add words from clipboard", which has rules of its own in
    // WordListMenuClick.
    addClipAction_ = wordListItems_[5];
    // The state is worked out each time the menu opens, from the tab, the selection and the
    // clipboard of that moment.
    connect(wordListMenu_, &QMenu::aboutToShow, this, &TWordListDi::WordListMenuClick);

    convertMenu_ = menuBar_->addMenu(QStringLiteral("&Convert"));
    convertMenu_->setObjectName(QStringLiteral("Convert1"));
    listToTextAction_ =
        item(convertMenu_, "List to plain &text file...", "ConvertMen", &TWordListDi::DoConvert);
    listToThemeAction_ = item(convertMenu_, "List to theme list...", "PlainThemeMenu",
                              &TWordListDi::PlainThemeMenuClick);
    convertMenu_->addSeparator();
    themeToListAction_ = item(convertMenu_, "Theme list to list...", "ThemeToListMen",
                              &TWordListDi::themeToListClick);
    // This entry and the scored one pass arguments to ChooseTextFiles, which the argument-less
    // handler type of item cannot carry, so they are connected by hand.
    QAction *plain = convertMenu_->addAction(QStringLiteral("&Plain text file..."));
    plain->setObjectName(QStringLiteral("PlainTextMen"));
    connect(plain, &QAction::triggered, this,
            [this] { runCommand([this] { ChooseTextFiles(true, false); }); });
    QAction *scored = convertMenu_->addAction(QStringLiteral("Plain text &scored list..."));
    scored->setObjectName(QStringLiteral("ScoredTextMen"));
    connect(scored, &QAction::triggered, this,
            [this] { runCommand([this] { ChooseTextFiles(true, true); }); });
    item(convertMenu_, "&Clue database words to list...", "ClueDatabaseMen",
         &TWordListDi::clueDatabaseToListClick);
    connect(convertMenu_, &QMenu::aboutToShow, this, &TWordListDi::Convert1Click);

    QMenu *files = menuBar_->addMenu(QStringLiteral("Files"));
    files->setObjectName(QStringLiteral("FilesMenu"));
    item(files, "&View folder in Windows Explorer", "ViewfolderinWindowsExplorer1",
         &TWordListDi::ViewfolderinWindowsExplorer1Click);
    item(files, "&Backup all word lists...", "Backup1", &TWordListDi::Backup1Click);
    item(files, "&Restore from backup...", "Restorefrombackup1",
         &TWordListDi::Restorefrombackup1Click);
    item(files, "Re-load from disk", "Reloadfromdisk1", &TWordListDi::Reloadfromdisk1Click);

    caseMenu_ = new QMenu(this);
    const char *cases[] = {"&Capitalize", "&Initial caps", "&Upper case", "&Lower case"};
    // The position in cases is the mode changeThemeCase switches on, so both orders must match: 0
    // is Capitalize, 3 is Lower case. The mode is captured by value because the loop variable goes
    // on changing.
    for (int mode = 0; mode < 4; ++mode)
        connect(caseMenu_->addAction(QString::fromUtf8(cases[mode])), &QAction::triggered, this,
                [this, mode] { changeThemeCase(mode); });
    // The point (0, height) of the button is its lower left corner, so the menu drops down just
    // below it.
    connect(ui_->CaseBut, &QPushButton::clicked, this, [this] {
        caseMenu_->popup(ui_->CaseBut->mapToGlobal(QPoint(0, ui_->CaseBut->height())));
    });
}

void TWordListDi::WordListMenuClick()
{
    // Tab 0 holds the main lists; the other tab holds the theme lists.
    const bool mainTab = ui_->LeftPan->currentIndex() == 0;
    const bool mainSelected = mainTab && ShownList();
    // What counts as selected depends on the tab: a shown main list on the first, a shown theme
    // list on the other.
    const bool selected = mainTab ? mainSelected : !shownTheme_.empty();
    // The entries from 6 on work on main lists alone, so they vanish on the theme tab instead of
    // turning grey.
    for (size_t i = 6; i < wordListItems_.size(); ++i) {
        wordListItems_[i]->setVisible(mainTab);
        wordListItems_[i]->setEnabled(mainSelected);
    }
    // Copying stays visible on both tabs, while renaming, duplicating and deleting are hidden on
    // the theme tab by the next loop.
    for (size_t i = 1; i <= 4; ++i)
        wordListItems_[i]->setEnabled(selected);
    for (size_t i = 2; i <= 4; ++i)
        wordListItems_[i]->setVisible(mainTab);
    addClipAction_->setVisible(selected);
    // Text of at least two characters after trimming is needed: "a" leaves the entry grey, "ab"
    // enables it.
    addClipAction_->setEnabled(QApplication::clipboard()->text().trimmed().size() > 1);
}

void TWordListDi::Convert1Click()
{
    const bool mainTab = ui_->LeftPan->currentIndex() == 0;
    listToTextAction_->setVisible(mainTab);
    listToThemeAction_->setVisible(mainTab);
    listToTextAction_->setEnabled(ShownList() != nullptr);
    listToThemeAction_->setEnabled(ShownList() != nullptr);
    // This needs the theme tab with a theme shown and also a main list still selected on the other
    // tab.
    themeToListAction_->setEnabled(!mainTab && !shownTheme_.empty() && ShownList());
}

// Runs a change on the shown list and then makes the dialog show that list again. With no list
// shown the change is not called. The callback runs before this returns, so callers may capture
// their locals by reference.
void TWordListDi::changeShownList(const std::function<void(TWordList &list)> &change)
{
    TWordList *list = ShownList();
    if (!list)
        return;
    const int row = ui_->ListNames->currentRow();
    try {
        change(*list);
    } catch (...) {
        // The change may have failed halfway, so what is on screen can't be relied on. Going to
        // row -1 and back makes the current row really change; setting the row it already has
        // would send no signal. The exception then goes on to the caller.
        shownIndex_ = -1;
        ui_->ListNames->setCurrentRow(-1);
        ui_->ListNames->setCurrentRow(row);
        throw;
    }
    // The list's words changed on the disk: shown afresh, as on selecting it.
    shownIndex_ = -1;
    // With the signals blocked, putting the row back does not start the selection handling; the
    // refresh is left to DoClearWords.
    const QSignalBlocker block(ui_->ListNames);
    ui_->ListNames->setCurrentRow(row);
    DoClearWords();
}

void TWordListDi::DoMerge()
{
    SaveChanges();
    TWordList *target = ShownList();
    if (!target)
        return;
    // The target is left out by pointer, so a list can't be offered for merging into itself.
    std::vector<std::string> names;
    for (const TWordListEntry &entry : host_.OpenWordLists())
        if (entry.List != target)
            names.push_back(entry.Name);
    TMergeDi dialog(this, names, shownListName());
    if (ExecDialog(dialog) != QDialog::Accepted) {
        // After a cancel, an empty change is run just for the refresh that changeShownList does.
        changeShownList([](TWordList &) {});
        return;
    }
    std::vector<TWordList *> sources;
    // The dialog gives back names, so each is looked up again; one that finds no list is passed
    // over.
    for (const std::string &name : dialog.Chosen()) {
        TWordList *source = listNamed(name);
        if (!source)
            continue;
        // Any answer but Yes drops only this source; the remaining ones are still considered.
        // Charsets 0 and 1 raise no question, since mergeCharset makes them equal.
        if (mergeCharset(source->CharSet()) != mergeCharset(target->CharSet()) &&
            RunMessageBox(this,
                          "Word lists " + name + " and " + shownListName() +
                              " \nhave different character sets. Using them together\nmay cause "
                              "unpredictable results. Continue anyway?",
                          "Word Lists", MB_YESNO | MB_ICONQUESTION) != IDYES)
            continue;
        sources.push_back(source);
    }
    // This runs even when every source was dropped, so that the list is still shown afresh.
    changeShownList([&](TWordList &list) {
        if (!sources.empty())
            list.MergeLists(sources, dialog.Options(), dialog.AdjustOnly());
    });
}

void TWordListDi::Equivalentletters1Click()
{
    TWordList *list = ShownList();
    if (!list)
        return;
    // Saving comes before the dialog is built on the list, so that it starts from the saved words.
    SaveChanges();
    TEquivLetDi dialog(this, *list, host_.WordsFont());
    if (ExecDialog(dialog) != QDialog::Accepted)
        return;
    // The rewrite goes through changeShownList so that the list is shown again whether it succeeds
    // or throws. A cancelled dialog changes nothing and needs no refresh.
    changeShownList([&](TWordList &shown) { shown.RewriteIndex(dialog.LetterMap()); });
}

void TWordListDi::CopyTextMenuClick()
{
    // The theme text is copied from the editor as it stands, with typing not yet saved, so nothing
    // is saved first.
    if (ui_->LeftPan->currentIndex() == 1) {
        QApplication::clipboard()->setText(ui_->ThemeWords->toPlainText());
        return;
    }
    SaveChanges();
    TWordList *list = ShownList();
    if (!list)
        return;
    const THourglass hourglass;
    // With an empty file name it is the returned text that is used, without scores. ShownListText
    // needs the list's character set to turn it into text for the clipboard.
    QApplication::clipboard()->setText(
        ShownListText(list->ExportWordsText({}, false), static_cast<int>(list->CharSet())));
}

void TWordListDi::AddClipClick()
{
    const QString text = QApplication::clipboard()->text();
    if (ui_->LeftPan->currentIndex() == 1) {
        // The text goes in at the cursor, in place of any selection, and stays an edit of the
        // theme until it is saved.
        ui_->ThemeWords->insertPlainText(text);
        return;
    }
    SaveChanges();
    TWordList *list = ShownList();
    if (!list)
        return;
    // The clipboard text is first converted with the list's character set, because ReadTextWords
    // is then told to read it as Windows text.
    const std::string typed = TypedListText(text, static_cast<int>(list->CharSet()));
    addWordsFromText(ReadTextWords(typed, TTextEncoding::Windows, 0), "Clipboard");
}

void TWordListDi::DoConvert()
{
    SaveChanges();
    TWordList *list = ShownList();
    if (!list)
        return;
    // The folder of the last export is offered again; before the first one it is the word-list
    // folder.
    const std::string folder = exportFolder_.empty() ? host_.WordListFolder() : exportFolder_;
    const std::string file =
        ChooseSaveFile("", "Text File (*.TXT *.txt)", folder + "/" + shownListName() + ".txt");
    if (file.empty())
        return;
    // The second button is the default, so pressing Enter exports without scores.
    const bool scores =
        RunMessageBox(this, "Do you want to include word scores in the exported list?",
                      "Word Lists", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    {
        // The inner block puts the cursor back before the theme lists are read again.
        const THourglass hourglass;
        list->ExportWordsText(file, scores);
    }
    // Set only after the export has returned, so a failed export leaves the remembered folder as
    // it was.
    exportFolder_ = folderOf(file);
    // The new file may lie in the theme folder. The host must reload first, because
    // refreshThemeNames takes its names from the host.
    host_.ReloadThemeLists();
    refreshThemeNames();
}

void TWordListDi::PlainThemeMenuClick()
{
    SaveChanges();
    TWordList *list = ShownList();
    if (!list)
        return;
    // A list of 19,999 words goes on without a question; from 20,000 the user is asked.
    if (list->WordCount() >= 20000 &&
        RunMessageBox(this, "This list is rather large to be a theme list. Continue anyway?",
                      "Convert to theme list", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const auto typed = AskText("Convert to theme list", "Name for list", shownListName());
    if (!typed)
        return;
    // From here on the name from CheckListName is used, not the typed one, so file, question and
    // selection agree.
    const std::string name = CheckListName(*typed);
    const std::string file = ThemeListFile(host_.ThemeListFolder(), name);
    // Case is ignored, so "animals" also meets an existing "Animals.txt". Any answer but Yes
    // leaves before anything is written.
    if (FileExistsInAnyCase(host_.ThemeListFolder(), name + ".txt") &&
        RunMessageBox(this, "A file named " + name + " already exists. Replace it?",
                      "Convert to theme list", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    {
        const THourglass hourglass;
        // Does nothing when the folder exists; without it the export would have nowhere to write
        // the first theme list.
        std::filesystem::create_directories(host_.ThemeListFolder());
        list->ExportWordsText(file, false);
    }
    // The order matters: selectThemeList finds only names already in the widget, so the host
    // reloads and the names are refreshed before it.
    host_.ReloadThemeLists();
    refreshThemeNames();
    ui_->LeftPan->setCurrentIndex(1);
    selectThemeList(name);
}

void TWordListDi::ViewfolderinWindowsExplorer1Click()
{
    SaveChanges();
    if (RunMessageBox(this,
                      "If you add or remove files in Windows Explorer you must re-load the files "
                      "using the menu option.\n\nOnly theme word lists (in the Themes folder) may "
                      "be edited outside Quorvane.",
                      "Word Lists", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    // Opens the folder that belongs to the tab in front.
    OpenFolder(ui_->LeftPan->currentIndex() == 0 ? host_.WordListFolder()
                                                 : host_.ThemeListFolder());
}

void TWordListDi::Reloadfromdisk1Click()
{
    // Edits are saved before the files are read again, and RefreshLists comes last to take up the
    // lists the host has just opened. Restorefrombackup1Click also ends here.
    SaveChanges();
    host_.ReloadWordLists();
    RefreshLists();
}

void TWordListDi::Backup1Click()
{
    SaveChanges();
    const QDate today = QDate::currentDate();
    const std::string last = host_.LastListBackup();
    // The first backup is offered the word-list folder, later ones the folder of the last cabinet.
    const std::string folder = last.empty() ? host_.WordListFolder() : folderOf(last);
    const std::string file = ChooseSaveFile(
        "", "backup file (CAB) (*.cab)",
        folder + "/" + WordListBackupName(today.year(), today.month(), today.day()) + ".cab");
    if (file.empty())
        return;
    TBackWaitDi wait(this);
    wait.show();
    // No other command can be started from this dialog while the files are being read. Both the
    // normal path and the catch block must enable it again.
    setEnabled(false);
    const TBackupProgress progress{[&](const std::string &name) { wait.ShowFile(name); },
                                   [&] { return wait.Cancelled(); }};
    bool written = false;
    try {
        written =
            WriteWordListBackup(file, host_.WordListFolder(), host_.ThemeListFolder(), progress);
    } catch (...) {
        setEnabled(true);
        throw;
    }
    setEnabled(true);
    // Only a backup reported as written is remembered, so a later restore is not pointed at an
    // unfinished cabinet.
    if (written)
        host_.SetLastListBackup(file);
}

void TWordListDi::Restorefrombackup1Click()
{
    const std::string last = host_.LastListBackup();
    const std::vector<std::string> files =
        ChooseOpenFiles("Select backup file", "backup file (CAB) (*.cab)",
                        last.empty() ? host_.WordListFolder() : last, false);
    if (files.empty())
        return;
    TWordListCabinet cabinet(files.front());
    TCabFileChooser chooser(this, cabinet.Entries());
    if (ExecDialog(chooser) != QDialog::Accepted)
        return;
    if (RunMessageBox(this,
                      "Restoring from a backup will replace existing files, losing any recent "
                      "changes. Continue?",
                      "Word Lists", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    // Unsaved edits are dropped only now, after both confirmations. Reloadfromdisk1Click starts
    // with SaveChanges, which could otherwise write old edits over the files just restored.
    pending_.Clear();
    ui_->ThemeWords->document()->setModified(false);
    TBackWaitDi wait(this);
    wait.SetButtonCaption(QStringLiteral("Abort"));
    wait.show();
    setEnabled(false);
    const TBackupProgress progress{[&](const std::string &name) { wait.ShowFile(name); },
                                   [&] { return wait.Cancelled(); }};
    TRestoreResult result;
    try {
        result = cabinet.Restore(host_.WordListFolder(), host_.ThemeListFolder(), chooser.Chosen(),
                                 progress);
    } catch (...) {
        setEnabled(true);
        // Some files may already have been replaced when the restore fails, so the lists are
        // loaded again before the error goes on.
        Reloadfromdisk1Click();
        throw;
    }
    setEnabled(true);
    wait.hide();
    Reloadfromdisk1Click();
    // Refused entries don't stop the others; they are gathered and reported once, each name on a
    // line of its own.
    if (!result.Refused.empty()) {
        std::string names;
        for (const std::string &name : result.Refused)
            names += "\n" + name;
        RunMessageBox(this,
                      "These files of the backup are not word lists and were not restored:" + names,
                      "Word Lists", MB_OK | MB_ICONWARNING);
    }
}
