/*
 * Keeps edits in pendingAdds_ and pendingDeletes_ and shows the database's lines with those edits
 * laid over them. Data runs down one path: SetDatabase fills the starting letters, StartChange
 * builds groupLines_ for the chosen letters, WordSelected turns the lines of one answer into
 * records and list items, and SetButs follows the clue row. Handlers that refill the letter or
 * word list block its signals and then call the next step themselves, so each step sees finished
 * data. SetDatabase drops whatever is still pending, so an action that must keep the edits runs
 * ApplyChanges first.
 */
#include "clues/ui/DataBrowser.h"

#include "clues/AnswerKey.h"
#include "clues/ClueDatabaseNames.h"
#include "clues/ClueLine.h"
#include "clues/ui/AnsiText.h"
#include "clues/ui/ClueHint.h"
#include "clues/ui/ClueItemDelegate.h"
#include "clues/ui/DataEditor.h"
#include "common/LocaleCompare.h"
#include "common/ui/CaptionedErrorBox.h"
#include "common/ui/FormHelpers.h"
#include "platform/MessageBox.h"
#include "platform/qt/RichTextBridge.h"
#include "ui_DataBrowser.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMenu>
#include <QSignalBlocker>
#include <QUrl>
#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

const std::string Caption = "Clue Database";

// Runs a step of the dialog; a failure is shown, as the application shows errors, and goes no
// further.
template <typename Step> void Reporting(QWidget *owner, Step step)
{
    // EAbort ends the step without a message. The general handler stands last, because placed
    // earlier it would also take any of the special errors that derive from std::exception. Qt
    // does not support exceptions leaving a slot, so slots run their failing steps through here.
    try {
        step();
    } catch (const EAbort &) {
    } catch (const ECaptionedError &error) {
        ShowCaptionedError(owner, error);
    } catch (const std::exception &error) {
        RunMessageBox(owner, error.what(), Caption, MB_OK | MB_ICONERROR);
    }
}

// Only the answer and clue of the other line reach the comparison, so two lines that differ in
// citation or date still count as the same clue. The pending lists rely on this to match an edited
// line with its saved form.
bool SameAnswerAndClueAs(const std::string &line, const std::string &other)
{
    const TClueLineParts parts = SplitClueLine(other);
    return SameAnswerAndClue(line, parts.Answer, parts.Clue, false);
}

TFont TFontOfQFont(const QFont &font)
{
    TFont result;
    result.Name = font.family().toStdString();
    // QFont::pointSize gives -1 for a font sized in pixels; such a font is stored as 10 points.
    result.SetSize(font.pointSize() > 0 ? font.pointSize() : 10);
    result.Style = static_cast<uint8_t>(
        (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
        (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0));
    return result;
}

} // namespace

