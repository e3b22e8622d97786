/*
 * Collects the words and options for a vocabulary puzzle or a word search from the pages of one
 * tabbed dialog. The widgets hold most of the state; the modified flags beside them help decide
 * whether closing has anything to write back. Loading text into the words box raises its flag
 * through strsChange(), so loaders lower the flag afterwards. Files come in through
 * readChosenFile() and go out through writeFile(), which report failures and let their callers
 * stop. okBtnClick() ties it together: collect, count, save, look for the blacklist, then accept.
 * SetMode() has to come before SetWordLists(), which filters by the mode it finds.
 */
#include "fill/ui/VocabDi.h"

#include "common/BlacklistFile.h"
#include "common/Exceptions.h"
#include "common/StreamUtils.h"
#include "common/TextUtils.h"
#include "fill/ui/HiddenWordMakeDi.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "ui_VocabDi.h"
#include "words/WordListEdits.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <system_error>

namespace {

const char *const TooFewWords = "You must type in at least two words that will fit in the grid.";

// The counterpart of toStdString(), which gives UTF-8. Passing the size keeps text that follows an
// embedded zero byte.
QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const char *const TooLargeDatabase =
    "The Clue Database selected is too large to use\rfor creating vocabulary puzzles";

} // namespace

TVocabDi::TVocabDi(QWidget *parent, TVocabDiServices services)
    : QDialog(parent), ui_(std::make_unique<Ui::VocabDi>()), services_(std::move(services))
{
    ui_->setupUi(this);
    ui_->ClueGrid->setHorizontalHeaderLabels({"Word", "Clue"});
    connect(ui_->Tabs, &QTabWidget::currentChanged, this, &TVocabDi::tabsChange);
    connect(ui_->Strs, &QPlainTextEdit::textChanged, this, &TVocabDi::strsChange);
    // activated is sent only for a choice the user makes, so selecting an entry from code, as
    // saveWords() does, does not load the file over the words box.
    connect(ui_->ThemeLists, &QComboBox::activated, this, &TVocabDi::themeListsClick);
    connect(ui_->ClearBut, &QPushButton::clicked, this, &TVocabDi::clearWords);
    connect(ui_->SaveWdsBut, &QPushButton::clicked, this, &TVocabDi::saveWords);
    connect(ui_->LoadWdsBut, &QPushButton::clicked, this, &TVocabDi::loadWords);
    connect(ui_->HiddenPhrase, &QPushButton::clicked, this, &TVocabDi::hiddenPhraseClick);
    // currentIndexChanged, unlike activated, also reports changes made by code, so refilling the
    // lists updates the build button too.
    connect(ui_->Lists, &QComboBox::currentIndexChanged, this, &TVocabDi::tabsChange);
    connect(ui_->CheckAccidental, &QCheckBox::toggled, this, &TVocabDi::accidentalChange);
    connect(ui_->BlackListList, &QCheckBox::toggled, this, &TVocabDi::accidentalChange);
    connect(ui_->VocabCheckSubstrings, &QCheckBox::toggled, ui_->VocabSubStringLen,
            &QSpinBox::setEnabled);
    connect(ui_->WSCheckSubstrings, &QCheckBox::toggled, ui_->WSSubStringLen,
            &QSpinBox::setEnabled);
    // textEdited is sent for typing but not for setText(), so OfferAlphabet() and ApplySettings()
    // can fill the box without raising the flag.
    connect(ui_->Alph, &QLineEdit::textEdited, this, [this] { alphabetEdited_ = true; });
    connect(ui_->EditBlacklist, &QPushButton::clicked, this, [this] {
        QDesktopServices::openUrl(
            QUrl::fromLocalFile(fromUtf8(BlacklistFile(services_.ThemesFolder))));
    });
    // Moving into the last row appends another, so typing can go on past the end: with 16 rows,
    // entering row index 15 makes it 17.
    connect(ui_->ClueGrid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row == ui_->ClueGrid->rowCount() - 1)
            ui_->ClueGrid->insertRow(ui_->ClueGrid->rowCount());
    });
    connect(ui_->Button3, &QPushButton::clicked, this, [this] {
        ui_->ClueGrid->clearContents();
        ui_->ClueGrid->setRowCount(16);
        // With no name chosen and saving unticked, okBtnClick() does not write the emptied table
        // over the database it came from.
        ui_->DataName->setCurrentIndex(-1);
        ui_->SaveData->setChecked(false);
        ui_->ClueGrid->setFocus();
    });
    connect(ui_->DataName, &QComboBox::activated, this, [this] {
        const std::string name = ui_->DataName->currentText().toStdString();
        // The name is checked before a path is built from it, and saving back is enabled only once
        // the file has really been read.
        if (IsValidFileName(name + ".csv") &&
            LoadClueDatabase(services_.DatabaseFolder + "/" + name + ".csv"))
            ui_->SaveData->setEnabled(true);
    });
    connect(ui_->LoadDatBut, &QPushButton::clicked, this, &TVocabDi::loadDatabase);
    connect(ui_->Button4, &QPushButton::clicked, this, &TVocabDi::saveDatabase);
    connect(ui_->ClueGrid, &QTableWidget::itemChanged, this, [this] { cluesModified_ = true; });
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TVocabDi::okBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &TVocabDi::reject);
    connect(ui_->SavebutBtn, &QPushButton::clicked, this, [this] {
        if (services_.SaveSettings)
            services_.SaveSettings(CurrentSettings());
    });
    // Nothing is loaded yet, so there is no theme list or database to save back to and there are
    // no words to save.
    ui_->SaveTheme->setEnabled(false);
    ui_->SaveData->setEnabled(false);
    ui_->SaveWdsBut->setEnabled(false);
    // toggled reports only changes, so the length boxes need their starting state set here;
    // ticking a check box later enables its own.
    ui_->VocabSubStringLen->setEnabled(false);
    ui_->WSSubStringLen->setEnabled(false);
    accidentalChange();
    SetMode(vmVocabulary);
}

