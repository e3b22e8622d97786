// The word-list manager: its main lists and the word view with its edits.

#include "words/ui/WordListDi.h"

#include "common/Exceptions.h"
#include "common/ValueRollback.h"
#include "common/WordFormat.h"
#include "common/WordStringList.h"
#include "common/ui/Help.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "platform/qt/RichTextBridge.h"
#include "ui_WordListDi.h"
#include "words/WordList.h"
#include "words/WordListEdits.h"
#include "words/ui/AddWaitDi.h"
#include "words/ui/ListWords.h"
#include "words/ui/StartLetChooser.h"
#include "words/ui/WordListManagerHost.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QUrl>

namespace {

// Where a word-view item keeps its scored word (the word's bytes and the score byte).
constexpr int ScoredWordRole = Qt::UserRole;
// A list of at least this many words is shown one start letter at a time.
constexpr int LargeListWords = 12000;

std::string scoredWordOf(const QListWidgetItem &item)
{
    const QByteArray bytes = item.data(ScoredWordRole).toByteArray();
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

// The score is the last byte, read as unsigned so that values above 127 do not turn negative. An
// empty string counts as score 0.
int scoreOf(const std::string &scoredWord)
{
    return scoredWord.empty() ? 0 : static_cast<unsigned char>(scoredWord.back());
}

// Drops the score byte: the four bytes of "cat" plus its score give "cat". An empty string has no
// score byte to drop and comes back as it is.
std::string wordOf(const std::string &scoredWord)
{
    return scoredWord.empty() ? scoredWord : scoredWord.substr(0, scoredWord.size() - 1);
}

/// Draws a word at the left and its score in the score column, which lies under the "Score"
/// heading; a word reaching into the column leaves the score to the item's tool tip.
class TScoredWordDelegate : public QStyledItemDelegate
{
public:
    // scoreColumn is called at each paint instead of being stored as a number, so the scores stay
    // under their heading when the layout changes.
    TScoredWordDelegate(QObject *parent, std::function<int()> scoreColumn)
        : QStyledItemDelegate(parent), scoreColumn_(std::move(scoreColumn))
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        const QString score = index.data(Qt::UserRole + 1).toString();
        // With its text emptied, the base class paints just the background, selection and focus.
        // The word and the score are then drawn by hand on top.
        shown.text.clear();
        QStyledItemDelegate::paint(painter, shown, index);
        const QString word = index.data(Qt::DisplayRole).toString();
        const int column = scoreColumn_();
        painter->save();
        painter->setPen(option.state & QStyle::State_Selected
                            ? option.palette.color(QPalette::HighlightedText)
                            : option.palette.color(QPalette::Text));
        const QRect rect = option.rect.adjusted(2, 0, 0, 0);
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, word);
        // The 2 is the left margin given to rect above. In an item starting at x 0 with the column
        // at 200, a word 197 wide ends at 199 and the score is drawn; at 198 it is left out.
        // setWordItem makes the same comparison for the tool tip, so change both together.
        if (option.rect.left() + 2 + option.fontMetrics.horizontalAdvance(word) < column)
            painter->drawText(QRect(column, rect.top(), rect.right() - column, rect.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, score);
        painter->restore();
    }

private:
    std::function<int()> scoreColumn_;
};

} // namespace