TDataBrowser::TDataBrowser(QWidget *parent, TDataBrowserServices services)
    : QDialog(parent), ui_(std::make_unique<Ui::DataBrowser>()), popup_(std::make_unique<QMenu>()),
      services_(std::move(services))
{
    ui_->setupUi(this);
    TClueItemDelegate::Install(*ui_->Clues);
    clueHint_ = std::make_unique<TClueHint>(*ui_->Clues, clueList_);
    for (QAction *action :
         {ui_->New1, ui_->DelMen, ui_->Openconvert1, ui_->MergeMen, ui_->AddMen, ui_->TidyMen,
          ui_->Wordfont1, ui_->Cluefont1, ui_->BrowsefolderinExplorer1})
        popup_->addAction(action);
    // An empty std::function converts to false, which hides the command, so its handler below can
    // call the function without a test.
    ui_->AddMen->setVisible(static_cast<bool>(services_.AddPuzzleFiles));
    connect(popup_.get(), &QMenu::aboutToShow, this, &TDataBrowser::PopupPopup);
    connect(ui_->MenBut, &QPushButton::clicked, this,
            [this] { popup_->popup(ui_->MenBut->mapToGlobal(QPoint(0, ui_->MenBut->height()))); });
    connect(ui_->DatName, &QComboBox::currentIndexChanged, this, &TDataBrowser::DatNameChange);
    connect(ui_->StartLets, &QListWidget::currentRowChanged, this, &TDataBrowser::StartChange);
    connect(ui_->Words, &QListWidget::currentRowChanged, this, &TDataBrowser::WordSelected);
    connect(ui_->Clues, &QListWidget::currentRowChanged, this, &TDataBrowser::SetButs);
    connect(ui_->Clues, &QListWidget::itemDoubleClicked, this, [this] { AddButClick(true); });
    connect(ui_->AddBut, &QPushButton::clicked, this, [this] { AddButClick(false); });
    connect(ui_->EditBut, &QPushButton::clicked, this, [this] { AddButClick(true); });
    connect(ui_->DeleteBut, &QPushButton::clicked, this, &TDataBrowser::DeleteClue);
    // textEdited fires for the user's typing but not for setText, so WordSelected can fill the box
    // without starting a look-up.
    connect(ui_->LookupEdit, &QLineEdit::textEdited, this, &TDataBrowser::LookupEditChange);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TDataBrowser::OKBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &TDataBrowser::reject);
    connect(ui_->New1, &QAction::triggered, this, &TDataBrowser::NewClick);
    connect(ui_->DelMen, &QAction::triggered, this, &TDataBrowser::DelMenClick);
    connect(ui_->Openconvert1, &QAction::triggered, this, &TDataBrowser::OpenClick);
    connect(ui_->MergeMen, &QAction::triggered, this, &TDataBrowser::MergeButClick);
    connect(ui_->AddMen, &QAction::triggered, this, [this] {
        Reporting(this, [this] {
            // The order matters: SetDatabase empties the pending lists, so they are written first,
            // and it runs last to show the added clues. If the write throws, neither of the later
            // steps runs and the edits stay pending.
            ApplyChanges();
            services_.AddPuzzleFiles();
            SetDatabase(database_);
        });
    });
    connect(ui_->TidyMen, &QAction::triggered, this, &TDataBrowser::TidyMenClick);
    connect(ui_->Wordfont1, &QAction::triggered, this, [this] { FontClick(true); });
    connect(ui_->Cluefont1, &QAction::triggered, this, [this] { FontClick(false); });
    connect(ui_->BrowsefolderinExplorer1, &QAction::triggered, this,
            &TDataBrowser::BrowsefolderinExplorer1Click);
}

TDataBrowser::~TDataBrowser() = default;

// Refills the box with its signals blocked, so DatNameChange does not run and no database is
// opened; showing one is left to SetDatabase.
void TDataBrowser::FillDatabaseNames(const std::vector<std::string> &names,
                                     const std::string &current)
{
    const QSignalBlocker blocker(ui_->DatName);
    ui_->DatName->clear();
    std::vector<std::string> sorted = names;
    if (!current.empty() && std::find(sorted.begin(), sorted.end(), current) == sorted.end())
        sorted.push_back(current);
    std::sort(sorted.begin(), sorted.end());
    for (const std::string &name : sorted)
        ui_->DatName->addItem(QString::fromStdString(name));
    // Qt makes the first item added to an empty combo box current. Setting the index here undoes
    // that: with no current name findText finds nothing, gives -1, and the box shows no choice.
    ui_->DatName->setCurrentIndex(ui_->DatName->findText(QString::fromStdString(current)));
}

void TDataBrowser::SetListFonts(const QFont &wordFont, const QFont &clueFont)
{
    for (QWidget *control :
         std::initializer_list<QWidget *>{ui_->StartLets, ui_->Words, ui_->LookupEdit})
        control->setFont(wordFont);
    ui_->Clues->setFont(clueFont);
}

