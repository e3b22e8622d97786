/*
 * Edits the clues of a grid one entry at a time, together with answer, format, number and
 * citation. LoadClueForCursor picks the entry under the cursor and loadClue fills the fields;
 * entryIndex_, entryDirection_ and entryAnswer_ say which entry they belong to and must change
 * together. Moving on, changing tab, linking and OK first run checkFormat and SaveClue, and an
 * EAbort keeps the editor where it is. The fields' modified flags decide whether SaveClue writes,
 * and changeGuard_ keeps the program's own changes from being taken for the user's.
 */
#include "app/ui/EditDi.h"

#include "app/CustomLookup.h"
#include "app/ui/AboutDi.h"
#include "app/ui/CaseMenu.h"
#include "app/ui/CharMapDi.h"
#include "app/ui/ClueDatabaseMenu.h"
#include "app/ui/ClueRichText.h"
#include "app/ui/CustomLookupMenus.h"
#include "app/ui/DictLookupServices.h"
#include "app/ui/Main.h"
#include "clues/ClueDatabase.h"
#include "clues/ClueDatabaseNames.h"
#include "clues/ui/AnsiText.h"
#include "clues/ui/ClueHint.h"
#include "clues/ui/ClueItemDelegate.h"
#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/OSProcs.h"
#include "common/StrConst.h"
#include "common/TextUtils.h"
#include "common/ValueRollback.h"
#include "common/WordFormat.h"
#include "common/ui/CaptionedErrorBox.h"
#include "common/ui/MyRichEdit.h"
#include "model/Clue.h"
#include "model/Grid.h"
#include "model/LinkChain.h"
#include "model/Square.h"
#include "model/ui/LinkWordsDi.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "ui_EditDi.h"
#include "words/Dict.h"
#include "words/WordListLetters.h"
#include "words/ui/AnagramDi.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QTextCharFormat>
#include <algorithm>

namespace {

const char *const WordFormatMismatchText =
    "Lengths in format don't add up to the length of the solution word.\r\r"
    "If you want to make a specialty puzzle with a different solution, type your solution in "
    "replacing the solution word above the clue in the clue editor.";

/// The clue editor's own keys, which the manual's keyboard page lists too.
struct TEditorShortcut
{
    const char *Key;
    const char *Does;
    void (TEditDi::*Command)();
};

// The constructor makes its shortcuts from this table and ShortcutHelp lists it, so a key added
// here both works and is described. The context menu writes its key texts out by itself in
// buildShortCuts and has to be kept in step by hand.
const std::vector<TEditorShortcut> &editorShortcuts()
{
    static const std::vector<TEditorShortcut> keys = {
        {"Ctrl+N", "Next clue", &TEditDi::NextClue},
        {"Ctrl+P", "Previous clue", &TEditDi::PreviousClue},
        {"Ctrl+Del", "Delete the clue", &TEditDi::DeleteClue},
        {"Ctrl+H", "Look the answer up on the web", &TEditDi::LookUpOnTheWeb},
        {"Ctrl+K", "Link clues", &TEditDi::LinkClues},
        {"Ctrl+A", "Find anagrams", &TEditDi::FindAnagrams},
        {"Ctrl+L", "Custom look-up menus", &TEditDi::ShowCustomLookups},
        {"Ctrl+S", "Insert character", &TEditDi::InsertCharacter},
        {"Ctrl+M", "Character map", &TEditDi::ShowCharacterMap},
        {"Ctrl+F", "Find word", &TEditDi::FindWords}};
    return keys;
}

TWordDirection Other(TWordDirection d)
{
    return d == wdAcross ? wdDown : wdAcross;
}

void ShowError(QWidget *owner, const std::string &text)
{
    RunMessageBox(owner, text, "Error", MB_OK | MB_ICONERROR);
}

void SetTextColour(TMyRichEdit &edit, bool red)
{
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Text, red ? Qt::red : Qt::black);
    edit.setPalette(palette);
}

// Tells a format written in words from one made of lengths: "two words" has letters, "3,5" has
// none. The unsigned char keeps isalpha defined for 8-bit text, and the limit of 128 leaves out
// accented letters whatever the locale.
bool HasAsciiLetter(const std::string &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isalpha(c) && c < 128; });
}

// The symbols of "Insert symbol" with their keys. Shifted keys arrive as the shifted character
// on most keyboards and as the plain key from elsewhere, so both are listed.
struct TSymbolKey
{
    const char *caption;
    char16_t symbol;
    Qt::KeyboardModifiers modifiers;
    std::initializer_list<int> keys;
    const char *keyText;
};

// clueKeyPressed compares the modifiers exactly, so Ctrl+- and Ctrl+Shift+- give different dashes.
// keyText is only what the menu shows; changing it does not change the key.
const TSymbolKey SymbolKeys[] = {
    {"Em dash",
     u'\u2014',
     Qt::ControlModifier | Qt::ShiftModifier,
     {Qt::Key_Minus, Qt::Key_Underscore},
     "Ctrl+Shift+-"},
    {"En dash", u'\u2013', Qt::ControlModifier, {Qt::Key_Minus}, "Ctrl+-"},
    {"Ellipsis", u'\u2026', Qt::ControlModifier, {Qt::Key_Period}, "Ctrl+."},
    {"Opening quote", u'\u2018', Qt::ControlModifier, {Qt::Key_QuoteLeft}, "Ctrl+`"},
    {"Closing quote",
     u'\u2019',
     Qt::ControlModifier | Qt::ShiftModifier,
     {Qt::Key_QuoteLeft, Qt::Key_AsciiTilde},
     "Ctrl+Shift+`"},
    {"Double left quote",
     u'\u201C',
     Qt::ControlModifier | Qt::ShiftModifier,
     {Qt::Key_L},
     "Ctrl+Shift+L"},
    {"Double right quote",
     u'\u201D',
     Qt::ControlModifier | Qt::ShiftModifier,
     {Qt::Key_R},
     "Ctrl+Shift+R"},
};

// The apostrophe and hyphen count as separators, so for CapitalizeWord a caret at the end of
// "well-known" belongs to "known", and the k changes.
bool IsWordSeparator(QChar c)
{
    return QStringView(u" \"'-.\u2018\u2019\u201C\u201D\u2013\u2014").contains(c);
}

// A menu shows what follows the tab in its key column. It is text only and claims no key, so it
// cannot clash with the QShortcut or the key filter that does the work.
QString MenuText(const char *caption, const char *keyText)
{
    return QString::fromLatin1(caption) + '\t' + QString::fromLatin1(keyText);
}

} // namespace

