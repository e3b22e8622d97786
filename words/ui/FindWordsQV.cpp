/*
 * Searches one selected word list for a pattern and offers the matches for the grid, the clue
 * editor or the clipboard. FindButClick validates the text and stores it in pattern_; runSearch
 * then does the work, and also runs again when the list, the order or Check All changes. An empty
 * listResults_ marks a fresh search, the only kind that tests the other lists. Selecting a match
 * leads through matchesClick to a preview in the grid, and hiding the dialog ends the preview,
 * commits deletions and resets the search.
 */
#include "words/ui/FindWordsQV.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/ui/BackgroundSearch.h"
#include "common/ui/CaptionedErrorBox.h"
#include "common/ui/Help.h"
#include "common/ui/SaveLinesDialog.h"
#include "model/AutoFindSlot.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"
#include "ui_FindWordsQV.h"
#include "words/Finder.h"
#include "words/RegexSearch.h"
#include "words/WordList.h"
#include "words/WordListLetters.h"
#include "words/ui/ListWords.h"
#include "words/ui/WordDeletionQueue.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>

namespace {

// The limits of a search that would list most of a list.
constexpr int VagueMinimum = 3;
constexpr int VagueMaximum = 7;

} // namespace

TWordFindDiQV::TWordFindDiQV(QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::WordFindDiQV>())
{
    ui_->setupUi(this);
    SetHelpContext(*this, 14);
    background_ = new TBackgroundSearch(this);
    deletions_ = new TWordDeletionQueue(
        ui_->Matches, [this] { return selectedList(); },
        [this](const std::string &message) { ReportError(message); });
    connect(ui_->SearchText, &QLineEdit::textChanged, this, &TWordFindDiQV::searchTextChange);
    connect(ui_->MinWordLen, &QSpinBox::valueChanged, this, &TWordFindDiQV::searchTextChange);
    connect(ui_->MaxWordLen, &QSpinBox::valueChanged, this, &TWordFindDiQV::searchTextChange);
    connect(ui_->FindBut, &QPushButton::clicked, this, &TWordFindDiQV::FindButClick);
    // Another list is searched with the last validated pattern, not with text typed since.
    // listResults_ is kept, so marks from earlier searches stay.
    connect(ui_->WordLists, &QListWidget::currentRowChanged, this, [this] {
        if (!pattern_.isEmpty())
            runSearch();
    });
    // With fewer than two matches the order can't differ, so no new search is needed.
    connect(ui_->ByLen, &QCheckBox::toggled, this, [this] {
        if (ui_->Matches->count() > 1)
            runSearch();
    });
    // Emptying the results makes the next runSearch a fresh one; otherwise ticking the box
    // wouldn't test the other lists.
    connect(ui_->CheckAll, &QCheckBox::toggled, this, [this] {
        listResults_.clear();
        if (!pattern_.isEmpty())
            runSearch();
    });
    connect(ui_->Matches, &QListWidget::currentRowChanged, this, &TWordFindDiQV::matchesClick);
    connect(ui_->Matches, &QListWidget::itemClicked, this, &TWordFindDiQV::matchesClick);
    connect(ui_->Matches, &QListWidget::itemDoubleClicked, this, &TWordFindDiQV::copyButtonClick);
    connect(ui_->CopyButton, &QPushButton::clicked, this, &TWordFindDiQV::copyButtonClick);
    connect(ui_->CloseBut, &QPushButton::clicked, this, &QWidget::close);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.addAction("Set vowels...", this, &TWordFindDiQV::setVowelsClick);
        menu.exec(mapToGlobal(at));
    });
    ui_->Matches->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->Matches, &QWidget::customContextMenuRequested, this,
            &TWordFindDiQV::showMatchesMenu);
    ReportError = [this](const std::string &message) {
        RunMessageBox(this, message, "Find Words", MB_OK | MB_ICONERROR);
    };
}

TWordFindDiQV::~TWordFindDiQV() = default;

void TWordFindDiQV::SetWordLists(std::vector<TWordListEntry> lists)
{
    // Pending deletions belong to the old lists, so they are committed before lists_ is replaced.
    deletions_->Commit();
    lists_ = std::move(lists);
    listResults_.clear();
    // Refilling the rows would otherwise emit currentRowChanged and start a search with the last
    // pattern.
    const QSignalBlocker block(ui_->WordLists);
    ui_->WordLists->clear();
    for (const TWordListEntry &entry : lists_)
        ui_->WordLists->addItem(QString::fromStdString(entry.Name));
    ui_->WordLists->setCurrentRow(lists_.empty() ? -1 : 0);
}