// Starts from a clean state: pending edits are dropped, not written, before the pointer changes,
// so edits made for one database cannot reach another. Passing the same pointer again is the way
// to reread a database after its contents changed. Null empties and disables the lists.
void TDataBrowser::SetDatabase(TClueDatabase *database)
{
    pendingAdds_.clear();
    pendingDeletes_.clear();
    groupLines_.clear();
    database_ = database;
    for (QWidget *control :
         std::initializer_list<QWidget *>{ui_->AddBut, ui_->Words, ui_->StartLets, ui_->Clues})
        control->setEnabled(database != nullptr);
    applyFonts();
    if (database) {
        fillStartLetters();
        ui_->CountLab->setText(QStringLiteral("Saved clues: ") +
                               QString::number(database->Count()));
    } else {
        // Both lists are silenced so that clearing them does not run StartChange or WordSelected
        // on half-emptied data.
        const QSignalBlocker blockStarts(ui_->StartLets);
        const QSignalBlocker blockWords(ui_->Words);
        ui_->StartLets->clear();
        ui_->Words->clear();
        ui_->Clues->clear();
        clueList_.Clear();
        ui_->LookupEdit->clear();
        ui_->CountLab->clear();
    }
    SetButs();
}

void TDataBrowser::applyFonts()
{
    if (!database_ || !database_->Fonts())
        return;
    const QFont wordFont = QFontOf(database_->Fonts()->Word);
    for (QWidget *control :
         std::initializer_list<QWidget *>{ui_->StartLets, ui_->Words, ui_->LookupEdit})
        control->setFont(wordFont);
    ui_->Clues->setFont(QFontOf(database_->Fonts()->Clue));
}

void TDataBrowser::fillStartLetters()
{
    {
        // The blocker lives only in this inner scope. StartChange is then called once by hand,
        // also when no letters were found, since that call is what empties the lists below.
        const QSignalBlocker blocker(ui_->StartLets);
        ui_->StartLets->clear();
        Reporting(this, [this] {
            for (const std::string &letters : database_->GetStartLetters())
                ui_->StartLets->addItem(QStringOfAnsi(letters));
        });
        if (ui_->StartLets->count() > 0)
            ui_->StartLets->setCurrentRow(0);
    }
    StartChange();
}

void TDataBrowser::ApplyChanges()
{
    if (!database_ || !HasPendingChanges())
        return;
    // The lists are emptied only after the write has returned. If it throws, the edits are still
    // pending and the write can be tried again.
    database_->AddAndDeleteClues(pendingAdds_, pendingDeletes_, true);
    pendingAdds_.clear();
    pendingDeletes_.clear();
}

// Rebuilds the group of lines for the selected letters in a fixed order: the saved lines, then the
// pending adds, then the pending deletes, then the distinct answers for the word list. With no
// letters selected it only empties the lower lists.
void TDataBrowser::StartChange()
{
    ui_->Clues->clear();
    clueList_.Clear();
    groupLines_.clear();
    const QListWidgetItem *item = ui_->StartLets->currentItem();
    if (!item || !database_) {
        const QSignalBlocker blocker(ui_->Words);
        ui_->Words->clear();
        ui_->LookupEdit->clear();
        SetButs();
        return;
    }
    const std::string letters = AnsiOfQString(item->text());
    Reporting(this, [&] {
        std::vector<TFoundLine> found;
        database_->FindAnswer(letters, found, true);
        for (TFoundLine &line : found)
            groupLines_.push_back(std::move(line.Text));
    });
    // Adds whose key starts with other letters are passed over: with "CA" selected, a key "CATS"
    // gives "CA" and is used, while "DOG" gives "DO" and is not. An add that matches a saved line
    // takes its place, so an edited clue is not listed twice.
    for (const TClueLineToAdd &add : pendingAdds_) {
        if (LineAnswerKey(add.Line).substr(0, 2) != letters)
            continue;
        const auto same =
            std::find_if(groupLines_.begin(), groupLines_.end(),
                         [&](const auto &line) { return SameAnswerAndClueAs(line, add.Line); });
        if (same != groupLines_.end())
            *same = add.Line;
        else
            groupLines_.push_back(add.Line);
    }
    // Deletes come after adds, so a clue in both lists would vanish from view. DeleteClue
    // therefore removes matching adds, and SaveEditedRecord removes matching deletes, which lets
    // the later action win.
    for (const std::string &deleted : pendingDeletes_) {
        const auto same =
            std::find_if(groupLines_.begin(), groupLines_.end(),
                         [&](const auto &line) { return SameAnswerAndClueAs(line, deleted); });
        if (same != groupLines_.end())
            groupLines_.erase(same);
    }
    std::vector<std::string> words;
    for (const std::string &line : groupLines_)
        if (line.find(',') != std::string::npos)
            words.push_back(FirstCsvField(line));
    // std::unique removes only neighbouring duplicates. Without the second comparison, words the
    // locale ranks as equal could stay in an order such as A, B, A, and A would be listed twice.
    std::stable_sort(words.begin(), words.end(), [](const auto &a, const auto &b) {
        const int byLocale = LocaleCompareText(a, b);
        return byLocale != 0 ? byLocale < 0 : a < b;
    });
    words.erase(std::unique(words.begin(), words.end()), words.end());
    {
        const QSignalBlocker blocker(ui_->Words);
        ui_->Words->clear();
        // The first word is selected unless SaveEditedRecord asked for another: for CAB, CAT and
        // DEN with reselectWord_ CAT, select becomes 1. An empty list keeps -1, which means no
        // selection.
        int select = words.empty() ? -1 : 0;
        for (size_t i = 0; i < words.size(); ++i) {
            ui_->Words->addItem(QStringOfAnsi(words[i]));
            if (!reselectWord_.empty() && words[i] == reselectWord_)
                select = static_cast<int>(i);
        }
        ui_->Words->setCurrentRow(select);
    }
    WordSelected();
    // The request holds for one refill only; later changes of letters start at the first word
    // again.
    reselectWord_.clear();
}