TVocabDi::~TVocabDi() = default;

void TVocabDi::SetMode(TVocabMode mode)
{
    mode_ = mode;
    const bool search = mode == vmWordSearch;
    setWindowTitle(search ? "Create word search puzzle" : "Create vocabulary puzzle");
    QTabWidget &tabs = *ui_->Tabs;
    tabs.setTabVisible(tabs.indexOf(ui_->CluesPage), !search);
    tabs.setTabVisible(tabs.indexOf(ui_->VocabOptsPage), !search);
    tabs.setTabVisible(tabs.indexOf(ui_->WordSearchOptsPage), search);
    ui_->HiddenPhrase->setVisible(search);
    // The clue page has just been hidden, so a word search moves to a page that stays visible.
    if (search)
        tabs.setCurrentWidget(ui_->WordsPage);
    // Called directly because currentChanged is not sent when the current page stays the same.
    tabsChange();
}

void TVocabDi::SetThemeLists(const std::vector<std::string> &names)
{
    // saveWords() passes themeLists_ itself as names; the self-assignment leaves the vector
    // intact, and the sort then puts the new name in its place.
    themeLists_ = names;
    std::sort(themeLists_.begin(), themeLists_.end());
    ui_->ThemeLists->clear();
    for (const std::string &name : themeLists_)
        ui_->ThemeLists->addItem(fromUtf8(name));
    // Adding to an empty combo box can select its first entry. Taking that back keeps a list from
    // appearing chosen when its words are not in the box.
    ui_->ThemeLists->setCurrentIndex(-1);
}

void TVocabDi::SetClueDatabases(const std::vector<std::string> &names)
{
    ui_->DataName->clear();
    for (const std::string &name : names)
        ui_->DataName->addItem(fromUtf8(name));
    ui_->DataName->model()->sort(0);
    ui_->DataName->setCurrentIndex(-1);
}