void TWordFindDiQV::SetGrid(TGrid *grid)
{
    grid_ = grid;
    ui_->CopyButton->setText(grid ? "&Insert" : "Co&py");
}

void TWordFindDiQV::SetVowels(const std::string &vowelSet)
{
    vowels_ = vowelSet;
}

void TWordFindDiQV::SetSearchText(const std::string &pattern)
{
    const TWordList *list = selectedList();
    ui_->SearchText->setText(ShownListText(pattern, list ? int(list->CharSet()) : 1));
}

void TWordFindDiQV::SetWordsFont(const TFont &font)
{
    wordsFont_ = font;
}

void TWordFindDiQV::SetPreview(bool active, bool inRun)
{
    previewActive_ = active;
    previewInRun_ = inRun;
}

void TWordFindDiQV::SetMaxLength(int length)
{
    // The spin box clamps the value to its range: once the user has set a minimum length of 5,
    // asking for 3 gives 5.
    ui_->MaxWordLen->setValue(length);
}

void TWordFindDiQV::SelectList(int index)
{
    if (index >= 0 && index < ui_->WordLists->count()) {
        // Only the selection moves; the blocked signal would start a search if a pattern were set.
        const QSignalBlocker block(ui_->WordLists);
        ui_->WordLists->setCurrentRow(index);
    }
}

TWordList *TWordFindDiQV::selectedList() const
{
    const int row = ui_->WordLists->currentRow();
    return row >= 0 && row < int(lists_.size()) ? lists_[row].List : nullptr;
}

std::vector<std::string> TWordFindDiQV::MatchWords() const
{
    std::vector<std::string> words;
    for (int i = 0; i < ui_->Matches->count(); ++i)
        words.push_back(ListWordOf(*ui_->Matches->item(i)));
    return words;
}

void TWordFindDiQV::searchTextChange()
{
    // Each box limits the other, so the minimum length can't pass the maximum.
    ui_->MaxWordLen->setMinimum(ui_->MinWordLen->value());
    ui_->MinWordLen->setMaximum(ui_->MaxWordLen->value());
    ui_->FindBut->setEnabled(!ui_->SearchText->text().trimmed().isEmpty());
    // With the text emptied, the results are cleared first so that showListResults gives the rows
    // their normal colour again.
    if (!ui_->FindBut->isEnabled() && !listResults_.empty()) {
        listResults_.clear();
        showListResults();
    }
}

void TWordFindDiQV::FindButClick()
{
    if (previewActive_) {
        // endPreview tests previewActive_, so it has to run before the flag changes. A preview in
        // a run stays active for the new matches; one in the cursor's word ends here.
        endPreview();
        previewActive_ = previewInRun_;
    }
    const QString typed = ui_->SearchText->text().trimmed();
    const TWordList *list = selectedList();
    // Both limits must be loose for the stricter check: lengths 3 to 8 ask for it, 4 to 8 and 3 to
    // 7 don't.
    const bool tooVagueCheck =
        ui_->MinWordLen->value() <= VagueMinimum && ui_->MaxWordLen->value() > VagueMaximum;
    try {
        CheckPattern(TypedListText(typed, list ? int(list->CharSet()) : 1), tooVagueCheck);
    } catch (const ECaptionedError &error) {
        ShowCaptionedError(this, error);
        return;
    } catch (const std::exception &error) {
        ReportError(error.what());
        return;
    }
    // Stored only after the check, so a rejected pattern leaves the last search and its matches as
    // they are.
    pattern_ = typed;
    // Stays disabled until the text or a length changes, as searchTextChange enables it again.
    ui_->FindBut->setEnabled(false);
    listResults_.clear();
    runSearch();
}