std::string TDataBrowser::selectedWord() const
{
    const QListWidgetItem *item = ui_->Words->currentItem();
    return item ? AnsiOfQString(item->text()) : std::string();
}

// Shows the clues of the selected word from groupLines_, without reading the database again. A
// call that arrives while another is running returns at once, and Reporting catches the errors of
// the step, so busy_ is reset after a failure too.
void TDataBrowser::WordSelected()
{
    if (busy_)
        return;
    busy_ = true;
    Reporting(this, [this] {
        ui_->Clues->clear();
        clueList_.Clear();
        clueList_.Word = selectedWord();
        clueList_.Database = database_;
        // During a look-up the box belongs to the user: if typing CA selects CAB, the box must
        // still say CA, or the next key would land in the wrong text.
        if (!typing_)
            ui_->LookupEdit->setText(QStringOfAnsi(clueList_.Word));
        for (const std::string &line : groupLines_) {
            // The test for a current item is needed because selectedWord gives an empty string
            // without one, and that would match lines whose first field is empty.
            if (ui_->Words->currentItem() == nullptr || FirstCsvField(line) != clueList_.Word)
                continue;
            auto record = std::make_unique<TClueData>();
            record->ParseLine(line);
            // The item and its record are appended in the same order, so row n of the list is
            // Records[n]. DeleteClue and SelectedGroupIndex index the records by row and depend on
            // this.
            AddClueItem(*ui_->Clues, *record);
            clueList_.Records.push_back(std::move(record));
        }
    });
    busy_ = false;
    SetButs();
}

void TDataBrowser::SetButs()
{
    const bool selected = database_ && ui_->Clues->currentRow() >= 0;
    ui_->EditBut->setEnabled(selected);
    ui_->DeleteBut->setEnabled(selected);
}

int TDataBrowser::SelectedGroupIndex() const
{
    const int row = ui_->Clues->currentRow();
    if (row < 0 || row >= clueList_.Count())
        return -1;
    return FindSameClueLine(clueList_.Records[static_cast<size_t>(row)]->GetLine(), groupLines_);
}