void TVocabDi::SetWordLists(const std::vector<TVocabWordList> &lists)
{
    // Selections are remembered by name, because clear() drops them and positions may shift.
    // findText() gives -1 for a list that is gone, which leaves nothing chosen.
    const QString chosen = ui_->Lists->currentText();
    const QString blacklist = ui_->CheckWordList->currentText();
    ui_->Lists->clear();
    ui_->CheckWordList->clear();
    for (const TVocabWordList &list : lists) {
        ui_->CheckWordList->addItem(fromUtf8(list.Name));
        if (mode_ == vmVocabulary || list.Words < MaxWordSearchListWords)
            ui_->Lists->addItem(fromUtf8(list.Name));
    }
    // A word search starts with no list chosen, even when the earlier one is offered again.
    ui_->Lists->setCurrentIndex(mode_ == vmWordSearch ? -1 : ui_->Lists->findText(chosen));
    ui_->CheckWordList->setCurrentIndex(ui_->CheckWordList->findText(blacklist));
    tabsChange();
}

void TVocabDi::SetGridSpace(int freeSquares, const QFont &letterFont)
{
    freeSquares_ = freeSquares;
    letterFont_ = letterFont;
    // Only this copy is set to 9 points; letterFont_ keeps its own size for the hidden-phrase
    // dialog.
    QFont font = letterFont;
    font.setPointSize(9);
    ui_->Alph->setFont(font);
}

void TVocabDi::OfferAlphabet(const QString &alphabet)
{
    if (ui_->Alph->text().isEmpty())
        ui_->Alph->setText(alphabet);
}

QString TVocabDi::Alphabet() const
{
    return ui_->Alph->text().trimmed();
}

std::string TVocabDi::ChosenWordList() const
{
    return ui_->Lists->currentText().toStdString();
}

TVocabPage TVocabDi::WordsPage() const
{
    QWidget *page = ui_->Tabs->currentWidget();
    if (page == ui_->CluesPage)
        return vpClues;
    if (page == ui_->WordListPage)
        return vpWordList;
    if (page == ui_->WordsPage)
        return vpWords;
    return page == ui_->VocabOptsPage ? vpVocabOptions : vpWordSearchOptions;
}

void TVocabDi::ApplySettings(const TVocabFillSettings &s)
{
    ui_->SaveTheme->setChecked(s.SaveThemeChanges);
    ui_->SaveData->setChecked(s.SaveClueChanges);
    QWidget *pages[] = {ui_->WordsPage, ui_->CluesPage, ui_->WordListPage};
    // The array is indexed by the page value, so its order must match vpWords, vpClues,
    // vpWordList. A value beyond those falls back to the words page instead of reading past the
    // end.
    ui_->Tabs->setCurrentWidget(pages[s.Page <= vpWordList ? s.Page : vpWords]);
    ui_->Lists->setCurrentIndex(ui_->Lists->findText(fromUtf8(s.WordList)));
    ui_->MinLen->setValue(s.MinLength);
    ui_->MinScore->setValue(s.MinScore);
    (s.SquareTypes == 1 ? ui_->SqVoids : ui_->SqBlocks)->setChecked(true);
    QRadioButton *adjacent[] = {ui_->AllowAlways, ui_->AllowNever, ui_->AllowNotLists};
    // The stored number picks the button: 0 AllowAlways, 1 AllowNever, 2 AllowNotLists. The clamp
    // keeps a stray value inside the array, so 7 becomes 2 and -1 becomes 0.
    adjacent[std::clamp(s.AllowAdjacent, 0, 2)]->setChecked(true);
    ui_->AvoidVocabSubwords->setChecked(s.AvoidVocabSubWords);
    ui_->VocabCheckSubstrings->setChecked(s.VocabCheckSubstrings);
    ui_->VocabSubStringLen->setValue(s.VocabSubstringLength);
    ui_->Diagonal->setChecked(s.Diagonal);
    ui_->Backwards->setChecked(s.Backwards);
    ui_->Overlaps->setChecked(s.AllowOverlaps);
    ui_->MustLink->setChecked(s.MustLink);
    ui_->AvoidWSSubwords->setChecked(s.AvoidWordSearchSubWords);
    ui_->WSCheckSubstrings->setChecked(s.WordSearchCheckSubstrings);
    ui_->WSSubStringLen->setValue(s.WordSearchSubstringLength);
    ui_->LimitNumber->setValue(s.MaxWords);
    // This has to be set before BlackListList. While CheckAccidental is off, ticking BlackListList
    // runs accidentalChange(), which unticks it again at once, and the stored choice would be
    // lost.
    ui_->CheckAccidental->setChecked(s.CheckAccidental);
    ui_->BlackListList->setChecked(s.BlacklistFromList);
    if (s.BlacklistFromList)
        ui_->CheckWordList->setCurrentIndex(
            ui_->CheckWordList->findText(fromUtf8(s.AccidentalList)));
    ui_->MaxCheckScore->setValue(s.MaxCheckScore);
    ui_->Alph->setText(fromUtf8(s.Alphabet));
    alphabetEdited_ = false;
    // Both are run by hand because values that did not change send no signal, and the enabled
    // states must fit the settings either way.
    accidentalChange();
    tabsChange();
}