TEditDi::TEditDi(QWidget *parent, TMain &main)
    : QDialog(parent), ui_(std::make_unique<Ui::EditDi>()), main_(main)
{
    ui_->setupUi(this);
    ui_->TheLight->SetPlainText(true);
    // Tab moves on, as in any dialog; a clue holds no tab.
    ui_->ClueText->setTabChangesFocus(true);
    ui_->ClueText->SetSingleLine(true);
    ui_->TheLight->setAlignment(Qt::AlignCenter);
    ui_->NumberEdit->SetPlainText(true);
    TClueItemDelegate::Install(*ui_->DataItems);
    // The hint, the context menu and the list widget all work from clueList_, whose records stand
    // in the same order as the widget's rows.
    clueHint_ = std::make_unique<TClueHint>(*ui_->DataItems, clueList_);
    connect(ui_->SpeedButton5, &QToolButton::clicked, this, &TEditDi::PreviousClue);
    connect(ui_->SpeedButton7, &QToolButton::clicked, this, &TEditDi::NextClue);
    connect(ui_->SpeedButton1, &QToolButton::clicked, this, &TEditDi::DeleteClue);
    connect(ui_->URLBut, &QToolButton::clicked, this, &TEditDi::LookUpOnTheWeb);
    connect(ui_->SpeedButton9, &QToolButton::clicked, this, &TEditDi::LinkClues);
    connect(ui_->SpeedButton2, &QToolButton::clicked, this, &TEditDi::FindAnagrams);
    connect(ui_->IndBut, &QToolButton::clicked, this, &TEditDi::ShowCustomLookups);
    connect(ui_->SpeedButton3, &QToolButton::clicked, this, &TEditDi::FindWords);
    ui_->URLBut->setEnabled(!main_.Settings.NoUrls);
    for (QToolButton *button :
         {ui_->BoldBut, ui_->ItalicBut, ui_->ULBut, ui_->SuperScriptbut, ui_->SubScriptBUt})
        connect(button, &QToolButton::clicked, this, [this, button] { toggleStyle(button); });
    connect(ui_->ClueText, &QTextEdit::cursorPositionChanged, this, &TEditDi::updateStyleButtons);
    connect(ui_->DirTabs, &QTabBar::currentChanged, this, &TEditDi::changeTab);
    connect(ui_->FormatText, &QLineEdit::textEdited, this, &TEditDi::changeFormat);
    ui_->TheLight->OnChange = [this](TMyRichEdit &) { lightChanged(); };
    // EAbort means the user was already told why the clue was not stored; swallowing it here
    // leaves the dialog open for the correction.
    connect(ui_->OKBtn, &QPushButton::clicked, this, [this] {
        try {
            if (!checkFormat())
                return;
            SaveClue();
            accept();
        } catch (const EAbort &) {
        }
    });
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->GoBut, &QPushButton::clicked, this,
            [this] { LookUpDatabaseClues(AnsiOfQString(ui_->DatLookup->text())); });
    connect(ui_->UseButton, &QPushButton::clicked, this, &TEditDi::UseDatabaseClue);
    connect(ui_->DataItems, &QListWidget::itemDoubleClicked, this, &TEditDi::UseDatabaseClue);
    connect(ui_->DatName, &QComboBox::activated, this, &TEditDi::databaseChosen);
    for (const TEditorShortcut &key : editorShortcuts())
        connect(new QShortcut(QKeySequence(QString::fromLatin1(key.Key)), this),
                &QShortcut::activated, this, key.Command);
    // When the list reports a change, the same word is searched again, so that the rows shown
    // match the records.
    clueList_.OnChanged = [this](TClueList &) {
        LookUpDatabaseClues(AnsiOfQString(ui_->DatLookup->text()));
    };
    new TClueDatabaseMenu(
        *ui_->DataItems, clueList_, [this] { return ui_->DataItems->currentRow(); },
        [this] { return currentClue(); });
    // The order matters: the two builders below use the lists read here, and buildShortCuts looks
    // at whether buildCustomLookups left the look-up button enabled.
    readLookups();
    buildDictionaryButtons();
    buildCustomLookups();
    buildShortCuts();
    buildCaseMenu();
    ui_->ClueText->installEventFilter(this);
    ui_->TheLight->installEventFilter(this);
    ui_->CiteText->lineEdit()->installEventFilter(this);
    ui_->CiteText->lineEdit()->setAcceptDrops(true);
    // Comes after the builders so that the widgets they made are covered too; the wheel then steps
    // through the clues from any of them. Qt keeps one registration for each filter object, so the
    // fields named above do not see an event twice.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

TEditDi::~TEditDi() = default;

std::vector<std::pair<QString, QString>> TEditDi::ShortcutHelp()
{
    std::vector<std::pair<QString, QString>> keys;
    for (const TEditorShortcut &key : editorShortcuts())
        keys.emplace_back(
            QKeySequence(QString::fromLatin1(key.Key)).toString(QKeySequence::NativeText),
            QString::fromLatin1(key.Does));
    return keys;
}

// Takes the word in the grid's direction, or the crossing one when that word is incomplete. Throws
// EAbort when there is nothing to edit: with a message off the letters or when both words are
// incomplete, silently when the clue is suppressed.
void TEditDi::LoadClueForCursor(TGrid &grid)
{
    const TValueRollback guard(changeGuard_, true);
    const TSquare *square = grid.SquareAt(grid.Cursor);
    if (!square || !square->IsLetterSquare()) {
        ShowError(this, "To edit a clue place the cursor on the word\r\nwhose clue you want to "
                        "edit and try again.");
        throw EAbort();
    }
    grid_ = &grid;
    ui_->ClueText->SetFont(grid.ClueSettings.ClueFont);
    // A copy, so the size set for this field leaves the grid's own letter font alone.
    TFont letters = grid.GetLetterFont();
    letters.SetSize(10);
    ui_->TheLight->SetFont(letters);
    entryDirection_ = grid.Direction;
    // done puts the grid's cursor back here, unless the user has moved to another clue in the
    // meantime.
    savedCursor_ = grid.Cursor;
    // With a minimum length of 3, a two-letter word is incomplete even when both letters are
    // known; a longer one is incomplete while it has an unknown letter.
    const auto incomplete = [&grid](const std::string &word) {
        return static_cast<int>(word.size()) < grid.Words.MinWordLength || HasUnknownLetters(word);
    };
    entryAnswer_ = grid.GetWord(grid.Cursor, entryDirection_, true);
    if (incomplete(entryAnswer_)) {
        entryDirection_ = Other(entryDirection_);
        entryAnswer_ = grid.GetWord(grid.Cursor, entryDirection_, true);
        if (incomplete(entryAnswer_)) {
            ShowError(this, "You can only edit clues for complete words");
            throw EAbort();
        }
    }
    const TPoint start = grid.FindWordStart(grid.Cursor, entryDirection_);
    if (grid.SquareAt(start)->IsClueSuppressed(entryDirection_))
        throw EAbort();
    // Positions count from 1 and indexes from 0, row by row: in a grid 15 wide, column 3 of row 2
    // is (2 - 1) * 15 + 3 - 1 = 17.
    entryIndex_ = (start.Y - 1) * grid.Width() + start.X - 1;
    // When clues are taken by direction, step walks the whole grid in this direction before it
    // turns to the other.
    passDirection_ = entryDirection_;
    fillDatabaseNames();
    loadClue(true, false);
    ui_->ClueText->setFocus();
}

TPoint TEditDi::EntryPosition() const
{
    return grid_ ? grid_->SquareAtIndex(entryIndex_).Position() : TPoint{};
}

// Decides which entries step stops at and whether a second tab appears. The word must be complete
// in the grid by itself, and a clue that exists must head its group, because later members are
// edited at the head. An entry without a clue is editable, as the clue is made when saved.
bool TEditDi::isEditableEntry(const TSquare &square, TWordDirection d) const
{
    if (!square.StartsWord(d) || square.IsClueSuppressed(d))
        return false;
    const std::string word = grid_->GetWord(square.Position(), d, false);
    if (static_cast<int>(word.size()) < grid_->Words.MinWordLength || HasUnknownLetters(word))
        return false;
    const TClue *clue = square.Clue(d);
    return !clue || clue->HeadsGroup();
}