// Takes the selected clue out of the group, the records and the list, and queues its deletion; the
// database is untouched until ApplyChanges. The line is copied first because the record it comes
// from is destroyed on the way.
void TDataBrowser::DeleteClue()
{
    const int row = ui_->Clues->currentRow();
    if (row < 0 || row >= clueList_.Count())
        return;
    const std::string line = clueList_.Records[static_cast<size_t>(row)]->GetLine();
    if (const int index = SelectedGroupIndex(); index >= 0) {
        pendingDeletes_.push_back(groupLines_[static_cast<size_t>(index)]);
        groupLines_.erase(groupLines_.begin() + index);
    }
    // An add still waiting for this clue must go too, or the next write would be told both to add
    // and to delete it.
    std::erase_if(pendingAdds_,
                  [&](const TClueLineToAdd &add) { return SameAnswerAndClueAs(add.Line, line); });
    clueList_.Records.erase(clueList_.Records.begin() + row);
    // takeItem hands ownership of the item to the caller, so it is deleted here.
    delete ui_->Clues->takeItem(row);
    // The selection stays at the same place or moves to the new last row: after removing row 2 of
    // three, min(2, 1) selects row 1. When no clue is left, the word goes, and with the last word
    // its starting letters.
    if (ui_->Clues->count() > 0)
        ui_->Clues->setCurrentRow(std::min(row, ui_->Clues->count() - 1));
    else
        dropEmptyItem(
            *ui_->Words, [this] { WordSelected(); }, [this] { dropEmptyStart(); });
    SetButs();
}

// The selected item leaves a list it no longer belongs to: the same place or the last is
// selected and shown, or, when the list is empty, the list above loses its item too.
void TDataBrowser::dropEmptyItem(QListWidget &list, const std::function<void()> &show,
                                 const std::function<void()> &whenEmpty)
{
    const int row = list.currentRow();
    if (row < 0)
        return;
    {
        // Without the blocker, removing and reselecting would run the list's own handler, and show
        // would then repeat the work.
        const QSignalBlocker blocker(&list);
        delete list.takeItem(row);
        // For a list that is now empty this is min(row, -1), which is -1, so nothing is selected.
        list.setCurrentRow(std::min(row, list.count() - 1));
    }
    if (list.count() > 0)
        show();
    else
        whenEmpty();
}

void TDataBrowser::dropEmptyStart()
{
    // No list stands above the starting letters, so both outcomes call StartChange; with no item
    // left it empties the lower lists.
    dropEmptyItem(
        *ui_->StartLets, [this] { StartChange(); }, [this] { StartChange(); });
}

void TDataBrowser::AddButClick(bool edit)
{
    TDataEditor editor(this, this);
    editor.SetFonts(ui_->Words->font(), ui_->Clues->font());
    // An index of -1, for an add or an edit without a selected clue, opens the editor on a new
    // record.
    const int index = edit ? SelectedGroupIndex() : -1;
    editor.RecordIndex = index;
    if (index >= 0) {
        TClueData record;
        record.ParseLine(groupLines_[static_cast<size_t>(index)]);
        editor.ShowRecord(record);
    }
    // exec keeps this window blocked, so the selected row is still the edited clue when
    // SaveEditedRecord calls DeleteClue for it.
    editor.exec();
}

void TDataBrowser::SaveEditedRecord(const TClueData &record, bool replacing)
{
    // Must come before the selection moves, since DeleteClue works on the selected row. It may
    // also drop the starting letters when this was their last clue; the code below puts them back
    // if needed.
    if (replacing)
        DeleteClue();
    const std::string line = record.GetLine();
    // If an edit changes only the date, DeleteClue has just queued a delete that matches the new
    // line as well. Left in place, it would take the new record out of the group again.
    std::erase_if(pendingDeletes_,
                  [&](const std::string &deleted) { return SameAnswerAndClueAs(deleted, line); });
    std::erase_if(pendingAdds_,
                  [&](const TClueLineToAdd &add) { return SameAnswerAndClueAs(add.Line, line); });
    pendingAdds_.push_back({line, true});
    const QString letters = QStringOfAnsi(NormalizeAnswer(record.Answer).substr(0, 2));
    QList<QListWidgetItem *> items = ui_->StartLets->findItems(letters, Qt::MatchExactly);
    // Blocked because moving the selection would run StartChange before reselectWord_ is set; it
    // is called once below instead.
    const QSignalBlocker blocker(ui_->StartLets);
    if (items.isEmpty()) {
        ui_->StartLets->addItem(letters);
        ui_->StartLets->sortItems();
        items = ui_->StartLets->findItems(letters, Qt::MatchExactly);
    }
    ui_->StartLets->setCurrentItem(items.front());
    reselectWord_ = record.Answer;
    StartChange();
    for (int i = 0; i < clueList_.Count(); ++i)
        if (clueList_.Records[static_cast<size_t>(i)]->Clue == record.Clue)
            ui_->Clues->setCurrentRow(i);
}

