/*
 * Lets the user edit a list of dictionaries in place: names in a list box, and the other settings
 * of the clicked entry in text fields. editing_ is the index of the entry the fields belong to, or
 * -1 for none, and StoreEntry writes the fields back to it before another entry is loaded.
 * SetDictionaries must come before the user can act, since the handlers use the list and both
 * callbacks unchecked. Handlers stop with EAbort once the user has been told of a problem.
 */
#include "app/ui/DictFrame.h"

#include "app/DictEntry.h"
#include "clues/ui/AnsiText.h"
#include "common/Exceptions.h"
#include "common/ui/CaptionedErrorBox.h"
#include "common/ui/FormHelpers.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "ui_DictFrame.h"
#include "words/Dict.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>

namespace {

// Asks for a dictionary's name; empty when cancelled or left blank.
std::string askName(QWidget *owner, const char *caption, const QString &current)
{
    // Trimming makes a name of spaces alone come back empty, so callers need only the one test for
    // cancelled and blank.
    bool ok = false;
    const QString name =
        QInputDialog::getText(owner, QString::fromLatin1(caption),
                              QStringLiteral("Dictionary Name:"), QLineEdit::Normal, current, &ok);
    return ok ? AnsiOfQString(name.trimmed()) : std::string();
}

} // namespace

TDictFrame::TDictFrame(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::DictFrame>())
{
    ui_->setupUi(this);
    connect(ui_->DictList, &QListWidget::itemClicked, this, &TDictFrame::DictListClick);
    connect(ui_->DictList, &QListWidget::itemDoubleClicked, this, &TDictFrame::DictListDblClick);
    const std::pair<QPushButton *, void (TDictFrame::*)()> buttons[] = {
        {ui_->Button2, &TDictFrame::Button2Click},
        {ui_->DelDict, &TDictFrame::DelDictClick},
        {ui_->BrowseBut, &TDictFrame::BrowseButClick},
        {ui_->DetectDictBut, &TDictFrame::DetectDictButClick}};
    // The handlers may throw, so both expected exceptions end here: EAbort silently, because its
    // message was already shown, and a captioned error in its own box. Any other exception passes
    // on.
    for (const auto &[button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, [this, handler = handler] {
            try {
                (this->*handler)();
            } catch (const EAbort &) {
            } catch (const ECaptionedError &error) {
                ShowCaptionedError(this, error);
            }
        });
}

TDictFrame::~TDictFrame() = default;

// Keeps only a pointer to the list, so the list must outlive the page or be replaced by another
// call.
void TDictFrame::SetDictionaries(TDictList &dictionaries, std::function<void()> changed,
                                 std::function<std::unique_ptr<TRegistry>()> openSettingsKey)
{
    dictionaries_ = &dictionaries;
    changed_ = std::move(changed);
    openSettingsKey_ = std::move(openSettingsKey);
    listNames();
}

void TDictFrame::listNames()
{
    ui_->DictList->clear();
    for (const TDict &dict : dictionaries_->Items)
        ui_->DictList->addItem(QStringOfAnsi(dict.Name));
    // Reset together with the selection, so that the emptied fields cannot be stored into an entry
    // of the new list.
    editing_ = -1;
    ui_->DictList->setCurrentRow(-1);
    clearEntry();
    setEntryControlsEnabled(false);
}

void TDictFrame::setEntryControlsEnabled(bool enabled)
{
    ui_->DelDict->setEnabled(enabled);
    ui_->LookupData->setEnabled(enabled);
}

void TDictFrame::clearEntry()
{
    for (QLineEdit *edit : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->KeyStrokes})
        edit->clear();
}

void TDictFrame::loadEntry()
{
    const TDict &dict = dictionaries_->Items[static_cast<size_t>(editing_)];
    ui_->Edit1->setText(QStringOfAnsi(dict.ProgramLine));
    ui_->Edit2->setText(QStringOfAnsi(dict.DdeService));
    ui_->Edit3->setText(QStringOfAnsi(dict.DdeTopic));
    ui_->Edit4->setText(QStringOfAnsi(dict.DdeCommand));
    ui_->KeyStrokes->setText(QStringOfAnsi(dict.KeyMacro));
}