TVocabFillSettings TVocabDi::CurrentSettings() const
{
    TVocabFillSettings s;
    const TVocabPage page = WordsPage();
    // Saving while an options page is open records the words page, since only the pages that
    // supply words can be restored.
    s.Page = page <= vpWordList ? page : vpWords;
    s.SaveThemeChanges = ui_->SaveTheme->isChecked();
    s.SaveClueChanges = ui_->SaveData->isChecked();
    s.WordList = ChosenWordList();
    s.MinLength = ui_->MinLen->value();
    s.MinScore = ui_->MinScore->value();
    s.SquareTypes = ui_->SqVoids->isChecked() ? 1 : 0;
    s.AllowAdjacent = ui_->AllowAlways->isChecked() ? 0 : ui_->AllowNever->isChecked() ? 1 : 2;
    s.AvoidVocabSubWords = ui_->AvoidVocabSubwords->isChecked();
    s.VocabCheckSubstrings = ui_->VocabCheckSubstrings->isChecked();
    s.VocabSubstringLength = ui_->VocabSubStringLen->value();
    s.Diagonal = ui_->Diagonal->isChecked();
    s.Backwards = ui_->Backwards->isChecked();
    s.AllowOverlaps = ui_->Overlaps->isChecked();
    s.MustLink = ui_->MustLink->isChecked();
    s.AvoidWordSearchSubWords = ui_->AvoidWSSubwords->isChecked();
    s.WordSearchCheckSubstrings = ui_->WSCheckSubstrings->isChecked();
    s.WordSearchSubstringLength = ui_->WSSubStringLen->value();
    s.MaxWords = ui_->LimitNumber->value();
    s.CheckAccidental = ui_->CheckAccidental->isChecked();
    s.BlacklistFromList = ui_->BlackListList->isChecked();
    s.AccidentalList = ui_->CheckWordList->currentText().toStdString();
    s.MaxCheckScore = ui_->MaxCheckScore->value();
    s.Alphabet = ui_->Alph->text().toStdString();
    s.AlphabetEdited = alphabetEdited_;
    return s;
}

// Blank lines stay in, unlike in the counts of tabsChange() and strsChange(): "cat", a blank line
// and "dog" give three entries here but count as two there. An empty box still gives one empty
// line.
std::vector<std::string> TVocabDi::memoLines() const
{
    std::vector<std::string> lines;
    for (const QString &line : ui_->Strs->toPlainText().split('\n'))
        lines.push_back(line.toStdString());
    return lines;
}

// Decides whether the build button is on for the current page and moves the focus to its input.
// The words page needs LeastVocabWords non-empty lines and the word list page a chosen list. The
// clue page is let through because okBtnClick() counts its lines, and the options pages keep the
// button off.
void TVocabDi::tabsChange()
{
    bool build = false;
    switch (WordsPage()) {
    case vpWords:
        build = ui_->Strs->toPlainText().split('\n', Qt::SkipEmptyParts).size() >= LeastVocabWords;
        ui_->Strs->setFocus();
        break;
    case vpClues:
        build = true;
        ui_->ClueGrid->setFocus();
        break;
    case vpWordList:
        build = ui_->Lists->currentIndex() >= 0;
        ui_->Lists->setFocus();
        break;
    default:
        break;
    }
    ui_->OKBtn->setEnabled(build);
}