void TWordFindDiQV::runSearch()
{
    TWordList *list = selectedList();
    ui_->Matches->clear();
    if (!list || pattern_.isEmpty())
        return;
    const int charset = static_cast<int>(list->CharSet());
    const QFont font = ListWordsFont(wordsFont_, charset);
    ui_->Matches->setFont(font);
    ui_->SearchText->setFont(font);
    const bool fresh = listResults_.empty();
    if (fresh)
        listResults_.assign(lists_.size(), 0);
    // The other lists are tested once per Find; switching lists afterwards searches only the newly
    // selected one.
    const bool checkAll = fresh && ui_->CheckAll->isChecked();
    ui_->Label6->setText("Searching...");
    auto found = std::make_shared<TFoundWords>();
    auto others = std::make_shared<std::vector<int>>(lists_.size(), 0);
    const std::string pattern = TypedListText(pattern_, charset);
    const std::string vowels = vowels_;
    const bool byLength = ui_->ByLen->isChecked();
    const int cap = cap_;
    const int minimum = ui_->MinWordLen->value();
    const int maximum = ui_->MaxWordLen->value();
    // The worker uses only local copies and shared results, no members of the dialog, so changes
    // to the window's settings don't reach a running search.
    const std::vector<TWordListEntry> lists = lists_;
    bool done = false;
    try {
        done = background_->Run([=] {
            TWordFinder finder;
            finder.SetPattern(*list, pattern, vowels);
            finder.FindWords(*list, *found, byLength, cap, minimum, maximum);
            if (!checkAll)
                return;
            // The selected list is skipped because its matches were just collected. For the others
            // one hit is enough: 2 stands for some match, 1 for none.
            for (size_t i = 0; i < lists.size(); ++i)
                if (lists[i].List && lists[i].List != list) {
                    try {
                        (*others)[i] = finder.AnyMatch(*lists[i].List, minimum, maximum) ? 2 : 1;
                    } catch (const std::exception &) {
                        // A list that cannot be read counts as not tested.
                    }
                }
        });
    } catch (const std::exception &error) {
        ReportError(error.what());
    }
    // A dropped or failed search shows no matches and records no counts.
    if (!done) {
        ui_->Label6->setText("&Matching words:");
        return;
    }
    for (const TFoundWord &word : *found)
        AddListWord(*ui_->Matches, std::string(word.Word), charset);
    const int count = ui_->Matches->count();
    ui_->Label6->setText(count == 1 ? "1 matching word:"
                                    : QStringLiteral("%1 matching words:").arg(count));
    const int selected = ui_->WordLists->currentRow();
    // Zero means not tested here, so it mustn't overwrite a result from an earlier search.
    for (size_t i = 0; i < lists_.size(); ++i)
        if ((*others)[i] != 0)
            listResults_[i] = (*others)[i];
    // Stored as count plus one: 12 matches give 13 and none gives 1, which showListResults greys.
    listResults_[selected] = count + 1;
    showListResults();
    // Disabled first, because selecting row 0 runs matchesClick, which enables the button again.
    ui_->CopyButton->setEnabled(false);
    if (count > 0)
        ui_->Matches->setCurrentRow(0);
    // Nothing here: the search moves to the first list that has matches.
    if (checkAll && count == 0)
        for (size_t i = 0; i < listResults_.size(); ++i)
            if (listResults_[i] > 1) {
                // The row change starts runSearch for that list. listResults_ is no longer empty,
                // so this second search doesn't check all lists again and can't move on further.
                ui_->WordLists->setCurrentRow(static_cast<int>(i));
                break;
            }
}

// Handles both a row change and a click, so clicking the row that is already current previews it
// again. Without a current row the preview is removed but stays active for the next match.
void TWordFindDiQV::matchesClick()
{
    const QListWidgetItem *item = ui_->Matches->currentItem();
    ui_->CopyButton->setEnabled(item != nullptr);
    if (!previewActive_ || !grid_)
        return;
    if (!item) {
        endPreview();
        return;
    }
    // The preview is written for the grid, so the word is uppercased in the character set of the
    // grid's font, not the list's.
    const int charset = grid_->GetLetterFont().Charset;
    const std::string word =
        MapStringForCharset(StripIgnored(ListWordOf(*item)), charset, LCMAP_UPPERCASE);
    PreviewListWord(*grid_, &word, previewInRun_, vowels_);
}

// Takes the preview out of the grid by passing no word. It leaves previewActive_ alone, so callers
// that end previewing for good have to reset it afterwards.
void TWordFindDiQV::endPreview()
{
    if (previewActive_ && grid_)
        PreviewListWord(*grid_, nullptr, previewInRun_, vowels_);
}