// Builds the form, installs the default dialog and desktop callbacks, then connects the controls
// and puts the editors into their empty state. The word lists are not loaded here; RefreshLists
// does that.
TWordListDi::TWordListDi(QWidget *parent, TWordListManagerHost &host)
    : QDialog(parent), host_(host), ui_(std::make_unique<Ui::WordListDi>())
{
    ui_->setupUi(this);
    AddHelpButton(*this, 100, *ui_->CloseBut);
    letters_ = new TStartLetChooser(this);
    letters_->setFixedWidth(std::max(24, ui_->WordLabel->fontMetrics().horizontalAdvance("WW")));
    ui_->WordsRow->insertWidget(0, letters_);
    letters_->OnChange = [this] { runCommand([this] { DoChangeLet(); }); };
    // A view does not take ownership of its delegate, so the delegate gets the view as its parent
    // to be deleted with it.
    ui_->TheWords->setItemDelegate(
        new TScoredWordDelegate(ui_->TheWords, [this] { return scoreColumn(); }));
    ui_->TheWords->installEventFilter(this);
    ui_->InfoMemo->setTabChangesFocus(true);
    // SetLetters later changes just the point size of the strip's font, so the family and the bold
    // weight set here remain.
    QFont lettersFont = QFontOf(host_.WordsFont());
    lettersFont.setBold(true);
    letters_->setFont(lettersFont);
    ExecDialog = [](QDialog &dialog) { return dialog.exec(); };
    // Cancelling gives an empty string.
    ChooseSaveFile = [this](const std::string &title, const std::string &filter,
                            const std::string &proposed) {
        return QFileDialog::getSaveFileName(this, QString::fromStdString(title),
                                            QString::fromStdString(proposed),
                                            QString::fromStdString(filter))
            .toStdString();
    };
    ChooseOpenFiles = [this](const std::string &title, const std::string &filter,
                             const std::string &folder, bool several) {
        std::vector<std::string> files;
        const QString caption = QString::fromStdString(title);
        const QString dir = QString::fromStdString(folder);
        const QString filters = QString::fromStdString(filter);
        const QStringList chosen =
            several ? QFileDialog::getOpenFileNames(this, caption, dir, filters)
                    : QStringList{QFileDialog::getOpenFileName(this, caption, dir, filters)};
        // A cancelled single-file dialog returns one empty name. Dropping it makes cancelling give
        // an empty vector in both modes.
        for (const QString &file : chosen)
            if (!file.isEmpty())
                files.push_back(file.toStdString());
        return files;
    };
    AskText = [this](const std::string &caption, const std::string &prompt,
                     const std::string &proposed) -> std::optional<std::string> {
        bool ok = false;
        const QString text = QInputDialog::getText(
            this, QString::fromStdString(caption), QString::fromStdString(prompt),
            QLineEdit::Normal, QString::fromStdString(proposed), &ok);
        // The flag tells a cancelled dialog (no value) from an empty text that was confirmed with
        // OK.
        if (!ok)
            return std::nullopt;
        return text.toStdString();
    };
    OpenFolder = [](const std::string &folder) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
    };
    // The factory captures this dialog. RefreshLists hands it to each open word list, and the
    // destructor has to take it back.
    RebuildProgress = TAddWaitDi::Factory([this] { return this; });
    MoveToTrash = [](const std::string &path) {
        return QFile::moveToTrash(QString::fromStdString(path));
    };
    buildMenus();
    connectControls();
    ui_->LeftPan->setCurrentIndex(0);
    ui_->RightPan->setCurrentIndex(0);
    ui_->ChangeInfo->setEnabled(false);
    ThemeClearClick();
    clearEditor();
    lastKeyTime_ = KeyClock();
}

TWordListDi::~TWordListDi()
{
    // The lists belong to the host and may outlive this dialog. Without this they would keep a
    // progress factory that refers to a destroyed window.
    for (const TWordListEntry &entry : host_.OpenWordLists())
        entry.List->SetProgressFactory({});
}