// Fills the fields for the current entry. With rebuild the direction tabs are made anew; with
// rederive the stored format gives way to the plain answer length, which is needed after
// unlinking. loadingEntry_ holds off changeTab, and changeGuard_ holds off changeFormat and
// lightChanged, while the fields are filled.
void TEditDi::loadClue(bool rebuild, bool rederive)
{
    const TValueRollback loading(loadingEntry_, true);
    const TValueRollback guard(changeGuard_, true);
    TSquare &square = grid_->SquareAtIndex(entryIndex_);
    TClue *clue = square.Clue(entryDirection_);
    if (clue && clue->IsLaterMember()) {
        // A later member of a linked group is edited at the group's first entry.
        TPoint p = square.Position();
        TWordDirection d = entryDirection_;
        for (int i = 0; i < grid_->SquareCount() && clue && clue->IsLaterMember(); ++i) {
            p = {clue->Link->PrevX, clue->Link->PrevY};
            d = clue->Link->PrevDir;
            const TSquare *previous = grid_->SquareAt(p);
            clue = previous ? previous->Clue(d) : nullptr;
        }
        // The entry now becomes the one the walk ended at, with all three entry fields changed
        // together. The second call keeps the format stored there, since rederive was meant for
        // the entry asked for.
        entryIndex_ = (p.Y - 1) * grid_->Width() + p.X - 1;
        entryDirection_ = d;
        entryAnswer_ = grid_->GetWord(p, d, true);
        grid_->MoveCursorTo(p);
        loadClue(rebuild, false);
        return;
    }
    if (clue) {
        LoadClueToRichEdit(clue, *ui_->ClueText, *grid_, false);
        ui_->CiteText->setCurrentText(QStringOfAnsi(clue->Citation));
        ui_->FormatText->setText(QStringOfAnsi(clue->Format));
        // A solution of the clue's own is shown as stored, in red when its letters differ from the
        // grid's answer. Otherwise the answer itself is laid out by the format.
        if (!clue->DisplayAnswer.empty()) {
            ui_->TheLight->SetTextAndFont(clue->DisplayAnswer, ui_->TheLight->Font());
            SetTextColour(*ui_->TheLight, !lightMatchesAnswer());
        } else {
            showAnswer(clue->Format);
        }
    }
    if (!clue || rederive)
        deriveFormat();
    if (!clue) {
        ui_->ClueText->clear();
        ui_->ClueText->SetFont(grid_->ClueSettings.ClueFont);
        ui_->CiteText->setCurrentText({});
    }
    if (rebuild)
        rebuildTabs();
    grid_->Direction = entryDirection_;
    grid_->MoveCursorTo(square.Position());
    updateStyleButtons();
    showNumberLabel();
    // Has to come last: it clears the modified flags that filling the fields has set.
    finishLoad(false);
}

// A one-character answer keeps its case; longer ones are lowered by the grid's character set.
// SaveClue compares the shown solution with text made from this, so a change here also changes
// which solutions are stored as the clue's own.
std::string TEditDi::lowerAnswer() const
{
    return entryAnswer_.size() == 1 ? entryAnswer_
                                    : LowerCaseForCharset(entryAnswer_, grid_->Charset());
}

void TEditDi::showAnswer(const std::string &format)
{
    const std::string shown = ApplyWordFormat(lowerAnswer(), format, false).Text;
    ui_->TheLight->SetTextAndFont(shown, ui_->TheLight->Font());
    SetTextColour(*ui_->TheLight, false);
}

// The format of an entry that has none yet is its length alone: an answer of eight letters gets
// "8".
void TEditDi::deriveFormat()
{
    const std::string format = std::to_string(entryAnswer_.size());
    ui_->FormatText->setText(QString::fromStdString(format));
    showAnswer(format);
}

// The entry's own direction is the first tab and the crossing one follows if it can be edited, so
// there are one or two tabs. Their data holds the direction, which step and changeTab read back.
// Signals are blocked because removing and adding tabs would otherwise call changeTab.
void TEditDi::rebuildTabs()
{
    const QSignalBlocker blocker(ui_->DirTabs);
    while (ui_->DirTabs->count() > 0)
        ui_->DirTabs->removeTab(0);
    const TSquare &square = grid_->SquareAtIndex(entryIndex_);
    for (const TWordDirection d : {entryDirection_, Other(entryDirection_)}) {
        if (d != entryDirection_ && !isEditableEntry(square, d))
            continue;
        const int tab = ui_->DirTabs->addTab(QString::fromStdString(DirectionName(d)));
        ui_->DirTabs->setTabData(tab, static_cast<int>(d));
    }
    ui_->DirTabs->setCurrentIndex(0);
}

void TEditDi::showNumberLabel()
{
    const TSquare &square = grid_->SquareAtIndex(entryIndex_);
    const TClue *clue = square.Clue(entryDirection_);
    // A group's label goes before the clue's own, and that before the standard number. SaveClue
    // writes in the same order, so both must be changed together.
    std::u16string label;
    if (clue && clue->Link && !clue->Link->GroupLabel.empty())
        label = grid_->ClueTextToWide(clue->Link->GroupLabel);
    else if (clue && !clue->NumberLabel.empty())
        label = clue->NumberLabel;
    else
        label = grid_->ClueTextToWide(grid_->StandardNumberAt(entryIndex_));
    ui_->NumberEdit->setVisible(grid_->ClueSettings.ClueProps.ClueOrder == coNormal);
    ui_->NumberLabel->setVisible(grid_->ClueSettings.ClueProps.ClueOrder == coNormal);
    SetRichEditWideText(*ui_->NumberEdit, label);
    setWindowTitle(QStringLiteral("Edit Clue: ") + QString::fromStdU16String(label) + ' ' +
                   QString::fromStdString(DirectionName(entryDirection_)));
}

// Makes the present contents the state that later edits are measured against, and searches the
// database for the shown solution. clueChanged sets the clue text's flag: a fresh load passes
// false, while databaseChosen passes the flag as it was, so that an edited clue still counts as
// edited.
void TEditDi::finishLoad(bool clueChanged)
{
    ui_->DatLookup->setText(ui_->TheLight->toPlainText());
    const bool hasDatabase = grid_->ClueDatabase != nullptr;
    for (QWidget *control : std::initializer_list<QWidget *>{ui_->GoBut, ui_->DatLookup,
                                                             ui_->DataItems, ui_->ClueLab2})
        control->setEnabled(hasDatabase);
    if (hasDatabase) {
        LookUpDatabaseClues(AnsiOfQString(ui_->DatLookup->text()));
    } else {
        ui_->DataItems->clear();
        clueList_.Clear();
        ui_->UseButton->setEnabled(false);
        ui_->DatNum->setText(QStringLiteral("No database open"));
    }
    loadedCitation_ = AnsiOfQString(ui_->CiteText->currentText());
    // changeFormat lays out this text, and lightChanged renews it whenever the user edits the
    // solution.
    lightAtFormatEnter_ = GetEditTextForCharset(*ui_->TheLight);
    ui_->ClueText->document()->setModified(clueChanged);
    ui_->TheLight->document()->setModified(false);
    ui_->NumberEdit->document()->setModified(false);
    ui_->FormatText->setModified(false);
}

