/*
 * Moves the program-wide settings between a TSettings and the controls, and edits the custom
 * look-up list in place. LoadSettings fills the controls and TakeSettings writes them back; the
 * dialog itself does not save settings, it only reports through SaveAsDefault whether that box is
 * ticked. Look-up changes work differently: they go straight into the caller's list and are
 * announced through Changed, so cancelling does not undo them. The rows of the look-up list box
 * and the entries of that list must stay in the same order.
 */
#include "app/ui/PrefDi.h"

#include "app/Settings.h"
#include "app/ui/DictFrame.h"
#include "clues/ui/AnsiText.h"
#include "common/Exceptions.h"
#include "common/LangSet.h"
#include "common/ui/FormHelpers.h"
#include "common/ui/Help.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "platform/qt/RichTextBridge.h"
#include "ui_PrefDi.h"

#include <QFontDialog>
#include <QInputDialog>
#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace {

namespace fs = std::filesystem;

// Settings hold this colour itself, while the colour list shows it as clDefault. LoadSettings and
// TakeSettings translate between the two.
constexpr TColor SelectedBackgroundDefault = 0x80FFFF;
constexpr int PreferencesHelp = 120;

// The page captions that the program's language names otherwise.
void translatePageCaptions(QTabWidget &pages, QWidget &clueEditing, QWidget &customLookups)
{
    // Captions not set here keep the text from the form, so German changes only the clue page and
    // French only the look-ups page.
    const std::string &language = LangSet().Language;
    // The tab is found through its page widget, so the captions follow the pages if the tabs are
    // reordered.
    const auto caption = [&pages](QWidget &page, const char *text) {
        pages.setTabText(pages.indexOf(&page), QString::fromUtf8(text));
    };
    if (language == "IT") {
        caption(customLookups, "Ricerche");
        caption(clueEditing, "Definizioni");
    } else if (language == "DE") {
        caption(clueEditing, "Hinweise");
    } else if (language == "ES") {
        caption(clueEditing, "Pistas");
        caption(customLookups, "Búsquedas");
    } else if (language == "FR") {
        caption(customLookups, "Consultations");
    }
}

// Compares the text of the paths without touching the disk: "/x/./Lists" and "/x/lists" count as
// the same folder, but symbolic links are not resolved.
bool sameFolder(const fs::path &a, const fs::path &b)
{
    return strcasecmp(a.lexically_normal().string().c_str(),
                      b.lexically_normal().string().c_str()) == 0;
}

} // namespace

// Lookups and Dictionaries are dereferenced here without a test, so both must be set. The lists
// they point to must outlive the dialog, which goes on editing the look-ups through the pointer.
TPrefDi::TPrefDi(QWidget *parent, TPrefLists lists)
    : QDialog(parent), ui_(std::make_unique<Ui::PrefDi>()), lists_(std::move(lists))
{
    ui_->setupUi(this);
    translatePageCaptions(*ui_->Pages, *ui_->ClueEditSheet, *ui_->CustomLookupSheet);
    ui_->SelBackCol->DefaultColor = SelectedBackgroundDefault;
    ui_->SelBackCol->SetShowDefault(true);
    // The outside dictionary library does not exist on this system.
    ui_->UseDctv->setEnabled(false);
    ui_->UseDctvAlways->setEnabled(false);
    for (const TCustomLookup &lookup : *lists_.Lookups)
        ui_->Lookups->addItem(QStringOfAnsi(lookup.Caption));
    ui_->DictFrame->SetDictionaries(*lists_.Dictionaries, lists_.Changed, lists_.OpenSettingsKey);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TPrefDi::OKBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->HelpBtn, &QPushButton::clicked, this, [this] { ShowHelp(this, PreferencesHelp); });
    connect(ui_->Button3, &QPushButton::clicked, this, &TPrefDi::Button3Click);
    connect(ui_->Button1, &QPushButton::clicked, this, &TPrefDi::Button1Click);
    connect(ui_->Delete, &QPushButton::clicked, this, &TPrefDi::DeleteClick);
    // Nothing can be deleted until a row is clicked, and DeleteClick turns the button off again
    // after each deletion.
    connect(ui_->Lookups, &QListWidget::itemClicked, this,
            [this] { ui_->Delete->setEnabled(true); });
    SetHelpContext(*this, PreferencesHelp);
}