void TWordListDi::connectControls()
{
    // When this fires the widget already has its new current row, but shownIndex_ still names the
    // previous list. DoClearWords relies on that to save the previous list's edits before it
    // switches.
    connect(ui_->ListNames, &QListWidget::currentRowChanged, this,
            [this] { runCommand([this] { DoClearWords(); }); });
    connect(ui_->ChangeInfo, &QPushButton::clicked, this,
            [this] { runCommand([this] { DoChangeInfo(); }); });
    // textChanged also fires when the program fills the memo. The lock keeps that from counting as
    // the user's edit, and without a shown list there is nothing to change.
    connect(ui_->InfoMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (!editingLock_ && shownIndex_ >= 0)
            ui_->ChangeInfo->setEnabled(true);
    });
    connect(ui_->TheWords, &QListWidget::currentItemChanged, this, [this] { DoWordSelected(); });
    // textEdited reports typing only, but valueChanged also fires for setValue in code.
    // DoChangeEdit therefore checks editingLock_, which DoWordSelected holds while it loads a
    // word.
    connect(ui_->WordEdit, &QLineEdit::textEdited, this, [this] { DoChangeEdit(); });
    connect(ui_->ScoreEdit, &QSpinBox::valueChanged, this, [this] { DoChangeEdit(); });
    connect(ui_->CloseBut, &QPushButton::clicked, this, &QDialog::close);
    connect(ui_->ThemeCloseBut, &QPushButton::clicked, this, &QDialog::close);
    connect(ui_->NewBut, &QPushButton::clicked, this,
            [this] { runCommand([this] { newListClick(); }); });
    connect(ui_->DelBut, &QPushButton::clicked, this,
            [this] { runCommand([this] { deleteListClick(); }); });
    connect(ui_->ViewBut, &QPushButton::clicked, this,
            [this] { runCommand([this] { viewClick(); }); });
    connect(ui_->ListNames, &QListWidget::itemDoubleClicked, this,
            [this] { runCommand([this] { viewClick(); }); });
    connect(ui_->AddBut, &QPushButton::clicked, this,
            [this] { runCommand([this] { addWordsClick(); }); });
    connect(ui_->LeftPan, &QTabWidget::currentChanged, this,
            [this] { runCommand([this] { LeftPanChange(); }); });
    connect(ui_->ThemeLists, &QListWidget::currentRowChanged, this,
            [this] { runCommand([this] { ThemeListsClick(); }); });
    connect(ui_->ThemeWords, &QPlainTextEdit::textChanged, this, [this] { ThemeWordsChange(); });
    connect(ui_->ThemeDelBut, &QPushButton::clicked, this,
            [this] { runCommand([this] { ThemeDelButClick(); }); });
    connect(ui_->ThemeClearBut, &QPushButton::clicked, this, [this] { ThemeClearClick(); });
    connect(ui_->ThemeCopyBut, &QPushButton::clicked, this, [this] { CopyTextMenuClick(); });
    connect(ui_->ThemeNewBut, &QPushButton::clicked, this,
            [this] { runCommand([this] { newThemeList(); }); });
    connect(ui_->SortBut, &QPushButton::clicked, this, [this] { SortButClick(); });
    connect(ui_->RemDupBut, &QPushButton::clicked, this, [this] { RemDupButClick(); });
    // These lists get Delete through eventFilter, and ListNames Enter as well. TheWords had its
    // filter installed in the constructor.
    ui_->ListNames->installEventFilter(this);
    ui_->ThemeLists->installEventFilter(this);
}

// Runs a command and turns its exceptions into message boxes, because an exception must not travel
// through Qt's event handling. EAbort ends the command silently. The specific types are caught
// before std::exception, so a captioned error keeps its own caption and style.
void TWordListDi::runCommand(const std::function<void()> &command)
{
    try {
        command();
    } catch (const EAbort &) {
    } catch (const ECaptionedError &error) {
        RunMessageBox(this, error.what(), error.Caption(), error.Style());
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), "Word Lists", MB_OK | MB_ICONERROR);
    }
}

// Searches the host's open lists on each call instead of keeping pointers, so a list that is no
// longer open gives null and not a stale pointer.
TWordList *TWordListDi::listNamed(const std::string &name) const
{
    for (const TWordListEntry &entry : host_.OpenWordLists())
        if (entry.Name == name)
            return entry.List;
    return nullptr;
}

// Uses shownIndex_, not the widget's current row. The two differ while a row change is being
// handled, and the words and pending edits on screen then still belong to shownIndex_.
std::string TWordListDi::shownListName() const
{
    const QListWidgetItem *item = shownIndex_ >= 0 ? ui_->ListNames->item(shownIndex_) : nullptr;
    return item ? item->text().toStdString() : std::string();
}

TWordList *TWordListDi::ShownList() const
{
    const std::string name = shownListName();
    return name.empty() ? nullptr : listNamed(name);
}