// Writes the fields into the grid's clue, making the clue if there is none. Returns without
// touching the grid when nothing was edited, so stepping through clues does not mark the puzzle as
// modified. Throws EAbort, after a message, when the clue has more than one line.
void TEditDi::SaveClue()
{
    if (!grid_)
        return;
    const bool changed = ui_->ClueText->document()->isModified() || ui_->FormatText->isModified() ||
                         ui_->TheLight->document()->isModified() ||
                         ui_->NumberEdit->document()->isModified() ||
                         AnsiOfQString(ui_->CiteText->currentText()) != loadedCitation_;
    if (!changed)
        return;
    const std::u16string text = ui_->ClueText->WholeWideText();
    // Checked before anything is written, so a refused clue leaves the stored one as it was. The
    // caret goes just behind the break: one found at index 5 puts it at 6.
    if (const size_t lineEnd = text.find_first_of(u"\r\n\u2028"); lineEnd != std::u16string::npos) {
        ShowError(this, "The clue must not contain multiple lines");
        QTextCursor cursor = ui_->ClueText->textCursor();
        cursor.setPosition(static_cast<int>(lineEnd) + 1);
        ui_->ClueText->setTextCursor(cursor);
        ui_->ClueText->setFocus();
        throw EAbort();
    }
    TSquare &square = grid_->SquareAtIndex(entryIndex_);
    // A reference to the square's own slot, so that making or resetting the clue below changes the
    // grid directly.
    std::unique_ptr<TClue> &clue = square.ClueSlot(entryDirection_);
    if (!clue)
        clue = std::make_unique<TClue>();
    SaveClueFromRichEdit(*clue, *ui_->ClueText, *grid_);
    clue->Format = AnsiOfQString(ui_->FormatText->text());
    clue->Citation = AnsiOfQString(ui_->CiteText->currentText());
    const std::string shown = GetEditTextForCharset(*ui_->TheLight);
    // A solution equal to the formatted answer is stored as empty. loadClue then builds it from
    // the grid each time, and it follows later changes of the answer.
    clue->DisplayAnswer =
        shown == ApplyWordFormat(lowerAnswer(), clue->Format, false).Text ? std::string() : shown;
    // Here the word is taken without its linked continuation, unlike entryAnswer_, which runs on
    // through the group.
    clue->Answer = grid_->GetWord(square.Position(), entryDirection_, false);
    if (ui_->NumberEdit->document()->isModified()) {
        std::u16string label = ui_->NumberEdit->WholeWideText();
        // Outer spaces go, so "  7a " becomes "7a"; for a label of spaces alone the first erase
        // already removes everything.
        label.erase(0, label.find_first_not_of(u' '));
        label.erase(label.find_last_not_of(u' ') + 1);
        // The standard number is kept as an empty label, so that the entry goes on following the
        // grid's numbering.
        if (label == grid_->ClueTextToWide(grid_->StandardNumberAt(entryIndex_)))
            label.clear();
        if (clue->Link && clue->HeadsGroup())
            clue->Link->GroupLabel = grid_->WideToClueText(label);
        else
            clue->NumberLabel = label;
    }
    // A clue left with nothing of its own goes; one that holds a link keeps its group.
    if (clue->Text.empty() && clue->Citation.empty() && clue->DisplayAnswer.empty() &&
        clue->NumberLabel.empty() && clue->Format == std::to_string(entryAnswer_.size()) &&
        !clue->Link)
        clue.reset();
    // A citation typed here is offered in the list for the clues edited after it.
    const QString citation = ui_->CiteText->currentText();
    if (!citation.isEmpty() && ui_->CiteText->findText(citation) < 0)
        ui_->CiteText->addItem(citation);
    grid_->SetModified(true);
}

void TEditDi::NextClue()
{
    step(1);
}

void TEditDi::PreviousClue()
{
    step(-1);
}

// Moves to the next entry (by = 1) or the previous one (by = -1), wrapping round the grid. The
// present clue must pass checkFormat and be saved first; otherwise nothing moves.
void TEditDi::step(int by)
{
    if (!grid_ || !checkFormat())
        return;
    // Once the user steps, the grid's cursor stays with the clue reached instead of going back
    // when the dialog closes.
    savedCursor_.reset();
    try {
        // When a square's two clues follow each other, the other tab may be the next stop. If the
        // tabs are Down, Across and the second is shown, shown is Down and current Across, so a
        // step forward selects tab 0. Selecting it calls changeTab, which does the checking and
        // saving.
        if (!main_.Settings.CluesByDirection && ui_->DirTabs->count() == 2) {
            const auto shown = static_cast<TWordDirection>(ui_->DirTabs->tabData(0).toInt());
            const bool onFirstTab = ui_->DirTabs->currentIndex() == 0;
            const TWordDirection current = onFirstTab ? shown : Other(shown);
            if ((by > 0 && current == wdAcross) || (by < 0 && current == wdDown)) {
                ui_->DirTabs->setCurrentIndex(onFirstTab ? 1 : 0);
                return;
            }
        }
        SaveClue();
    } catch (const EAbort &) {
        return;
    }
    const int count = grid_->SquareCount();
    // Enough for one pass in each direction and the wraps between them; a grid of 225 squares
    // gives 452 tries. Past index 224 the walk goes on at 0, and below 0 at 224, and each wrap
    // turns passDirection_.
    for (int i = 0; i < 2 * count + 2; ++i) {
        entryIndex_ += by;
        if (entryIndex_ >= count || entryIndex_ < 0) {
            entryIndex_ = entryIndex_ < 0 ? count - 1 : 0;
            passDirection_ = Other(passDirection_);
        }
        if (stepToEntry(grid_->SquareAtIndex(entryIndex_), by))
            return;
    }
}

// Loads the square's entry if step may stop there. By direction, only passDirection_ counts.
// Otherwise a numbered square offers Across first going forward and Down first going back, so that
// going back meets the clues in the reverse order.
bool TEditDi::stepToEntry(const TSquare &square, int by)
{
    std::optional<TWordDirection> found;
    if (main_.Settings.CluesByDirection) {
        if (isEditableEntry(square, passDirection_))
            found = passDirection_;
    } else if (square.IsNumbered()) {
        const TWordDirection first = by > 0 ? wdAcross : wdDown;
        if (isEditableEntry(square, first))
            found = first;
        else if (isEditableEntry(square, Other(first)))
            found = Other(first);
    }
    if (!found)
        return false;
    entryDirection_ = *found;
    entryAnswer_ = grid_->GetWord(square.Position(), entryDirection_, true);
    loadClue(true, false);
    return true;
}

// The tab bar has already switched when this runs, while the entry fields still name the old
// direction, so SaveClue writes to the right clue. loadingEntry_ keeps out the changes made by
// loadClue.
void TEditDi::changeTab(int index)
{
    if (loadingEntry_ || !grid_ || index < 0)
        return;
    savedCursor_.reset();
    const auto d = static_cast<TWordDirection>(ui_->DirTabs->tabData(index).toInt());
    try {
        if (!checkFormat())
            throw EAbort();
        SaveClue();
    } catch (const EAbort &) {
        // Goes back to the only other tab, with signals blocked so that this does not count as
        // another change by the user.
        const QSignalBlocker blocker(ui_->DirTabs);
        ui_->DirTabs->setCurrentIndex(index == 0 ? 1 : 0);
        return;
    }
    entryDirection_ = d;
    entryAnswer_ = grid_->GetWord(grid_->SquareAtIndex(entryIndex_).Position(), d, true);
    // The tabs are kept as they are: rebuilding would move the chosen direction to the front under
    // the user's mouse.
    loadClue(false, false);
}