TPrefDi::~TPrefDi() = default;

void TPrefDi::ShowPage(TPrefPage page)
{
    // A page number outside the tabs goes to the nearest one instead of leaving the dialog without
    // a current page.
    ui_->Pages->setCurrentIndex(std::clamp(static_cast<int>(page), 0, ui_->Pages->count() - 1));
}

void TPrefDi::LoadSettings(const TSettings &s)
{
    (s.AutofindAlternatives ? ui_->AutofindOpt1 : ui_->AutofindOpt0)->setChecked(true);
    ui_->BackupFiles->setChecked(s.MakeBackups);
    ui_->InfoOnOpen->setChecked(s.InfoOnOpen);
    ui_->DefFolder->setChecked(s.ExportSameFolder);
    ui_->RightDown->setChecked(s.RightDownToggle);
    ui_->CursorCol->SetSelectedColor(s.CursorColour);
    ui_->SelBackCol->SetSelectedColor(
        s.SelectedBackground == SelectedBackgroundDefault ? clDefault : s.SelectedBackground);
    ui_->SelForeCol->SetSelectedColor(s.SelectedForeground);
    ui_->LetVisCol->SetSelectedColor(s.PuzzleVisibleColour);
    ui_->SelKeywordCol->SetSelectedColor(s.SelectedKeyword);
    // The font is kept in a member because the sample label only displays it; TakeSettings returns
    // this copy.
    wordsFont_ = s.WordsFont;
    showWordsFont();
    (s.CluesByDirection ? ui_->ClueOrder1 : ui_->ClueOrder0)->setChecked(true);
    ui_->NoClueTxt->setText(QStringOfAnsi(s.NoClueText));
    const std::array<QRadioButton *, 3> databaseClue = {ui_->DatClue0, ui_->DatClue1,
                                                        ui_->DatClue2};
    // The clamp keeps a stored value within the array: 7 selects the last button and -1 the first.
    databaseClue[static_cast<size_t>(std::clamp(s.DefDatabaseClue, 0, 2))]->setChecked(true);
    // Two boxes share one number, the first as bit 1 and the second as bit 2, so a stored 3 ticks
    // both. DatabaseFormats is packed in the same way.
    ui_->UseDctv->setChecked((s.AutoDictavoFormat & 1) != 0);
    ui_->UseDctvAlways->setChecked((s.AutoDictavoFormat & 2) != 0);
    ui_->UpperAns->setChecked(s.UppercaseAnswers);
    ui_->NoOrphan->setChecked(s.NoOrphanClues);
    ui_->DatabaseFormats->setChecked((s.DatabaseFormats & 1) != 0);
    ui_->DatabaseNoPunct->setChecked((s.DatabaseFormats & 2) != 0);
    ui_->DatabaseRecentFirst->setChecked(s.RecentFirst);
}

// Writes only the fields that have a control here. The caller should pass its current settings, so
// that the others keep their values.
void TPrefDi::TakeSettings(TSettings &s) const
{
    s.AutofindAlternatives = ui_->AutofindOpt1->isChecked();
    s.MakeBackups = ui_->BackupFiles->isChecked();
    s.InfoOnOpen = ui_->InfoOnOpen->isChecked();
    s.ExportSameFolder = ui_->DefFolder->isChecked();
    s.RightDownToggle = ui_->RightDown->isChecked();
    s.CursorColour = ui_->CursorCol->SelectedColor();
    const TColor background = ui_->SelBackCol->SelectedColor();
    s.SelectedBackground = background == clDefault ? SelectedBackgroundDefault : background;
    s.SelectedForeground = ui_->SelForeCol->SelectedColor();
    s.PuzzleVisibleColour = ui_->LetVisCol->SelectedColor();
    s.SelectedKeyword = ui_->SelKeywordCol->SelectedColor();
    s.WordsFont = wordsFont_;
    s.CluesByDirection = ui_->ClueOrder1->isChecked();
    s.NoClueText = AnsiOfQString(ui_->NoClueTxt->text());
    s.DefDatabaseClue = ui_->DatClue2->isChecked() ? 2 : ui_->DatClue1->isChecked() ? 1 : 0;
    s.AutoDictavoFormat =
        (ui_->UseDctv->isChecked() ? 1 : 0) + (ui_->UseDctvAlways->isChecked() ? 2 : 0);
    s.UppercaseAnswers = ui_->UpperAns->isChecked();
    s.NoOrphanClues = ui_->NoOrphan->isChecked();
    s.DatabaseFormats =
        (ui_->DatabaseFormats->isChecked() ? 1 : 0) + (ui_->DatabaseNoPunct->isChecked() ? 2 : 0);
    s.RecentFirst = ui_->DatabaseRecentFirst->isChecked();
}