// Without a shown list this is 0, which the text conversions treat as the system's code page.
int TWordListDi::shownCharset() const
{
    const TWordList *list = ShownList();
    return list ? static_cast<int>(list->CharSet()) : 0;
}

// The heading and the word view have different parents, so both positions are mapped to the dialog
// and subtracted. A heading at x 250 and a viewport at x 50 give column 200 in the viewport's
// coordinates.
int TWordListDi::scoreColumn() const
{
    return ui_->ScoreLabel->mapTo(this, QPoint(0, 0)).x() -
           ui_->TheWords->viewport()->mapTo(this, QPoint(0, 0)).x();
}

// Uses the stored list's count, not shownCount_, which drops with each unsaved deletion. A list of
// 12000 words therefore stays in one-letter mode while words are being deleted from it; 11999
// stored words are shown all at once.
bool TWordListDi::largeList() const
{
    const TWordList *list = ShownList();
    return list && list->WordCount() >= LargeListWords;
}

void TWordListDi::RefreshLists()
{
    // Clearing and filling would otherwise send row changes to the slots while the lists are half
    // built. The state those slots would set is reset by hand below.
    const QSignalBlocker blockLists(ui_->ListNames);
    const QSignalBlocker blockThemes(ui_->ThemeLists);
    ui_->ListNames->clear();
    for (const TWordListEntry &entry : host_.OpenWordLists()) {
        ui_->ListNames->addItem(QString::fromStdString(entry.Name));
        entry.List->SetProgressFactory(RebuildProgress);
    }
    ui_->ThemeLists->clear();
    for (const std::string &name : host_.ThemeListNames())
        ui_->ThemeLists->addItem(QString::fromStdString(name));
    ui_->ThemeLists->setCurrentRow(-1);
    ui_->ListNames->setCurrentRow(-1);
    // Unsaved word edits are dropped here without a question, and DoClearWords then finds none to
    // save. A caller that wants to keep them must call SaveChanges first, as reloadAndSelect does.
    pending_.Clear();
    shownIndex_ = -1;
    DoClearWords();
    ThemeClearClick();
}

// Saving comes first, while the shown index and the pending edits still match the open lists.
// RefreshLists leaves no row current, so selecting the named list is a real row change and makes
// DoClearWords load it. An unknown name leaves nothing selected.
void TWordListDi::reloadAndSelect(const std::string &name)
{
    SaveChanges();
    host_.ReloadWordLists();
    RefreshLists();
    const auto found = ui_->ListNames->findItems(QString::fromStdString(name), Qt::MatchExactly);
    if (!found.isEmpty())
        ui_->ListNames->setCurrentItem(found.front());
}

// Asks about unsaved word edits and then about an edited theme list, each on its own. With neither
// it returns without a question, so it can be called before any switch of lists.
void TWordListDi::SaveChanges()
{
    if (!pending_.Empty()) {
        TWordList *list = ShownList();
        const bool save =
            list && RunMessageBox(this, "Do you want to save changes to " + shownListName() + "?",
                                  "Confirm", MB_YESNO | MB_ICONQUESTION) == IDYES;
        // Both sets are copied and cleared whatever the answer. After No, or when UpdateWords
        // throws, the same edits are not offered again.
        const std::vector<std::string> additions = pending_.Additions();
        const std::vector<std::string> removals = pending_.Removals();
        pending_.Clear();
        if (save)
            list->UpdateWords(additions, removals, {.Quiet = true});
    }
    if (!shownTheme_.empty() && ui_->ThemeWords->document()->isModified()) {
        // Reset before the question, so that neither answer leaves the text marked as modified.
        // Theme text is written in character set 0, the system's code page, without white space at
        // its ends.
        ui_->ThemeWords->document()->setModified(false);
        if (RunMessageBox(this, "Do you want to save changes to " + shownTheme_ + "?", "Confirm",
                          MB_YESNO | MB_ICONQUESTION) == IDYES)
            WriteFileSafely(ThemeListFile(host_.ThemeListFolder(), shownTheme_),
                            TypedListText(ui_->ThemeWords->toPlainText().trimmed(), 0));
    }
}