// Clears the links of a linked entry after asking, or opens the dialog to link an unlinked one.
// The clue is saved first, because both ways work on the clues in the grid and the fields are
// loaded again afterwards.
void TEditDi::LinkClues()
{
    if (!grid_)
        return;
    try {
        if (!checkFormat())
            return;
        SaveClue();
    } catch (const EAbort &) {
        return;
    }
    TSquare &square = grid_->SquareAtIndex(entryIndex_);
    const TClue *linked = square.Clue(entryDirection_);
    if (linked && linked->Link) {
        if (RunMessageBox(this, "Do you want to clear the current word's links?", "Link Clues",
                          MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        try {
            UnlinkChain(*grid_, square, entryDirection_);
        } catch (const std::exception &error) {
            ShowError(this, error.what());
        }
        // The answer no longer runs on into the group, and the head's format, made for the
        // whole group, goes with it.
        entryAnswer_ = grid_->GetWord(square.Position(), entryDirection_, true);
        if (TClue *head = square.Clue(entryDirection_))
            head->Format = std::to_string(entryAnswer_.size());
        grid_->SetModified(true);
        loadClue(true, true);
        return;
    }
    if (grid_->ClueSettings.ClueProps.ClueOrder == coByPosition) {
        RunMessageBox(this, "You can't link clues when they are numbered by position", "Link Clues",
                      MB_OK | MB_ICONERROR);
        return;
    }
    TLinkWordsDi dialog(this, *grid_);
    dialog.FillWordList();
    dialog.exec();
    if (dialog.LinksSet()) {
        // The answer now includes the words linked on. If this entry has become a later member,
        // loadClue moves to the head of its group.
        entryAnswer_ = grid_->GetWord(square.Position(), entryDirection_, true);
        loadClue(true, false);
    }
}

// Clears only the fields; the grid keeps the clue until SaveClue runs, and Cancel leaves it there.
// The modified flag is set by hand so that SaveClue sees the emptied clue and can drop it.
void TEditDi::DeleteClue()
{
    ui_->ClueText->clear();
    ui_->ClueText->SetFont(grid_ ? grid_->ClueSettings.ClueFont : ui_->ClueText->Font());
    ui_->CiteText->setCurrentText({});
    ui_->ClueText->document()->setModified(true);
    if (grid_) {
        const TValueRollback guard(changeGuard_, true);
        showAnswer(AnsiOfQString(ui_->FormatText->text()));
    }
}

// Returns true when the editor may go on. Only a format made of lengths is checked, and only while
// the solution shown is the grid's answer: for eight letters "3,5" passes, and "3,4" adds up to 7
// and is refused with the focus put on the format. With the focus on Cancel nothing is refused.
bool TEditDi::checkFormat()
{
    const std::string format = AnsiOfQString(ui_->FormatText->text());
    if (!grid_ || !lightMatchesAnswer() || HasAsciiLetter(format))
        return true;
    const bool cancelling = ui_->CancelBtn->hasFocus();
    if (!ApplyWordFormat(lowerAnswer(), format, false).WordFormatFailed || cancelling)
        return true;
    RunMessageBox(this, WordFormatMismatchText, "Word format", MB_ICONERROR | MB_TASKMODAL);
    ui_->FormatText->setFocus();
    return false;
}

// Lays the solution out again as the format is typed. It starts from the text last loaded or typed
// by the user, not from the result of the previous keystroke, so half-typed formats leave no
// traces. A solution with another number of letters than the answer is left alone.
void TEditDi::changeFormat()
{
    if (changeGuard_ || !grid_)
        return;
    const std::string letters = StripIgnored(lightAtFormatEnter_);
    if (letters.size() != entryAnswer_.size())
        return;
    const std::string shown =
        ApplyWordFormat(letters, AnsiOfQString(ui_->FormatText->text()), true).Text;
    if (shown.empty())
        return;
    // Without the guard the change would reach lightChanged, which would rewrite the format while
    // the user is typing it.
    const TValueRollback guard(changeGuard_, true);
    ui_->TheLight->SetTextAndFont(shown, ui_->TheLight->Font());
    ui_->TheLight->document()->setModified(true);
}

// The reverse of changeFormat: an edited solution gives the format, provided it has as many
// letters as the formatted answer. With another length the format stays and only the colour
// changes.
void TEditDi::lightChanged()
{
    if (changeGuard_ || !grid_)
        return;
    const std::string light = GetEditTextForCharset(*ui_->TheLight);
    lightAtFormatEnter_ = light;
    const std::string formatted =
        ApplyWordFormat(lowerAnswer(), AnsiOfQString(ui_->FormatText->text()), false).Text;
    if (StripIgnored(light).size() == StripIgnored(formatted).size()) {
        const TValueRollback guard(changeGuard_, true);
        ui_->FormatText->setText(QStringOfAnsi(MakeWordFormat(light)));
        // setText clears the line edit's modified flag, so it is set again for SaveClue.
        ui_->FormatText->setModified(true);
    }
    SetTextColour(*ui_->TheLight, !lightMatchesAnswer());
}

// Spaces, punctuation and case do not count, so "ice-cream" matches ICECREAM. Needs a grid, so
// callers check grid_ first.
bool TEditDi::lightMatchesAnswer() const
{
    const int charset = grid_->Charset();
    return SameTextFolded(RemoveSpaceAndPunctuation(GetEditTextForCharset(*ui_->TheLight), charset),
                          RemoveSpaceAndPunctuation(entryAnswer_, charset), charset);
}

// The button has already changed when it reports the click, so isChecked is the state wanted. Only
// the one property set here is merged, which leaves the others as they are. Superscript and
// subscript share a property: turning one on turns the other off, and updateStyleButtons then
// shows that.
void TEditDi::toggleStyle(QObject *button)
{
    QTextCharFormat format;
    const bool on = static_cast<QToolButton *>(button)->isChecked();
    if (button == ui_->BoldBut)
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    else if (button == ui_->ItalicBut)
        format.setFontItalic(on);
    else if (button == ui_->ULBut)
        format.setFontUnderline(on);
    else
        format.setVerticalAlignment(!on ? QTextCharFormat::AlignNormal
                                    : button == ui_->SuperScriptbut
                                        ? QTextCharFormat::AlignSuperScript
                                        : QTextCharFormat::AlignSubScript);
    ui_->ClueText->mergeCurrentCharFormat(format);
    ui_->ClueText->document()->setModified(true);
    updateStyleButtons();
    ui_->ClueText->setFocus();
}

// Follows the caret. setChecked does not emit clicked, so toggleStyle is not called in return.
void TEditDi::updateStyleButtons()
{
    const QTextCharFormat format = ui_->ClueText->currentCharFormat();
    ui_->BoldBut->setChecked(format.fontWeight() >= QFont::Bold);
    ui_->ItalicBut->setChecked(format.fontItalic());
    ui_->ULBut->setChecked(format.fontUnderline());
    ui_->SuperScriptbut->setChecked(format.verticalAlignment() ==
                                    QTextCharFormat::AlignSuperScript);
    ui_->SubScriptBUt->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSubScript);
}

// Puts look-up text at the caret without its trailing spaces, capitalized at the very start of the
// clue: "sort of  " goes in as "Sort of" there. Text of spaces alone becomes empty, because npos +
// 1 is 0.
void TEditDi::InsertClueText(const std::string &text)
{
    std::string inserted = text.substr(0, text.find_last_not_of(' ') + 1);
    if (ui_->ClueText->textCursor().position() == 0 && !inserted.empty())
        inserted = UpperFirstChar(inserted);
    ui_->ClueText->InsertText(inserted);
    ui_->ClueText->document()->setModified(true);
}

// Does the same for Unicode text, which the clipboard may hold outside the 8-bit character set of
// the other method.
void TEditDi::InsertClueWideText(const std::u16string &text)
{
    QString inserted = QString::fromStdU16String(text);
    while (inserted.endsWith(' '))
        inserted.chop(1);
    if (ui_->ClueText->textCursor().position() == 0 && !inserted.isEmpty())
        inserted[0] = inserted[0].toUpper();
    ui_->ClueText->InsertWideText(inserted.toStdU16String());
    ui_->ClueText->document()->setModified(true);
}

void TEditDi::PastePlainText()
{
    // The clue is one line: the lines of the text go in side by side.
    QString text = QApplication::clipboard()->text();
    // Replaced before the single characters, so that a line end of two characters gives one space
    // and not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : text)
        if (c == u'\r' || c == u'\n' || c == u'\t' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    if (!text.isEmpty())
        InsertClueWideText(text.toStdU16String());
}

void TEditDi::CapitalizeWord()
{
    QTextEdit &edit = *ui_->ClueText;
    const QString text = edit.toPlainText();
    QTextCursor caret = edit.textCursor();
    const int anchor = caret.anchor();
    const int position = caret.position();
    // Goes back from the caret to just behind the nearest separator. When that is the end of the
    // text, there is no letter to change.
    int start = std::min(position, static_cast<int>(text.size()));
    while (start > 0 && !IsWordSeparator(text[start - 1]))
        --start;
    if (start >= text.size())
        return;
    const QChar letter = text[start];
    const QChar changed = letter.isUpper() ? letter.toLower() : letter.toUpper();
    // Digits and other characters without case are left alone, and the clue is not marked as
    // edited.
    if (changed == letter)
        return;
    // A second cursor makes the change, with the letter's own format, so a bold letter stays bold.
    // One character replaces one, so the user's old selection still fits and is put back.
    QTextCursor cursor(edit.document());
    cursor.setPosition(start);
    cursor.setPosition(start + 1, QTextCursor::KeepAnchor);
    cursor.insertText(QString(changed), cursor.charFormat());
    caret.setPosition(anchor);
    caret.setPosition(position, QTextCursor::KeepAnchor);
    edit.setTextCursor(caret);
    edit.document()->setModified(true);
}

void TEditDi::insertSymbol(char16_t symbol)
{
    ui_->ClueText->InsertWideText(std::u16string(1, symbol));
    ui_->ClueText->document()->setModified(true);
}

bool TEditDi::eventFilter(QObject *watched, QEvent *event)
{
    // The text fields would take Ctrl+A as Select All.
    if ((watched == ui_->ClueText || watched == ui_->TheLight) &&
        event->type() == QEvent::KeyPress &&
        static_cast<const QKeyEvent &>(*event).keyCombination() ==
            QKeyCombination(Qt::ControlModifier, Qt::Key_A)) {
        FindAnagrams();
        return true;
    }
    if (watched == ui_->ClueText && event->type() == QEvent::KeyPress &&
        clueKeyPressed(static_cast<const QKeyEvent &>(*event)))
        return true;
    // A wheel turn that wheelStepped takes goes no further, so the field under the mouse neither
    // scrolls nor changes its value.
    if (event->type() == QEvent::Wheel && wheelStepped(static_cast<const QWheelEvent &>(*event)))
        return true;
    if (watched == ui_->CiteText->lineEdit()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            openCitation();
            return true;
        }
        if (citationDropEvent(*event))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The wheel steps through the entries everywhere but over the database list's own scrolling.
bool TEditDi::wheelStepped(const QWheelEvent &wheel)
{
    const int delta = wheel.angleDelta().y();
    if (!grid_ || delta == 0 || ui_->DataItems->hasFocus())
        return false;
    // Turning the wheel down gives a negative delta and moves to the next clue. The turn is used
    // up even when step refuses to move.
    step(delta < 0 ? 1 : -1);
    return true;
}

// A web address opens in the browser; a local file, other than a puzzle, with the desktop's
// handler after the user agreed.
void TEditDi::openCitation()
{
    const std::string citation = AnsiOfQString(ui_->CiteText->currentText());
    if (HasUrlPrefix(citation)) {
        OpenUrl(citation);
        return;
    }
    // Only an existing file with an absolute path of at least five characters is opened: "/a.b"
    // has four and is ignored.
    const QString path = ui_->CiteText->currentText().trimmed();
    if (path.size() >= 5 && path.startsWith('/') &&
        !path.endsWith(QStringLiteral(".qvn"), Qt::CaseInsensitive) &&
        FileExistsNoPrompt(path.toStdString(), false))
        OpenAddress(path.toStdString());
}

// A web address dropped on the citation field, copied or linked, replaces the citation.
bool TEditDi::citationDropEvent(QEvent &event)
{
    if (event.type() != QEvent::DragEnter && event.type() != QEvent::DragMove &&
        event.type() != QEvent::Drop)
        return false;
    auto &drop = static_cast<QDropEvent &>(event);
    const QMimeData *data = drop.mimeData();
    // Of several addresses dropped together only the first counts; an empty list gives an empty
    // address, which is refused below.
    const QString address = data->hasUrls() ? data->urls().value(0).toString() : data->text();
    const bool usable = HasUrlPrefix(AnsiOfQString(address)) &&
                        (drop.possibleActions() & (Qt::CopyAction | Qt::LinkAction));
    // A refused drag is still reported as handled, or the line edit would take the text by its own
    // rules.
    if (!usable) {
        drop.ignore();
        return true;
    }
    // Copy is preferred and link is the other choice; a move is never agreed to, so the source has
    // no reason to remove what was dragged.
    drop.setDropAction(drop.possibleActions() & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
    drop.accept();
    // Entering and moving only answer whether a drop would be taken; the citation changes on the
    // drop itself.
    if (event.type() == QEvent::Drop)
        ui_->CiteText->setCurrentText(address.trimmed());
    return true;
}

// The clue field's own keys; Ctrl+Z is the word's case here, not undo.
bool TEditDi::clueKeyPressed(const QKeyEvent &key)
{
    // The keypad flag is masked out, so the keypad's minus gives a dash as well, while Ctrl, Shift
    // and Alt must match exactly.
    const Qt::KeyboardModifiers modifiers =
        key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    for (const TSymbolKey &entry : SymbolKeys) {
        if (modifiers == entry.modifiers &&
            std::find(entry.keys.begin(), entry.keys.end(), key.key()) != entry.keys.end()) {
            insertSymbol(entry.symbol);
            return true;
        }
    }
    if (modifiers == Qt::ControlModifier && key.key() == Qt::Key_Z) {
        CapitalizeWord();
        return true;
    }
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && key.key() == Qt::Key_V) {
        PastePlainText();
        return true;
    }
    // Clicking the button from here flips its state and runs toggleStyle, so the key and the
    // button cannot come to differ.
    if (QToolButton *style = styleButtonOfKey(modifiers, key.key())) {
        style->click();
        return true;
    }
    // A clue is one line: Enter closes the editor as the dialog's default button does,
    // rather than break a line that OK would refuse.
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        ui_->OKBtn->click();
        return true;
    }
    return false;
}

QToolButton *TEditDi::styleButtonOfKey(Qt::KeyboardModifiers modifiers, int key) const
{
    if (modifiers != Qt::ControlModifier)
        return nullptr;
    switch (key) {
    case Qt::Key_B:
        return ui_->BoldBut;
    case Qt::Key_I:
        return ui_->ItalicBut;
    case Qt::Key_U:
        return ui_->ULBut;
    default:
        return nullptr;
    }
}

// The editor's context menu. The clue field's own items show only while it has the focus.
void TEditDi::buildShortCuts()
{
    shortCuts_ = new QMenu(this);
    shortCuts_->setObjectName(QStringLiteral("ShortCuts"));
    // showShortCuts finds several items by these object names and uses the results unchecked, so a
    // name changed here must be changed there too.
    const auto add = [this](const char *name, const QString &text, auto command) {
        QAction *action = shortCuts_->addAction(text, this, command);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    add("PreviousClue1", MenuText("&Previous Clue", "Ctrl+P"), &TEditDi::PreviousClue);
    add("NextClue1", MenuText("&Next Clue", "Ctrl+N"), &TEditDi::NextClue);
    add("DeleteClue1", MenuText("&Delete Clue", "Ctrl+Del"), &TEditDi::DeleteClue);
    add("LinkClue1", MenuText("&Link Clues...", "Ctrl+K"), &TEditDi::LinkClues);
    add("FindWords1", MenuText("&Find Words...", "Ctrl+F"), &TEditDi::FindWords);
    add("CustLookupMen", MenuText("Custom &Lookup...", "Ctrl+L"), &TEditDi::ShowCustomLookups)
        ->setVisible(ui_->IndBut->isEnabled());
    add("Lookupontheweb1", MenuText("Look up on the &web", "Ctrl+H"), &TEditDi::LookUpOnTheWeb)
        ->setEnabled(!main_.Settings.NoUrls);
    add("FindAnagrams1", MenuText("Find &Anagrams", "Ctrl+A"), &TEditDi::FindAnagrams);
    QMenu *symbols = shortCuts_->addMenu(QStringLiteral("Insert symbol"));
    symbols->menuAction()->setObjectName(QStringLiteral("InsertMenu"));
    for (const TSymbolKey &entry : SymbolKeys)
        symbols->addAction(MenuText(entry.caption, entry.keyText), this,
                           [this, symbol = entry.symbol] { insertSymbol(symbol); });
    add("InsertCharacter1", MenuText("Insert Character...", "Ctrl+S"), &TEditDi::InsertCharacter);
    add("Charactermap1", MenuText("Character Map...", "Ctrl+M"), &TEditDi::ShowCharacterMap);
    shortCuts_->addSeparator()->setObjectName(QStringLiteral("InsertSeparator"));
    add("PastePlain", MenuText("Paste plain text", "Ctrl+Shift+V"), &TEditDi::PastePlainText);
    add("CapWordMen", MenuText("Capitalize Word", "Ctrl+Z"), &TEditDi::CapitalizeWord);
    for (QWidget *widget : std::initializer_list<QWidget *>{this, ui_->ClueText}) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this,
                [this, widget](const QPoint &at) { showShortCuts(widget->mapToGlobal(at)); });
    }
}

void TEditDi::showShortCuts(const QPoint &at)
{
    // Asked at each opening, since the same menu serves the dialog and the clue field. The items
    // for symbols, the character map and pasting act on the clue and are hidden elsewhere.
    const bool inClue = ui_->ClueText->hasFocus();
    for (const char *name : {"InsertMenu", "Charactermap1", "InsertSeparator", "PastePlain"})
        shortCuts_->findChild<QAction *>(QString::fromLatin1(name))->setVisible(inClue);
    shortCuts_->findChild<QAction *>(QStringLiteral("PastePlain"))
        ->setEnabled(!QApplication::clipboard()->text().isEmpty());
    shortCuts_->findChild<QAction *>(QStringLiteral("CapWordMen"))
        ->setVisible(inClue && !ui_->ClueText->document()->isEmpty());
    shortCuts_->popup(at);
}

void TEditDi::fillDatabaseNames()
{
    const std::string folder = main_.Settings.DatabaseDir;
    ui_->DatName->clear();
    for (const std::string &name : ListClueDatabases(folder))
        ui_->DatName->addItem(QStringOfAnsi(name));
    // The open database need not be in the folder's list; it is then added, so that the box can
    // show it.
    if (grid_->ClueDatabase) {
        const QString shown = QStringOfAnsi(
            ClueDatabaseDisplayName(main_.ClueDatabasePath(*grid_->ClueDatabase), folder));
        if (ui_->DatName->findText(shown) < 0)
            ui_->DatName->addItem(shown);
        ui_->DatName->setCurrentIndex(ui_->DatName->findText(shown));
    } else {
        // Adding the first name selects it, which would look like an open database, so the
        // selection is cleared.
        ui_->DatName->setCurrentIndex(-1);
    }
}

void TEditDi::databaseChosen()
{
    if (!grid_)
        return;
    try {
        if (!grid_->ClueDatabase)
            ui_->DatLookup->setText(ui_->TheLight->toPlainText());
        grid_->SetClueDatabase(AnsiOfQString(ui_->DatName->currentText()));
    } catch (const ECaptionedError &error) {
        ShowCaptionedError(this, error);
    } catch (const std::exception &error) {
        ShowError(this, error.what());
    }
    // Runs after a failure too, so that the list and its buttons show the database the grid really
    // has.
    finishLoad(ui_->ClueText->document()->isModified());
}

// Fills clueList_ and the list widget together, one row for each record in the same order;
// UseDatabaseClue relies on that to find a record by its row. Without a grid or database both stay
// empty.
void TEditDi::LookUpDatabaseClues(const std::string &word)
{
    ui_->DataItems->clear();
    clueList_.Clear();
    if (!grid_ || !grid_->ClueDatabase)
        return;
    const TDatabaseCluePrefs prefs = main_.DatabaseCluePrefs();
    int n = 0;
    ShowingCaptionedErrorsOrAbort(this, [&] {
        n = grid_->ClueDatabase->GetClues(
            word, clueList_, false,
            TDatabaseClueOrder{prefs.MostRecentFirst, prefs.FormatInsensitive});
    });
    for (const auto &record : clueList_.Records)
        AddClueItem(*ui_->DataItems, *record);
    if (n > 0) {
        int chosen = 0;
        // The setting names a clue by age, so the row depends on the sort order. Of five clues,
        // case 0 takes row 4 with RecentFirst and row 0 without, and case 1 the opposite; other
        // values take a random row.
        switch (main_.Settings.DefDatabaseClue) {
        case 0:
            chosen = main_.Settings.RecentFirst ? n - 1 : 0;
            break;
        case 1:
            chosen = main_.Settings.RecentFirst ? 0 : n - 1;
            break;
        default:
            chosen = static_cast<int>(main_.ProgramRandom().Below(static_cast<uint32_t>(n)));
        }
        ui_->DataItems->setCurrentRow(chosen);
    }
    ui_->DatNum->setText(n == 1  ? QStringLiteral("1 clue in database")
                         : n > 0 ? QString::number(n) + QStringLiteral(" clues in database")
                                 : QStringLiteral("No clues in database"));
    ui_->UseButton->setEnabled(n > 0);
    ui_->ClueLab2->setEnabled(n > 0);
    ui_->GoBut->setEnabled(false);
}

void TEditDi::UseDatabaseClue()
{
    const int row = ui_->DataItems->currentRow();
    if (row < 0 || row >= clueList_.Count())
        return;
    const TClueData &record = *clueList_.Records[static_cast<size_t>(row)];
    PutPlainClueText(*ui_->ClueText, *grid_, record.Clue);
    // The lowest bit decides whether the record's answer and format are taken as well as its clue
    // and citation.
    if (main_.Settings.DatabaseFormats & 1) {
        ui_->TheLight->SetTextAndFont(record.Answer, ui_->TheLight->Font());
        ui_->FormatText->setText(QStringOfAnsi(record.GetEnumeration()));
        ui_->FormatText->setModified(true);
    }
    ui_->CiteText->setCurrentText(QStringOfAnsi(record.Citation));
    // Called directly so that the colour is brought up to date even when the solution field was
    // not changed above.
    lightChanged();
    updateStyleButtons();
    ui_->ClueText->document()->setModified(true);
}

// The clue as edited, for the database: answer, plain clue text and explanation, with the
// explanations the editor offers.
TCurrentClue TEditDi::currentClue() const
{
    TCurrentClue current;
    current.Record.Answer = GetEditTextForCharset(*ui_->TheLight);
    current.Record.Clue = GetEditTextForCharset(*ui_->ClueText);
    current.Record.Citation = AnsiOfQString(ui_->CiteText->currentText());
    for (int i = 0; i < ui_->CiteText->count(); ++i)
        current.Citations.push_back(AnsiOfQString(ui_->CiteText->itemText(i)));
    return current;
}

// A selection counts only in the field with the focus, so one left behind in the other field is
// not looked up by surprise. Without one, the whole solution is the word.
std::string TEditDi::lookupWord() const
{
    if (ui_->TheLight->hasFocus() && ui_->TheLight->textCursor().hasSelection())
        return ui_->TheLight->SelText();
    if (ui_->ClueText->hasFocus() && ui_->ClueText->textCursor().hasSelection())
        return ui_->ClueText->SelText();
    return GetEditTextForCharset(*ui_->TheLight);
}

// The look-up files and dictionaries of the settings. Settings that cannot be read give none: the
// editor works without them.
void TEditDi::readLookups()
{
    try {
        TRegistry reg(HKEY_CURRENT_USER);
        if (reg.OpenKey(ProductKey(), false))
            lookups_ = ReadCustomLookups(reg, main_.Settings.CustomLookupFolder());
    } catch (const std::exception &) {
        lookups_.clear();
    }
    // A separate try, so that a failure in one of the two lists does not cost the editor the
    // other.
    try {
        TRegistry reg(HKEY_CURRENT_USER);
        if (reg.OpenKeyReadOnly(ProductKey() + "\\Dicts"))
            dictionaries_.LoadFromRegistry(reg);
    } catch (const std::exception &) {
        dictionaries_.Items.clear();
    }
}

// Rebuilds from the two lists as they stand in memory; it does not read the settings again.
void TEditDi::LookupsChanged()
{
    buildDictionaryButtons();
    buildCustomLookups();
}

// One button per outside dictionary, which looks the look-up word up in it.
void TEditDi::buildDictionaryButtons()
{
    for (QWidget *button : dictionaryButtons_)
        delete button;
    dictionaryButtons_.clear();
    for (const TDict &dict : dictionaries_.Items) {
        auto *button = new QToolButton(this);
        // The button has room for a short text only, so "Oxford" becomes "Oxf", with the full name
        // in the tool tip.
        button->setText(QStringOfAnsi(dict.Name.substr(0, 3)));
        button->setToolTip(QStringOfAnsi("Look in " + dict.Name));
        button->setEnabled(!(RouteOf(dict) == TDictRoute::Web && main_.Settings.NoUrls));
        ui_->ToolPanel2->addWidget(button);
        dictionaryButtons_.push_back(button);
        // The lambda holds its own copy of the entry, so it stays valid when the list changes; a
        // changed entry reaches its button when the buttons are built again.
        connect(button, &QToolButton::clicked, this, [this, dict] {
            TDictLookupServices services(this);
            LookUpWord(dict, lookupWord(), services);
        });
    }
}

// The custom look-up files' menus; without any the button stays disabled.
void TEditDi::buildCustomLookups()
{
    // The old menus go before the new ones are made: their items hold keys in this window, and the
    // same key held twice would be ambiguous.
    delete customLookups_;
    customLookups_ = new TCustomLookupMenus(
        *this, lookups_, [this](const std::string &text) { InsertClueText(text); },
        [this](const std::string &text) {
            // grid_ is looked up at each call, so menus built after a grid was loaded show their
            // text in its character set.
            return grid_ ? QString::fromStdU16String(grid_->ClueTextToWide(text))
                         : QStringOfAnsi(text);
        });
    ui_->IndBut->setEnabled(!customLookups_->Empty());
}

// The map is made on first use and stays open beside the editor; a second call brings it forward.
// done deletes it, so the next one takes the clue font of that time.
void TEditDi::InsertCharacter()
{
    if (!charMap_) {
        charMap_ = new TCharMapDi(this);
        charMap_->SetFont(grid_ ? grid_->ClueSettings.ClueFont : ui_->ClueText->Font());
        charMap_->OnPick = [this](int code) {
            ui_->ClueText->InsertText(std::string(1, static_cast<char>(code)));
            ui_->ClueText->document()->setModified(true);
        };
    }
    charMap_->show();
    charMap_->raise();
    charMap_->activateWindow();
}

// The desktop's own character map; its window is found by title only where the desktop lets a
// program see other programs' windows.
void TEditDi::ShowCharacterMap()
{
    TDictLookupServices desktop(this);
    // The order of the two tests matters: FindWindow may be asked only once the desktop is known
    // to allow it.
    if (desktop.KeystrokesUnavailable().empty() && desktop.FindWindow("Character Map", false)) {
        desktop.BringWindowForward();
        return;
    }
    if (!desktop.StartProgram({"gucharmap"}, {}))
        ShowError(this, "The character map (gucharmap) could not be started.");
}

void TEditDi::FindWords()
{
    main_.FindWord1Click();
}

void TEditDi::ShowCustomLookups()
{
    // Ctrl+L gets here even while the button is disabled, so the button's state is checked again.
    if (ui_->IndBut->isEnabled())
        customLookups_->IndicatorMenu().popup(
            ui_->IndBut->mapToGlobal(QPoint(0, ui_->IndBut->height())));
}

// QDialog sends both accept and reject through here, so the cursor is put back and the character
// map closed whichever way the dialog ends.
void TEditDi::done(int result)
{
    delete charMap_;
    charMap_ = nullptr;
    if (grid_ && savedCursor_)
        grid_->MoveCursorTo(*savedCursor_);
    savedCursor_.reset();
    QDialog::done(result);
}

// The answer and number fields' popup, which changes the case of the field's text.
void TEditDi::buildCaseMenu()
{
    QMenu *menu = MakeCaseMenu(this);
    for (TMyRichEdit *field : {ui_->TheLight, ui_->NumberEdit}) {
        field->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(field, &QWidget::customContextMenuRequested, this, [this, menu, field](QPoint at) {
            // Both fields share one menu. Without dropping the earlier connection, a choice would
            // also change the field used before, and once more for each time the menu was opened.
            disconnect(menu, &QMenu::triggered, this, nullptr);
            connect(menu, &QMenu::triggered, this,
                    [this, field](QAction *action) { changeCase(*field, action->data().toInt()); });
            menu->popup(field->mapToGlobal(at));
        });
    }
}

void TEditDi::changeCase(TMyRichEdit &field, int tag)
{
    SetRichEditWideText(
        field, WithCase(QString::fromStdU16String(field.WholeWideText()), tag).toStdU16String());
    // Set by hand, because SaveClue must count a change of case made from the menu as an edit.
    field.document()->setModified(true);
}

void TEditDi::FindAnagrams()
{
    TAnagDi &dialog = main_.GetAnagramDialog(this);
    // The word is read before the dialog is shown, because lookupWord depends on which field has
    // the focus and the dialog takes it away.
    dialog.SearchFor(QStringOfAnsi(lookupWord()));
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

void TEditDi::LookUpOnTheWeb()
{
    // Checked here too, since Ctrl+H does not go through the disabled button.
    if (main_.Settings.NoUrls)
        return;
    std::string address = main_.Settings.DefWebLookup.empty()
                              ? std::string(ProductWebAddress()) + "cgi-bin/lookup.pl?%s"
                              : main_.Settings.DefWebLookup;
    // Only the first %s is replaced, by the encoded solution; an address without one is opened as
    // it stands.
    if (const size_t word = address.find("%s"); word != std::string::npos)
        address.replace(word, 2, UrlEncode(GetEditTextForCharset(*ui_->TheLight)));
    OpenUrl(address);
}