bool TPrefDi::SaveAsDefault() const
{
    return ui_->DefaultCheck->isChecked();
}

void TPrefDi::OKBtnClick()
{
    try {
        // StoreEntry reports an entry it cannot store by throwing EAbort. The dictionary page is
        // then brought to the front and accept() is not reached, so the user can correct the
        // entry.
        ui_->DictFrame->StoreEntry();
    } catch (const EAbort &) {
        ShowPage(ppDictionaries);
        return;
    }
    accept();
}

void TPrefDi::showWordsFont()
{
    QFont font = QFontOf(wordsFont_);
    ui_->FontEx->setFont(font);
    ui_->FontEx->setText(QStringLiteral("AEIWQZ"));
}

// Cancelling leaves the words font as it was. Otherwise the size is limited before it is stored:
// 20 points become 14, and a font sized in pixels, for which Qt reports -1, becomes 6.
void TPrefDi::Button3Click()
{
    bool chosen = false;
    QFont font = QFontDialog::getFont(&chosen, QFontOf(wordsFont_), this, QStringLiteral("Font"));
    if (!chosen)
        return;
    // Word lists are read at small sizes only.
    font.setPointSize(std::clamp(font.pointSize(), 6, 14));
    AssignQFont(wordsFont_, font);
    showWordsFont();
}

void TPrefDi::Button1Click()
{
    std::string file;
    if (!ChooseFileToOpen(this, "Add lookup list", "Text file", ".txt", file, lists_.LookupFolder))
        return;
    bool ok = false;
    // The file's own name is the suggested description. Cancelling or clearing it adds nothing.
    const QString description = QInputDialog::getText(
        this, QStringLiteral("Lookup list"), QStringLiteral("Description"), QLineEdit::Normal,
        QString::fromStdString(fs::path(file).filename().string()), &ok);
    if (!ok || description.isEmpty())
        return;
    addLookup(file, AnsiOfQString(description));
}

// A file from elsewhere is copied into the custom look-up folder under its description, so
// that the settings can name it by its file name alone.
void TPrefDi::addLookup(const std::string &file, const std::string &caption)
{
    // A file already in the look-up folder is listed where it is, without a copy.
    std::string path = file;
    if (!sameFolder(fs::path(file).parent_path(), lists_.LookupFolder)) {
        // Only the last part of the description becomes the file name, so "lists/birds" is stored
        // as "birds" inside the folder. A description ending in a slash leaves an empty name and
        // is refused, as are the two dot names.
        const std::string name = fs::path(caption).filename().string();
        if (name.empty() || name == "." || name == "..") {
            RunMessageBox(this, "The description cannot be used as a file name.", "Lookup list",
                          MB_OK | MB_ICONERROR);
            return;
        }
        path = (fs::path(lists_.LookupFolder) / name).string();
        // The error_code form does not throw, which matters because this call stands outside the
        // try block.
        std::error_code error;
        fs::create_directories(lists_.LookupFolder, error);
        try {
            // The copy comes before either list is touched, so a failed copy leaves both as they
            // were.
            CopyFileSafely(file, path);
        } catch (const std::exception &failure) {
            RunMessageBox(this, failure.what(), "Lookup list", MB_OK | MB_ICONERROR);
            return;
        }
    }
    // The row and the entry are both appended, which keeps their indexes equal; DeleteClick uses
    // the row number as the index into the list.
    ui_->Lookups->addItem(QStringOfAnsi(caption));
    lists_.Lookups->push_back({caption, path});
    lists_.Changed();
}

void TPrefDi::DeleteClick()
{
    const int row = ui_->Lookups->currentRow();
    if (row < 0 || row >= static_cast<int>(lists_.Lookups->size()))
        return;
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    delete ui_->Lookups->takeItem(row);
    lists_.Lookups->erase(lists_.Lookups->begin() + row);
    ui_->Delete->setEnabled(false);
    lists_.Changed();
}