void TWordListDi::clearEditor()
{
    // The rollback restores the earlier value on leaving the scope, not plain false, so calls
    // nested inside another locked section do not unlock it.
    const TValueRollback<bool> lock(editingLock_, true);
    ui_->WordEdit->clear();
    ui_->WordEdit->setEnabled(false);
    // A disabled score box also means that no word is loaded: DoChangeEdit and changeSelectedScore
    // both test it.
    ui_->ScoreEdit->setEnabled(false);
}

// Switches the view to the list now current in ListNames. It saves the old list's edits, empties
// the view and editor, then loads the count, info, start letters and fonts of the new one. With no
// current list everything is left empty.
void TWordListDi::DoClearWords()
{
    // Must run before shownIndex_ changes, or the pending edits would be applied to the newly
    // selected list.
    SaveChanges();
    ui_->TheWords->setToolTip(QStringLiteral("Words"));
    pending_.Clear();
    {
        const QSignalBlocker block(ui_->TheWords);
        ui_->TheWords->clear();
    }
    clearEditor();
    shownIndex_ = ui_->ListNames->currentRow();
    letters_->Clear();
    // Held to the end of the method, so filling InfoMemo does not enable the ChangeInfo button.
    const TValueRollback<bool> lock(editingLock_, true);
    TWordList *list = ShownList();
    if (!list) {
        ui_->ListCount->clear();
        ui_->InfoMemo->clear();
        shownCount_ = 0;
        ui_->ChangeInfo->setEnabled(false);
        return;
    }
    shownCount_ = list->WordCount();
    ui_->ListCount->setText(QString::number(shownCount_) + QStringLiteral(" Words"));
    const int charset = static_cast<int>(list->CharSet());
    ui_->InfoMemo->setPlainText(ShownListText(list->Info(), charset));
    // The strip shows a start letter as the grid shows it: words of "a" and "A" are both under
    // the letter that the list's letter map makes of them.
    const TLetterMap map = list->LetterMap();
    for (int c = 32; c <= 255; ++c)
        if (list->HasWordsStartingWith(c))
            letters_->MarkLetter(map[static_cast<unsigned char>(c)]);
    letters_->SetLetters();
    letters_->SetCharset(charset);
    const QFont font = ListWordsFont(host_.WordsFont(), charset);
    ui_->TheWords->setFont(font);
    ui_->WordEdit->setFont(font);
    ui_->ChangeInfo->setEnabled(false);
    // A large list starts with an empty word view, which DoChangeLet fills once a start letter is
    // chosen.
    if (!largeList())
        fillAllWords();
}

void TWordListDi::DoChangeInfo()
{
    TWordList *list = ShownList();
    if (!list)
        return;
    const std::string info = TypedListText(ui_->InfoMemo->toPlainText(), shownCharset());
    // Cut after the conversion, so the limit counts bytes of the list's character set and not
    // typed characters: of 300 bytes the first 255 are written.
    list->WriteInfo(info.substr(0, 255));
    ui_->ChangeInfo->setEnabled(false);
}

// Gives an item its three values: the display text, the scored bytes that later edits and searches
// read, and the score text that the delegate draws. Code that changes a word should go through
// here, or the three stop agreeing.
void TWordListDi::setWordItem(QListWidgetItem &item, const std::string &scoredWord)
{
    const int charset = shownCharset();
    const QString word = ShownListText(wordOf(scoredWord), charset);
    const QString score = QString::number(scoreOf(scoredWord));
    item.setText(word);
    item.setData(ScoredWordRole, QByteArray(scoredWord.data(), qsizetype(scoredWord.size())));
    item.setData(Qt::UserRole + 1, score);
    const int column = scoreColumn();
    // True exactly where an item starting at x 0 has no room for its score, so the tool tip then
    // shows both, such as a long word followed by " 50".
    const bool tooLong = QFontMetrics(ui_->TheWords->font()).horizontalAdvance(word) + 2 >= column;
    item.setToolTip(tooLong ? word + QStringLiteral(" ") + score : QString());
}