// Does nothing when no entry is being edited. The program line goes first because it is the one
// field that can be refused: on EQvError the other fields of the entry are still untouched, and
// the selection moves back to the entry that needs correcting.
void TDictFrame::StoreEntry()
{
    if (!dictionaries_ || editing_ < 0)
        return;
    TDict &dict = dictionaries_->Items[static_cast<size_t>(editing_)];
    try {
        SetDictProgramLine(dict, AnsiOfQString(ui_->Edit1->text()));
    } catch (const EQvError &error) {
        ui_->DictList->setCurrentRow(editing_);
        RunMessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
        throw EAbort();
    }
    dict.DdeService = AnsiOfQString(ui_->Edit2->text());
    dict.DdeTopic = AnsiOfQString(ui_->Edit3->text());
    dict.DdeCommand = AnsiOfQString(ui_->Edit4->text());
    dict.KeyMacro = AnsiOfQString(ui_->KeyStrokes->text());
    changed_();
}

void TDictFrame::DictListClick()
{
    // Read before StoreEntry, which moves the selection back to the old entry when it fails.
    // Clicking row 2 while row 0 is being edited stores row 0 first; only if that works does
    // editing_ become 2 and the fields load from it.
    const int row = ui_->DictList->currentRow();
    try {
        StoreEntry();
    } catch (const EAbort &) {
        return;
    }
    editing_ = row;
    setEntryControlsEnabled(row >= 0);
    if (row >= 0)
        loadEntry();
}

void TDictFrame::DictListDblClick()
{
    const int row = ui_->DictList->currentRow();
    if (row < 0)
        return;
    TDict &dict = dictionaries_->Items[static_cast<size_t>(row)];
    const std::string name = askName(this, "Edit name", QStringOfAnsi(dict.Name));
    if (name.empty())
        return;
    dict.Name = name;
    ui_->DictList->item(row)->setText(QStringOfAnsi(name));
    changed_();
}

void TDictFrame::Button2Click()
{
    // The entry in the fields is stored before the list grows; if it is refused, EAbort leaves
    // here and nothing is added.
    StoreEntry();
    const std::string name = askName(this, "Add dictionary lookup", {});
    if (name.empty())
        return;
    dictionaries_->Items.emplace_back();
    dictionaries_->Items.back().Name = name;
    ui_->DictList->addItem(QStringOfAnsi(name));
    ui_->DictList->setCurrentRow(ui_->DictList->count() - 1);
    // With no entry being edited, the StoreEntry inside DictListClick returns at once, and the
    // call only loads the new, selected entry.
    editing_ = -1;
    changed_();
    DictListClick();
}

void TDictFrame::DelDictClick()
{
    const int row = ui_->DictList->currentRow();
    if (row < 0)
        return;
    // Cleared first, so that the fields of the entry about to go are not stored again under an
    // index that would then mean its neighbour.
    editing_ = -1;
    TDict &dict = dictionaries_->Items[static_cast<size_t>(row)];
    // A deleted entry leaves the settings at once, so that a later save cannot bring it back.
    if (const std::unique_ptr<TRegistry> reg = openSettingsKey_())
        if (reg->OpenKey("Dicts", false))
            reg->DeleteKey(dict.GetKeyName());
    // The key name above comes from the entry itself, so the entry may be erased only after its
    // settings are deleted. takeItem hands over the list item, hence the delete, and the selection
    // is cleared because Qt moves it to a neighbour.
    dictionaries_->Items.erase(dictionaries_->Items.begin() + row);
    delete ui_->DictList->takeItem(row);
    ui_->DictList->setCurrentRow(-1);
    clearEntry();
    setEntryControlsEnabled(false);
    changed_();
}

void TDictFrame::BrowseButClick()
{
    std::string fileName;
    // The dialog starts in the folder of the present program: /usr/bin/dict gives /usr/bin.
    const std::string folder =
        std::filesystem::path(UnquotePath(AnsiOfQString(ui_->Edit1->text()))).parent_path();
    if (ChooseFileToOpen(this, "Application file", "Application", "", fileName, folder))
        ui_->Edit1->setText(QStringOfAnsi(fileName));
}

void TDictFrame::DetectDictButClick()
{
    if (RunMessageBox(this,
                      "This will automatically detect and install dictionaries not already "
                      "installed.",
                      "Dictionary setup", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    // Only the counts are compared at the end, to tell whether anything was found. The list itself
    // is emptied and read again from the settings key that the detection worked on.
    const size_t before = dictionaries_->Items.size();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const std::unique_ptr<TRegistry> reg = openSettingsKey_();
        reg->OpenKey("Dicts", true);
        DetectDictionaryPrograms(*reg, SystemDictionaryProbe());
        dictionaries_->Items.clear();
        dictionaries_->LoadFromRegistry(*reg);
    } catch (...) {
        // Override cursors stack, so each way out must take back exactly the one set above.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    listNames();
    changed_();
    if (dictionaries_->Items.size() == before)
        RunMessageBox(this, "No new dictionaries were found.", "Dictionary setup",
                      MB_OK | MB_ICONINFORMATION);
}