void TVocabDi::strsChange()
{
    // This is a quick count of non-empty lines for the buttons only; okBtnClick() counts again on
    // what CollectVocabWords() returns, so an enabled button does not promise a build.
    const bool enough =
        ui_->Strs->toPlainText().split('\n', Qt::SkipEmptyParts).size() >= LeastVocabWords;
    ui_->OKBtn->setEnabled(enough);
    ui_->SaveWdsBut->setEnabled(enough);
    wordsModified_ = true;
}

std::string TVocabDi::themeFile(const std::string &name) const
{
    return services_.ThemesFolder + "/" + name + ".txt";
}

void TVocabDi::themeListsClick()
{
    const std::string name = ui_->ThemeLists->currentText().toStdString();
    if (!IsValidFileName(name + ".txt"))
        return;
    const std::optional<std::string> words = readWords(themeFile(name));
    if (!words) {
        // No list stays chosen, so "Save changes" cannot write the words over the refused file.
        ui_->ThemeLists->setCurrentIndex(-1);
        ui_->SaveTheme->setEnabled(false);
        return;
    }
    ui_->Strs->setPlainText(fromUtf8(*words));
    ui_->Strs->moveCursor(QTextCursor::Start);
    ui_->Strs->setFocus();
    ui_->SaveTheme->setEnabled(true);
    wordsModified_ = false;
}