void TDataBrowser::LookupEditChange(const QString &text)
{
    if (AnsiOfQString(text) == clueList_.Word)
        return;
    // While this is set, WordSelected leaves the box alone. Typing CAT looks for the letters CA;
    // selecting them runs StartChange through the signal, which refills the words before the loop
    // below searches them. With CAB and CATS listed, row 1 is selected. If nothing matches, the
    // selection stays.
    typing_ = true;
    const QString letters = QStringOfAnsi(NormalizeAnswer(AnsiOfQString(text)).substr(0, 2));
    const QList<QListWidgetItem *> items = ui_->StartLets->findItems(letters, Qt::MatchExactly);
    if (!items.isEmpty()) {
        if (ui_->StartLets->currentItem() != items.front())
            ui_->StartLets->setCurrentItem(items.front());
        for (int i = 0; i < ui_->Words->count(); ++i) {
            if (ui_->Words->item(i)->text().startsWith(text, Qt::CaseSensitive)) {
                ui_->Words->setCurrentRow(i);
                break;
            }
        }
    }
    typing_ = false;
}

void TDataBrowser::DatNameChange()
{
    // The edits belong to the database still shown, so they are written before another one is
    // asked for. If opening fails, the pointer stays null and the dialog shows no database.
    Reporting(this, [this] { ApplyChanges(); });
    TClueDatabase *database = nullptr;
    Reporting(this, [&] {
        database = services_.UseDatabase(AnsiOfQString(ui_->DatName->currentText()));
    });
    SetDatabase(database);
}

void TDataBrowser::NewClick()
{
    bool ok = false;
    const std::string name = ClueDatabaseBaseName(AnsiOfQString(QInputDialog::getText(
        this, QString::fromStdString(Caption), QStringLiteral("Database Name:"), QLineEdit::Normal,
        QString(), &ok)));
    if (!ok || name.empty())
        return;
    const QString shown = QString::fromStdString(fs::path(name).stem().string());
    if (ui_->DatName->findText(shown) < 0)
        ui_->DatName->addItem(shown);
    // setCurrentIndex sends no signal when the index is unchanged, so the signal is blocked and
    // DatNameChange called directly, which runs it in either case.
    const QSignalBlocker blocker(ui_->DatName);
    ui_->DatName->setCurrentIndex(ui_->DatName->findText(shown));
    DatNameChange();
}

void TDataBrowser::OpenClick()
{
    const QString start = QString::fromStdString(database_ ? database_->FileName()
                                                           : services_.DatabaseFolder + "*.csv");
    const QString chosen = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open or create clue database"), start,
        QStringLiteral("Clue Database (*.csv *.cdb);;Old Clue Database (*.cdb)"));
    if (chosen.isEmpty())
        return;
    Reporting(this, [&] {
        ApplyChanges();
        TClueDatabase *database = services_.UseDatabase(chosen.toStdString());
        if (!database)
            return;
        // The box gets the display name made from the opened file's name, because DatNameChange
        // opens the database again by the text shown there.
        const QString shown = QString::fromStdString(
            ClueDatabaseDisplayName(database->FileName(), services_.DatabaseFolder));
        if (ui_->DatName->findText(shown) < 0)
            ui_->DatName->addItem(shown);
        const QSignalBlocker blocker(ui_->DatName);
        ui_->DatName->setCurrentIndex(ui_->DatName->findText(shown));
    });
    // Runs after a failure too: the box then still holds the former name, and the view goes back
    // to that database.
    DatNameChange();
}