namespace {

/// Fills the word view in one update.
void fillWordView(QListWidget &view, const std::vector<std::string> &words,
                  const std::function<void(QListWidgetItem &, const std::string &)> &set)
{
    // Without this, clearing the view could report a change of current item and run DoWordSelected
    // in the middle of the refill. The caller has to bring the editor up to date itself.
    const QSignalBlocker block(&view);
    view.setUpdatesEnabled(false);
    view.clear();
    for (const std::string &word : words) {
        auto *item = new QListWidgetItem;
        set(*item, word);
        view.addItem(item);
    }
    view.setUpdatesEnabled(true);
}

// Copies the words in the order the collection holds them. Nothing is sorted here, so a caller
// that needs order must call Sort beforehand.
std::vector<std::string> sortedWords(TWordStringList &collected)
{
    std::vector<std::string> words;
    words.reserve(static_cast<size_t>(collected.Count()));
    for (int i = 0; i < collected.Count(); ++i)
        words.push_back(collected.Get(i));
    return words;
}

} // namespace

// Needs a shown list, which is not checked here. Pending edits are not mixed in, because
// DoClearWords calls this right after clearing them.
void TWordListDi::fillAllWords()
{
    TWordList *list = ShownList();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TSortWordStringList collected;
    // Each letter of the strip stands for every character the letter map makes it.
    for (const char c : letters_->Letters())
        list->CollectWordsStartingWith(collected, static_cast<unsigned char>(c));
    collected.Sort();
    std::vector<std::string> words = sortedWords(collected);
    fillWordView(*ui_->TheWords, words,
                 [this](QListWidgetItem &item, const std::string &w) { setWordItem(item, w); });
    QApplication::restoreOverrideCursor();
}

// Shows one start letter of a large list. The stored list does not know the unsaved edits, so they
// are laid over its words: pending removals are taken out, pending additions put in, and the
// result is sorted again. Otherwise edits would seem lost after moving to another letter and back.
void TWordListDi::fillWordsStartingWith(unsigned char c)
{
    TWordList *list = ShownList();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TSortWordStringList collected;
    list->CollectWordsStartingWith(collected, c);
    const TLetterMap map = list->LetterMap();
    const auto sameLetter = [&](const std::string &scored) {
        // Compared through the letter map, so "apple" and "Apple" match the same strip letter when
        // the map joins their first characters. The casts keep bytes above 127 from becoming
        // negative indexes.
        return !scored.empty() && map[static_cast<unsigned char>(scored[0])] == map[c];
    };
    for (const std::string &removed : pending_.Removals())
        if (sameLetter(removed))
            for (int i = 0; i < collected.Count(); ++i)
                if (collected.Get(i) == removed) {
                    collected.Delete(i);
                    break;
                }
    std::vector<std::string> words = sortedWords(collected);
    for (const std::string &added : pending_.Additions())
        if (sameLetter(added))
            words.push_back(added);
    // The additions were appended at the end, so the whole set goes through a sorting list to put
    // them in their places.
    TSortWordStringList order;
    for (const std::string &word : words)
        order.Add(word);
    order.Sort();
    fillWordView(*ui_->TheWords, sortedWords(order),
                 [this](QListWidgetItem &item, const std::string &w) { setWordItem(item, w); });
    QApplication::restoreOverrideCursor();
    // The refill ran with signals blocked, so DoWordSelected was not called and the editor would
    // still show a word from the previous letter.
    clearEditor();
}