void TVocabDi::keyPressEvent(QKeyEvent *event)
{
    // Delete is a command only while the theme box has the focus and a list is chosen. Every other
    // key goes on to QDialog, which needs it for Escape and Enter.
    if (event->key() == Qt::Key_Delete && ui_->ThemeLists->hasFocus() &&
        ui_->ThemeLists->currentIndex() >= 0) {
        deleteThemeList();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TVocabDi::deleteThemeList()
{
    const std::string name = ui_->ThemeLists->currentText().toStdString();
    if (!IsValidFileName(name + ".txt"))
        return;
    // Without the user's data folder the wastebasket would be made below the current folder.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    // When the file cannot be moved to the wastebasket, nothing else changes: the name stays in
    // the box and in themeLists_, and the words stay too.
    if (!QFile::moveToTrash(fromUtf8(themeFile(name))))
        return;
    themeLists_.erase(std::remove(themeLists_.begin(), themeLists_.end(), name), themeLists_.end());
    ui_->ThemeLists->removeItem(ui_->ThemeLists->currentIndex());
    // Removing the current item can select a neighbour, whose words were never loaded.
    ui_->ThemeLists->setCurrentIndex(-1);
    if (services_.ThemeListsChanged)
        services_.ThemeListsChanged(themeLists_);
    clearWords();
}

void TVocabDi::clearWords()
{
    ui_->Strs->clear();
    ui_->SaveWdsBut->setEnabled(false);
    ui_->SaveTheme->setEnabled(false);
    ui_->ThemeLists->setCurrentIndex(-1);
    wordsModified_ = false;
    ui_->Strs->setFocus();
}

void TVocabDi::loadWords()
{
    const QString path = QFileDialog::getOpenFileName(this, {}, fromUtf8(services_.ThemesFolder),
                                                      "Text file (*.txt)");
    if (!path.isEmpty())
        LoadWords(path.toStdString());
}

bool TVocabDi::LoadWords(const std::string &path)
{
    const std::optional<std::string> words = readWords(path);
    if (!words)
        return false;
    ui_->Strs->setPlainText(fromUtf8(*words));
    ui_->SaveWdsBut->setEnabled(ui_->Strs->toPlainText().split('\n').size() > 2);
    // The file may lie in any folder, so its words belong to no entry of the theme box. Saving
    // back stays off until a theme list is picked or saveWords() gives them a name.
    ui_->SaveTheme->setEnabled(false);
    ui_->ThemeLists->setCurrentIndex(-1);
    wordsModified_ = false;
    return true;
}

std::optional<std::string> TVocabDi::readWords(const std::string &path)
{
    return readChosenFile(path, MaxThemeListBytes,
                          "The file " + path + " is too large to be a list of words.");
}

// Files the user names are read through the one door for them, which refuses at once what is
// not a file (a pipe would hold the program, a device fill its memory) and what is too large.
// A refusal is told, and what the dialog holds stays as it was.
std::optional<std::string> TVocabDi::readChosenFile(const std::string &path, int64_t limit,
                                                    const std::string &tooLarge)
{
    // Only EFileError becomes a message; any other exception passes on to the caller. The empty
    // optional tells callers to leave the words or rows they hold alone.
    try {
        return ReadBoundedFile(path, limit, tooLarge);
    } catch (const EFileError &error) {
        RunMessageBox(this, error.what(), "Fill", MB_OK | MB_ICONERROR);
        return std::nullopt;
    }
}

// A typed name becomes a file of the theme lists folder: only a plain file name is taken.
void TVocabDi::saveWords()
{
    const std::string name =
        QInputDialog::getText(this, "Save words", "Name for list").trimmed().toStdString();
    if (name.empty())
        return;
    if (!IsValidFileName(name + ".txt")) {
        RunMessageBox(this, "\"" + name + "\" is not a valid file name.", "Save words",
                      MB_OK | MB_ICONERROR);
        return;
    }
    const std::string path = themeFile(name);
    // The disk is asked rather than themeLists_, so a file the list does not know is not replaced
    // silently either. Any answer but Yes ends the save.
    if (QFileInfo::exists(fromUtf8(path)) &&
        RunMessageBox(this, "A file named " + name + ".txt already exists. Replace it?",
                      "Save words", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The write comes before the name is entered in the list, so a failed save leaves no new entry
    // without a file.
    if (!writeFile(path, ui_->Strs->toPlainText().toStdString(), "Save words"))
        return;
    if (std::find(themeLists_.begin(), themeLists_.end(), name) == themeLists_.end()) {
        themeLists_.push_back(name);
        SetThemeLists(themeLists_);
        if (services_.ThemeListsChanged)
            services_.ThemeListsChanged(themeLists_);
    }
    // SetThemeLists() clears the selection for a new name, so the saved list is chosen here;
    // okBtnClick() writes later changes back to the chosen entry.
    ui_->ThemeLists->setCurrentIndex(ui_->ThemeLists->findText(fromUtf8(name)));
    ui_->SaveTheme->setEnabled(true);
    wordsModified_ = false;
}

void TVocabDi::hiddenPhraseClick()
{
    // The dialog starts from the current phrase, and cancelling it leaves hiddenPhrase_ as it was.
    THiddenWordMakeDi dialog(this, letterFont_, hiddenPhrase_, freeSquares_, Alphabet());
    if (dialog.exec() == QDialog::Accepted)
        hiddenPhrase_ = dialog.Phrase();
}

// Keeps the accidental-word widgets consistent: a blacklist taken from a list needs the check
// itself to be on, and the list and score boxes need both. Unticking BlackListList here sends
// toggled and runs this method once more; the inner run finds it already off, so it goes no
// deeper.
void TVocabDi::accidentalChange()
{
    const bool check = ui_->CheckAccidental->isChecked();
    if (!check)
        ui_->BlackListList->setChecked(false);
    ui_->BlackListList->setEnabled(check);
    const bool fromList = check && ui_->BlackListList->isChecked();
    ui_->CheckWordList->setEnabled(fromList);
    ui_->MaxCheckScore->setEnabled(fromList);
}

bool TVocabDi::LoadClueDatabase(const std::string &path)
{
    const std::optional<std::string> text =
        readChosenFile(path, MaxVocabDatabaseBytes, TooLargeDatabase);
    if (!text) {
        // After a refusal the old rows stay in the grid, but no database name stays chosen for
        // them.
        ui_->DataName->setCurrentIndex(-1);
        return false;
    }
    showClueRows(ClueRowsFromDatabase(*text));
    return true;
}

void TVocabDi::SetFixedGrid(bool fixed)
{
    ui_->SqTypes->setEnabled(!fixed);
    // Releasing the grid later only enables the group again; the choice made before it was fixed
    // is not restored.
    if (fixed)
        ui_->SqBlocks->setChecked(true);
}

void TVocabDi::LoadClueText(const std::string &text)
{
    showClueRows(ClueRowsFromDatabase(text));
    ui_->DataName->setCurrentIndex(-1);
    ui_->Tabs->setCurrentWidget(ui_->CluesPage);
    // If the clue page was already current, no currentChanged arrives to run tabsChange(), so the
    // button is enabled directly.
    ui_->OKBtn->setEnabled(true);
}

void TVocabDi::showClueRows(const std::vector<TClueRow> &rows)
{
    // Without the blocker each setItem() would send itemChanged and mark the clues as changed by
    // the user. It lasts to the end of the method.
    const QSignalBlocker quiet(ui_->ClueGrid);
    ui_->ClueGrid->clearContents();
    // Leaves spare rows for typing: up to 14 entries give 16 rows, 15 give 17 and 40 give 42.
    ui_->ClueGrid->setRowCount(rows.size() < 15 ? 16 : static_cast<int>(rows.size()) + 2);
    for (size_t i = 0; i < rows.size(); ++i) {
        // The table takes ownership of the items, and clearContents() deletes the earlier ones.
        ui_->ClueGrid->setItem(static_cast<int>(i), 0,
                               new QTableWidgetItem(fromUtf8(rows[i].Word)));
        ui_->ClueGrid->setItem(static_cast<int>(i), 1,
                               new QTableWidgetItem(fromUtf8(rows[i].Clue)));
    }
    cluesModified_ = false;
}

void TVocabDi::loadDatabase()
{
    const QString path = QFileDialog::getOpenFileName(
        this, "Open clue database", fromUtf8(services_.DatabaseFolder), "Clue Database (*.csv)");
    if (path.isEmpty() || !LoadClueDatabase(path.toStdString()))
        return;
    // completeBaseName() drops only the last suffix, so "animals.part2.csv" gives "animals.part2",
    // and databaseFile() adds the ".csv" again.
    const QString name = QFileInfo(path).completeBaseName();
    if (ui_->DataName->findText(name) < 0)
        ui_->DataName->addItem(name);
    ui_->DataName->setCurrentIndex(ui_->DataName->findText(name));
}

std::string TVocabDi::databaseFile(const std::string &name) const
{
    return services_.DatabaseFolder + "/" + name + ".csv";
}

bool TVocabDi::writeFile(const std::string &path, const std::string &text,
                         const std::string &caption)
{
    // A failed write is told here and returned as false, so callers only have to stop. Exceptions
    // that are not system errors are not caught.
    try {
        WriteFileSafely(path, text);
        return true;
    } catch (const std::system_error &failure) {
        RunMessageBox(this, failure.what(), caption, MB_OK | MB_ICONERROR);
        return false;
    }
}

bool TVocabDi::writeDatabase(const std::string &name)
{
    std::string text;
    for (const std::string &line : CollectClueLines(clueRows()))
        text += line + "\r\n";
    if (!writeFile(databaseFile(name), text, "Save words and clues"))
        return false;
    // Reached only after a successful write; after a failure the flag keeps its value, so unsaved
    // changes are still known at the next OK.
    cluesModified_ = false;
    return true;
}

// A typed name becomes a file of the clue-database folder: only a plain file name is taken.
void TVocabDi::saveDatabase()
{
    const std::string name = QInputDialog::getText(this, "Save words and clues", "Database Name:")
                                 .trimmed()
                                 .toStdString();
    if (name.empty())
        return;
    if (!IsValidFileName(name + ".csv")) {
        RunMessageBox(this, "\"" + name + "\" is not a valid file name.", "Save words and clues",
                      MB_OK | MB_ICONERROR);
        return;
    }
    if (ui_->DataName->findText(fromUtf8(name)) >= 0 &&
        RunMessageBox(this, "A file named " + name + " already exists. Replace it?", "Save words",
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (ui_->DataName->findText(fromUtf8(name)) < 0)
        ui_->DataName->addItem(fromUtf8(name));
    // Selecting by code does not load the file, so the rows about to be written stay in the grid.
    ui_->DataName->setCurrentIndex(ui_->DataName->findText(fromUtf8(name)));
    ui_->SaveData->setEnabled(true);
    writeDatabase(name);
}

std::vector<TClueRow> TVocabDi::clueRows() const
{
    std::vector<TClueRow> rows;
    for (int r = 0; r < ui_->ClueGrid->rowCount(); ++r) {
        // A cell that was never filled has no item, and item() returns null for it; it is read as
        // empty text. Every row of the table gives an entry, blank ones included.
        const QTableWidgetItem *word = ui_->ClueGrid->item(r, 0);
        const QTableWidgetItem *clue = ui_->ClueGrid->item(r, 1);
        rows.push_back({word ? word->text().toStdString() : std::string(),
                        clue ? clue->text().toStdString() : std::string()});
    }
    return rows;
}

bool TVocabDi::Build()
{
    // An earlier run may have left the result at Accepted. Resetting it first means that Accepted
    // afterwards can only come from the accept() at the end of okBtnClick(). Its messages appear
    // even though the dialog is not shown.
    setResult(QDialog::Rejected);
    okBtnClick();
    return result() == QDialog::Accepted;
}

// Each early return leaves the dialog open with the user's input intact. The word count comes
// before the saves, so a refused set of words is not written to its file.
void TVocabDi::okBtnClick()
{
    // Drops the words of an earlier run. For a word list it stays empty, and ChosenWordList()
    // names the source instead.
    collected_.clear();
    const TVocabPage page = WordsPage();
    if (page == vpWords) {
        collected_ = CollectVocabWords(memoLines(), longest_);
        if (static_cast<int>(collected_.size()) < LeastVocabWords) {
            RunMessageBox(this, TooFewWords, "Fill", MB_OK | MB_ICONERROR);
            return;
        }
    } else if (page == vpClues) {
        collected_ = CollectClueLines(clueRows());
        if (static_cast<int>(collected_.size()) < LeastVocabWords) {
            ui_->ClueGrid->setFocus();
            RunMessageBox(this, TooFewWords, "Fill", MB_OK | MB_ICONERROR);
            return;
        }
        const std::string name = ui_->DataName->currentText().toStdString();
        // The database is rewritten only if saving is enabled and ticked, the rows were changed
        // and the name is valid. writeDatabase() is last in the chain, so it runs only when all
        // that holds, and its failure stops the build.
        if (ui_->SaveData->isEnabled() && ui_->SaveData->isChecked() && cluesModified_ &&
            IsValidFileName(name + ".csv") && !writeDatabase(name))
            return;
    }
    // Changed theme words are written back from the word list page as well, since the test leaves
    // out only the clue page. A chosen entry is required because its name decides the file.
    if (page != vpClues && ui_->SaveTheme->isEnabled() && ui_->SaveTheme->isChecked() &&
        wordsModified_ && ui_->ThemeLists->currentIndex() >= 0) {
        const std::string name = ui_->ThemeLists->currentText().toStdString();
        if (IsValidFileName(name + ".txt") &&
            !writeFile(themeFile(name), ui_->Strs->toPlainText().toStdString(), "Save words"))
            return;
    }
    if (mode_ == vmWordSearch && ui_->CheckAccidental->isChecked()) {
        // A blacklist from a list with no list chosen falls back to the blacklist file; unticking
        // the box here makes the next test look for that file.
        if (ui_->BlackListList->isChecked() && ui_->CheckWordList->currentIndex() < 0)
            ui_->BlackListList->setChecked(false);
        if (!ui_->BlackListList->isChecked() &&
            !QFileInfo::exists(fromUtf8(BlacklistFile(services_.ThemesFolder)))) {
            RunMessageBox(this,
                          "Blacklist file not found. Should be in your Word Lists/Themes folder "
                          "called blacklist.txt.",
                          "Fill", MB_OK | MB_ICONERROR);
            // A missing blacklist file does not stop the build: after the message the check is
            // switched off and the dialog still closes with OK.
            ui_->CheckAccidental->setChecked(false);
        }
    }
    accept();
}