void TDataBrowser::MergeButClick()
{
    if (!database_)
        return;
    std::string other;
    if (!ChooseFileToOpen(this, "Open database to merge with the current one", Caption, ".csv",
                          other, services_.DatabaseFolder))
        return;
    std::error_code error;
    // Compares the files themselves, so another spelling of the same path is caught as well. The
    // error_code form gives false instead of throwing when the files cannot be compared.
    if (fs::equivalent(other, database_->FileName(), error)) {
        RunMessageBox(this, "You can't add a database to itself!", Caption, MB_OK | MB_ICONERROR);
        return;
    }
    Reporting(this, [&] {
        // Pending changes are written first, so that showing the merged database loses none.
        ApplyChanges();
        database_->MergeFile(other);
    });
    SetDatabase(database_);
}

void TDataBrowser::TidyMenClick()
{
    if (!database_)
        return;
    const int answer = RunMessageBox(
        this,
        "This will remove blank entries from the file and standardize the formatting.\r\rDo you "
        "want to remove copies of clues that differ only by punctuation or case?",
        Caption, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return;
    Reporting(this, [&] {
        ApplyChanges();
        // Yes also merges clues that differ only in form, No just tidies, and Cancel has already
        // returned.
        database_->Rebuild(answer == IDYES ? TRebuildMode::TidyMergingForms : TRebuildMode::Tidy);
    });
    DatNameChange();
}

void TDataBrowser::DelMenClick()
{
    if (!database_)
        return;
    const std::string path = database_->FileName();
    if (!QFile::moveToTrash(QString::fromStdString(path)))
        return;
    std::error_code error;
    fs::remove(TClueDatabase::IndexFileName(path), error);
    // Cleared before DatNameChange, whose ApplyChanges would otherwise write the edits to the
    // database just deleted.
    pendingAdds_.clear();
    pendingDeletes_.clear();
    {
        const QSignalBlocker blocker(ui_->DatName);
        ui_->DatName->removeItem(ui_->DatName->currentIndex());
        // Removing the current item makes Qt choose a neighbour. With -1 the text is empty, so
        // DatNameChange asks for no database instead of opening that neighbour.
        ui_->DatName->setCurrentIndex(-1);
    }
    DatNameChange();
}

void TDataBrowser::FontClick(bool wordFont)
{
    if (!database_)
        return;
    TDatabaseFonts fonts = database_->Fonts().value_or(
        TDatabaseFonts{TFontOfQFont(ui_->Words->font()), TFontOfQFont(ui_->Clues->font())});
    bool ok = false;
    const QFont chosen =
        QFontDialog::getFont(&ok, QFontOf(wordFont ? fonts.Word : fonts.Clue), this);
    if (!ok)
        return;
    const TFont font = TFontOfQFont(chosen);
    // The first font chosen for a database without fonts is used for both words and clues; later
    // choices change only their own kind.
    if (!database_->Fonts())
        fonts.Word = fonts.Clue = font;
    (wordFont ? fonts.Word : fonts.Clue) = font;
    database_->SetFonts(fonts);
    applyFonts();
    Reporting(this, [this] {
        ApplyChanges();
        database_->WriteIndex();
    });
}

void TDataBrowser::PopupPopup()
{
    for (QAction *action :
         {ui_->MergeMen, ui_->AddMen, ui_->DelMen, ui_->TidyMen, ui_->Wordfont1, ui_->Cluefont1})
        action->setEnabled(database_ != nullptr);
}

void TDataBrowser::OKBtnClick()
{
    // Does not use Reporting, because it must know of a failure: the dialog then stays open with
    // the edits still pending.
    try {
        ApplyChanges();
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), Caption, MB_OK | MB_ICONERROR);
        return;
    }
    accept();
}

// The Escape key comes here as well as the Cancel button, so both ask before edits are lost.
void TDataBrowser::reject()
{
    if (HasPendingChanges() &&
        RunMessageBox(this, "Database has changed. Are you sure you want to cancel?", Caption,
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    pendingAdds_.clear();
    pendingDeletes_.clear();
    QDialog::reject();
}

void TDataBrowser::BrowsefolderinExplorer1Click()
{
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QString::fromStdString(services_.DatabaseFolder)));
}