// Handles a new current letter in one of two ways. A large list has its view refilled with that
// letter's words; a smaller one already shows all its words, so the view just moves to the first
// match.
void TWordListDi::DoChangeLet()
{
    const int index = letters_->Current();
    if (index < 0 || !ShownList())
        return;
    const auto c = static_cast<unsigned char>(letters_->Letters()[static_cast<size_t>(index)]);
    if (largeList()) {
        fillWordsStartingWith(c);
        return;
    }
    const TLetterMap map = ShownList()->LetterMap();
    for (int i = 0; i < ui_->TheWords->count(); ++i) {
        const std::string word = scoredWordOf(*ui_->TheWords->item(i));
        if (!word.empty() && map[static_cast<unsigned char>(word[0])] == map[c]) {
            // Making the row current loads the word into the editor through DoWordSelected. The
            // scroll then puts it at the top, with the words that follow it below.
            ui_->TheWords->setCurrentRow(i);
            ui_->TheWords->scrollToItem(ui_->TheWords->item(i), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void TWordListDi::DoWordSelected()
{
    const QListWidgetItem *item = ui_->TheWords->currentItem();
    if (!item) {
        clearEditor();
        return;
    }
    // setValue sends valueChanged, which would make DoChangeEdit record the mere selection of a
    // word as an edit.
    const TValueRollback<bool> lock(editingLock_, true);
    const std::string scored = scoredWordOf(*item);
    // The editor does not show scores below 1, so a stored 0 appears as 1. The item keeps its 0
    // until the user edits it.
    ui_->ScoreEdit->setValue(std::max(1, scoreOf(scored)));
    ui_->WordEdit->setText(ShownListText(wordOf(scored), shownCharset()));
    ui_->WordEdit->setEnabled(true);
    ui_->ScoreEdit->setEnabled(true);
}

// Runs at each keystroke or score step and records the change as a removal of the old scored word
// and an addition of the new one. Nothing reaches the list itself until SaveChanges.
void TWordListDi::DoChangeEdit()
{
    QListWidgetItem *item = ui_->TheWords->currentItem();
    if (editingLock_ || !item || !ui_->ScoreEdit->isEnabled())
        return;
    // The item holds the result of the previous keystroke, not the stored word. Typing "cats" and
    // then "catsu" therefore removes "cats", the entry the keystroke before had added.
    const std::string old = scoredWordOf(*item);
    if (!wordOf(old).empty())
        pending_.RecordRemoval(old);
    const std::string word = CleanWordEntry(TypedListText(ui_->WordEdit->text(), shownCharset()));
    const auto score = static_cast<char>(std::max(1, ui_->ScoreEdit->value()));
    const std::string scored = word + score;
    // An emptied word adds nothing and leaves the item with its score byte alone. The next
    // keystroke then finds an empty old word and records no removal for it.
    if (!word.empty())
        pending_.RecordAddition(scored);
    setWordItem(*item, scored);
}

// The scored words in the order shown, unsaved edits included. For a large list these are the
// words of the chosen letter, not the whole list.
std::vector<std::string> TWordListDi::ShownWords() const
{
    std::vector<std::string> words;
    for (int i = 0; i < ui_->TheWords->count(); ++i)
        words.push_back(scoredWordOf(*ui_->TheWords->item(i)));
    return words;
}

void TWordListDi::deleteSelectedWord()
{
    const int row = ui_->TheWords->currentRow();
    if (row < 0)
        return;
    const std::string scored = scoredWordOf(*ui_->TheWords->item(row));
    // A word emptied in the editor had its removal recorded at that moment, so there is nothing
    // more to remove from the list.
    if (!wordOf(scored).empty())
        pending_.RecordRemoval(scored);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete ui_->TheWords->takeItem(row);
    --shownCount_;
    ui_->ListCount->setText(QString::number(shownCount_) + QStringLiteral(" Words"));
    // The next word has moved up into this row, so repeated Delete presses work down the list.
    // After the last row the editor is cleared.
    if (row < ui_->TheWords->count())
        ui_->TheWords->setCurrentRow(row);
    else
        clearEditor();
}

void TWordListDi::changeSelectedScore(int by)
{
    // Changing the box sends valueChanged, and DoChangeEdit then records the edit and updates the
    // item. The result stays within 1 to 100: 90 + 25 gives 100, and 10 - 25 gives 1.
    if (ui_->TheWords->currentItem() && ui_->ScoreEdit->isEnabled())
        ui_->ScoreEdit->setValue(std::clamp(ui_->ScoreEdit->value() + by, 1, 100));
}

// Moves to a neighbouring start letter and does nothing at either end. With no current letter
// (-1), a step of 1 reaches index 0 and a step of -1 is refused.
void TWordListDi::jumpLetter(int step, bool selectLast)
{
    const int next = letters_->Current() + step;
    if (next < 0 || next >= static_cast<int>(letters_->Letters().size()))
        return;
    // This refills the view before it returns, through OnChange and DoChangeLet, so the row chosen
    // below is one of the new letter's words.
    letters_->SelectIndex(next);
    if (ui_->TheWords->count() > 0)
        ui_->TheWords->setCurrentRow(selectLast ? ui_->TheWords->count() - 1 : 0);
}

// Handles the word view's own keys and accepts the event for those. Any other key returns early
// with the event still ignored, which eventFilter takes as leave for the list to handle it.
void TWordListDi::wordListKey(QKeyEvent *event)
{
    const auto now = KeyClock();
    const bool secondPassed = now - lastKeyTime_ > std::chrono::seconds(1);
    lastKeyTime_ = now;
    // Arrow and Delete keys on the number pad carry this modifier, and without masking it they
    // would fail the comparisons with NoModifier.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const int row = ui_->TheWords->currentRow();
    if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
        deleteSelectedWord();
    } else if ((key == Qt::Key_Up || key == Qt::Key_Down) && (mods & Qt::ShiftModifier)) {
        // Shift with Up or Down changes the score by 1, and Ctrl added to it by 25.
        const int by = (mods & Qt::ControlModifier) ? 25 : 1;
        changeSelectedScore(key == Qt::Key_Up ? by : -by);
    } else if ((key == Qt::Key_Insert || key == Qt::Key_C) && mods == Qt::ControlModifier) {
        if (const QListWidgetItem *item = ui_->TheWords->currentItem())
            QApplication::clipboard()->setText(item->text());
    } else if (key == Qt::Key_Up && mods == Qt::NoModifier && row == 0 && largeList()) {
        jumpLetter(-1, true);
    } else if (key == Qt::Key_Down && mods == Qt::NoModifier && largeList() &&
               row == ui_->TheWords->count() - 1) {
        jumpLetter(1, false);
    } else if (mods == Qt::NoModifier && largeList() && !event->text().isEmpty()) {
        // The typed character is converted to the list's bytes and sent through the letter map,
        // because the strip holds mapped letters. A typed "a" finds "A" if the map joins them.
        const std::string typed = TypedListText(event->text().left(1), shownCharset());
        const size_t index =
            typed.empty() ? std::string::npos
                          : letters_->Letters().find(static_cast<char>(
                                ShownList()->LetterMap()[static_cast<unsigned char>(typed[0])]));
        // Only a key pressed more than a second after the previous one switches the letter. When
        // "ca" is typed quickly, "c" may switch but "a" does not move the view on to its own
        // words.
        if (index != std::string::npos && static_cast<int>(index) != letters_->Current() &&
            secondPassed)
            letters_->SelectIndex(static_cast<int>(index));
    } else {
        return;
    }
    event->accept();
}

bool TWordListDi::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == ui_->TheWords) {
        // Key events arrive accepted. Ignoring this one first makes isAccepted tell whether
        // wordListKey used it, and returning true then keeps the list from handling the key as
        // well.
        key->ignore();
        runCommand([&] { wordListKey(key); });
        return key->isAccepted();
    }
    if (key->key() == Qt::Key_Delete && watched == ui_->ListNames) {
        runCommand([this] { deleteListClick(); });
        return true;
    }
    if (key->key() == Qt::Key_Delete && watched == ui_->ThemeLists) {
        runCommand([this] { ThemeDelButClick(); });
        return true;
    }
    // The filter sees Enter before the list does, so here it opens the list's view, although
    // keyPressEvent discards any Enter that reaches the dialog.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        watched == ui_->ListNames) {
        runCommand([this] { viewClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TWordListDi::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the lists and editors, never to a default button that closes the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void TWordListDi::closeEvent(QCloseEvent *event)
{
    // An error while saving is shown in a message box by runCommand, and closing then continues.
    runCommand([this] { SaveChanges(); });
    QDialog::closeEvent(event);
}