void TWordFindDiQV::showMatchesMenu(const QPoint &at)
{
    QMenu menu(this);
    const bool any = ui_->Matches->count() > 0;
    QAction *save = menu.addAction("Save found words...", this, [this] {
        SaveLinesToTextFile(this, QStringLiteral("Save found words"), MatchWords());
    });
    save->setObjectName("SaveWordMen");
    save->setEnabled(any);
    QAction *copy = menu.addAction("Copy all to clipboard", this, [this] {
        QString all;
        // The clipboard gets the text as shown, one word per line, while saving uses the list's
        // 8-bit words.
        for (int i = 0; i < ui_->Matches->count(); ++i)
            all += ui_->Matches->item(i)->text() + "\n";
        QApplication::clipboard()->setText(all);
    });
    copy->setObjectName("CopyMen");
    copy->setEnabled(any);
    menu.exec(ui_->Matches->viewport()->mapToGlobal(at));
}

void TWordFindDiQV::showListResults()
{
    for (int i = 0; i < ui_->WordLists->count(); ++i) {
        // Only a tested list without matches turns grey; rows that are untested or have no result
        // get the default brush.
        const bool none = i < int(listResults_.size()) && listResults_[i] == 1;
        ui_->WordLists->item(i)->setForeground(none ? QBrush(Qt::gray) : QBrush());
    }
}

void TWordFindDiQV::copyButtonClick()
{
    const QListWidgetItem *item = ui_->Matches->currentItem();
    if (!item)
        return;
    const std::string word = ListWordOf(*item);
    if (!grid_) {
        // The clipboard is the fallback both when no handler is set and when the handler declines
        // the word.
        if (!InsertIntoClue || !InsertIntoClue(word))
            QApplication::clipboard()->setText(item->text());
        return;
    }
    // The preview has to leave the grid before the flag is cleared and the real letters go in. The
    // pointer is saved because SetGrid(nullptr) unbinds the grid and turns the button back into
    // Copy.
    endPreview();
    previewActive_ = false;
    TGrid *grid = grid_;
    SetGrid(nullptr);
    PasteWordsAtCursor(*grid, word, vowels_);
    close();
}

void TWordFindDiQV::setVowelsClick()
{
    // Strips the brackets: "[AEIOU]" is edited as AEIOU, and a set shorter than two characters as
    // empty text.
    const std::string current =
        vowels_.size() >= 2 ? vowels_.substr(1, vowels_.size() - 2) : std::string();
    bool ok = false;
    const QString answer = QInputDialog::getText(
        this, "Set vowel letters", "Vowels:", QLineEdit::Normal, ShownListText(current, 1), &ok);
    if (!ok)
        return;
    const std::string letters = TypedListText(answer, 1);
    // Unchanged letters skip the check, so confirming an empty set that was already empty gives no
    // error. The callback below runs either way.
    if (letters != current) {
        if (letters.empty() || letters.find_first_of(" #*,-?@[]^") != std::string::npos) {
            RunMessageBox(this, "Invalid letters selected to be vowels", "Error",
                          MB_OK | MB_ICONERROR | MB_TASKMODAL);
            return;
        }
        vowels_ = "[" + letters + "]";
    }
    if (OnVowelsChanged)
        OnVowelsChanged(vowels_);
}

void TWordFindDiQV::keyPressEvent(QKeyEvent *event)
{
    // During a search Escape only stops it and the dialog stays open; the next Escape reaches
    // QDialog and closes it.
    if (event->key() == Qt::Key_Escape && background_->Running()) {
        background_->Cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TWordFindDiQV::changeEvent(QEvent *event)
{
    // Commits when the window stops being active, so the list is up to date before the user works
    // elsewhere.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        deletions_->Commit();
    QDialog::changeEvent(event);
}

void TWordFindDiQV::hideEvent(QHideEvent *event)
{
    background_->Cancel();
    // The preview has to go while previewActive_ is still set. Clearing the flag before the
    // matches then keeps matchesClick from touching the grid.
    endPreview();
    previewActive_ = false;
    deletions_->Commit();
    ui_->Matches->clear();
    // Clearing the text runs searchTextChange, which removes the grey marks only while
    // listResults_ still has entries; that is why listResults_ is cleared after it.
    ui_->SearchText->clear();
    ui_->FindBut->setEnabled(false);
    pattern_.clear();
    listResults_.clear();
    QDialog::hideEvent(event);
}
