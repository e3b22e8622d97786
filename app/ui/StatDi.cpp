/*
 * Shows a puzzle's figures and word lists in a tabbed dialog, and marks in the grid whatever is
 * clicked in the lists. The closing function computes the statistics, hands them to the dialog,
 * opens a page and then runs it modally. Counts, letters and words are filled in at once, while
 * the searches for similar and accidental words wait until their page is opened. Rows of the word
 * lists double as indexes into the vectors behind them, so list and vector have to change
 * together. Marking takes two forms: a word search sets the Selected flag of its key words, other
 * puzzles select words square by square.
 */
#include "app/ui/StatDi.h"

#include "app/ui/ListUsageDi.h"
#include "app/ui/Main.h"
#include "clues/WrapText.h"
#include "common/BlacklistFile.h"
#include "common/Charsets.h"
#include "common/WordFormat.h"
#include "common/ui/CaptionedErrorBox.h"
#include "model/CluePlainText.h"
#include "model/GridHost.h"
#include "platform/MessageBox.h"
#include "platform/qt/ClipboardText.h"
#include "ui_StatDi.h"
#include "words/AutoWordList.h"
#include "words/WordList.h"
#include "words/WordListLetters.h"
#include "words/ui/ListWords.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QUrl>
#include <algorithm>
#include <map>

namespace {

// Where a line keeps its run of letters, a length row its count, a word its place in the list.
constexpr int KeyRole = Qt::UserRole;
constexpr int CountRole = Qt::UserRole + 1;
constexpr int WordRole = Qt::UserRole + 2;
// Each row carries the largest count as well as its own, so the delegate can scale a bar without
// looking at the other rows.
constexpr int LargestCountRole = Qt::UserRole + 3;

// The letter report stands in the letters' hint in lines of at most this many characters.
constexpr int ReportLineWidth = 45;

/// A row drawn by the dialog itself on the background the style draws.
class TOwnDrawnDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    /// Draws the row's background (and selection) without its text; returns the row's style
    /// options, whose text is then empty.
    QStyleOptionViewItem drawBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
    {
        // The options are copied because the caller's are const. initStyleOption fills in the
        // item's text, which has to be cleared after it, or the style would draw the text beneath
        // the one the delegate paints.
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        item.text.clear();
        // Without a widget in the options the application's style does the drawing.
        const QStyle *style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        return item;
    }
};

/// Draws a line with every occurrence of its run of letters in red.
class TSharedRunDelegate : public TOwnDrawnDelegate
{
public:
    using TOwnDrawnDelegate::TOwnDrawnDelegate;

    // Alternates between plain and red pieces from left to right. For the text CATERER and the run
    // ER it draws CAT plain, ER red, an empty plain piece and ER red again. A row without a run is
    // drawn plain in one piece.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QStyleOptionViewItem item = drawBackground(painter, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QString key = index.data(KeyRole).toString();
        const bool selected = item.state & QStyle::State_Selected;
        const QColor plain =
            item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        painter->save();
        painter->setFont(item.font);
        const QFontMetrics metrics(item.font);
        QRect rest = item.rect.adjusted(2, 0, 0, 0);
        // Draws one piece and moves the left edge of the remaining space by its width, so the next
        // piece follows directly.
        const auto draw = [&](const QString &part, const QColor &colour) {
            painter->setPen(colour);
            painter->drawText(rest, Qt::AlignLeft | Qt::AlignVCenter, part);
            rest.setLeft(rest.left() + metrics.horizontalAdvance(part));
        };
        // The search resumes behind the run just drawn, so overlapping occurrences are not both
        // marked: with ANA in BANANA the first ANA turns red and the final NA stays plain. A
        // length of -1 makes mid() return all that is left.
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype found = key.isEmpty() ? -1 : text.indexOf(key, at);
            draw(text.mid(at, found < 0 ? -1 : found - at), plain);
            if (found < 0)
                break;
            draw(key, Qt::red);
            at = found + key.size();
        }
        painter->restore();
    }
};

/// Draws a row of the length distribution: the length, a red bar whose length is the count's
/// share of the largest count (which fills 70 % of the row), and the count after it.
class TLengthBarDelegate : public TOwnDrawnDelegate
{
public:
    using TOwnDrawnDelegate::TOwnDrawnDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QStyleOptionViewItem item = drawBackground(painter, option, index);
        const int count = index.data(CountRole).toInt();
        const int largest = index.data(LargestCountRole).toInt();
        const QRect row = item.rect;
        const QFontMetrics metrics(item.font);
        painter->save();
        painter->setFont(item.font);
        painter->setPen(item.palette.color(QPalette::Text));
        // The length is worked out from the row number, so the rows must stand in order, starting
        // with the shortest counted length and leaving none out.
        painter->drawText(row.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          QString::number(index.row() + TPuzzleStatistics::ShortestCounted));
        // A length without words shows neither bar nor count. The test of the largest count also
        // keeps the division below from dividing by zero.
        if (count > 0 && largest > 0) {
            // Bars start at the same place in every row, leaving room for the length as wide as
            // three letters X.
            const int start = row.left() + metrics.horizontalAdvance("XXX");
            // In a row 200 pixels wide with a largest count of 10, a count of 5 gives 5 * 200 * 70
            // / 1000 = 70 pixels and a count of 10 gives 140. The product is formed in long long
            // so that it cannot overflow an int.
            const int length = static_cast<int>(static_cast<long long>(count) * row.width() * 70 /
                                                (largest * 100LL));
            painter->fillRect(QRect(start, row.top() + 2, length, row.height() - 4), Qt::red);
            painter->drawText(QRect(start + length + 4, row.top(), row.width(), row.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, QString::number(count));
        }
        painter->restore();
    }
};

QString number(int value)
{
    return QString::number(value);
}

void setRed(QLabel *label, bool red)
{
    label->setStyleSheet(red ? "color: red" : "");
}

} // namespace

// Prepares the form and its connections but fills in no figures. The charset given here decides
// the font and the conversion of the texts shown for as long as the dialog lives.
TStatDi::TStatDi(QWidget *parent, TMain &main, int charset)
    : QDialog(parent), ui_(std::make_unique<Ui::StatDi>()), main_(main), charset_(charset)
{
    ui_->setupUi(this);
    const QFont wordsFont = ListWordsFont(main.Settings.WordsFont, charset);
    for (QListWidget *list : {ui_->TheSims, ui_->SimWords, ui_->AccidentalWords})
        list->setFont(wordsFont);
    // setItemDelegate does not take ownership, so each delegate is made a child of its list and
    // goes away with it.
    ui_->TheSims->setItemDelegate(new TSharedRunDelegate(ui_->TheSims));
    ui_->ListBox1->setItemDelegate(new TLengthBarDelegate(ui_->ListBox1));
    // The hint stays hidden until findSimilarGridWords has listed groups from the grid, whose rows
    // can be clicked to mark words.
    ui_->SimHint->hide();
    connect(ui_->Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui_->PageControl1, &QTabWidget::currentChanged, this, &TStatDi::pageChanged);
    connect(ui_->ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { lengthClicked(ui_->ListBox1->row(item)); });
    connect(ui_->SimWords, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { wordClicked(ui_->SimWords->row(item)); });
    connect(ui_->TheSims, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { similarClicked(ui_->TheSims->row(item)); });
    connect(ui_->AccidentalWords, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { accidentalClicked(ui_->AccidentalWords->row(item)); });
    connect(ui_->ShowCounts, &QToolButton::clicked, this, &TStatDi::showLetterCounts);
    // The form's caption is kept because spellingClicked replaces it, and wordClicked has to put
    // it back.
    spellingCaption_ = ui_->SpellBut->text();
    connect(ui_->SpellBut, &QPushButton::clicked, this, &TStatDi::spellingClicked);
    // toggled fires when the button is switched off as well as on, so this one connection repeats
    // the search for a change in either direction. The list and score boxes can be used only while
    // a word list is searched.
    connect(ui_->ListRadio, &QRadioButton::toggled, this, [this](bool onList) {
        ui_->AccidentalList->setEnabled(onList);
        ui_->MaxScore->setEnabled(onList);
        findAccidentalWords();
    });
    // activated reports only a choice made by the user, so filling the box or preselecting a list
    // in listAccidentalLists starts no search. editingFinished likewise waits for Enter or the
    // loss of focus instead of searching at each keystroke.
    connect(ui_->AccidentalList, &QComboBox::activated, this, &TStatDi::findAccidentalWords);
    connect(ui_->MaxScore, &QSpinBox::editingFinished, this, &TStatDi::findAccidentalWords);
    connect(ui_->AddKeyBut, &QPushButton::clicked, this, &TStatDi::addToKeyWords);
    connect(ui_->EditBlackBut, &QPushButton::clicked, this, &TStatDi::editBlacklist);
}

TStatDi::~TStatDi() = default;

// Falls back on the main window's active grid when ShowStatistics has not been called. The result
// can be null, so callers have to test it.
TGrid *TStatDi::grid() const
{
    return grid_ ? grid_ : main_.ActiveGrid();
}

// Ties the dialog to one grid, which is kept as a bare pointer and must outlive the dialog's use
// of it. Call this before the dialog is shown, because listAccidentalLists reads gridWords_ and
// wordSearch_ at that moment to decide which controls appear.
void TStatDi::ShowStatistics(TGrid &grid, const TPuzzleStatistics &stats)
{
    grid_ = &grid;
    gridWords_ = true;
    wordSearch_ = stats.WordSearch;
    showCounts(stats);
    showLetters(stats);
    showWords(stats);
}

void TStatDi::showCounts(const TPuzzleStatistics &stats)
{
    ui_->AcNum->setText(number(stats.AcrossWords));
    ui_->DnNum->setText(number(stats.DownWords));
    ui_->TotNum->setText(number(stats.WordCount()));
    ui_->NumBLock->setText(number(stats.Blocks));
    ui_->NumLet->setText(number(stats.LetterSquares));
    ui_->NumVoid->setText(number(stats.VoidSquares));
    ui_->NumClueSq->setText(number(stats.ClueSquares));
    ui_->Percent->setText(QString::fromStdString(stats.BlockPercentText()));
    setRed(ui_->Percent, stats.TooManyBlocks());
    ui_->Givens->setText(number(stats.Givens));
    ui_->Incomplete->setText(number(stats.Incomplete));
    ui_->Unwritten->setText(number(stats.Unwritten));
    ui_->ClueChars->setText(number(stats.ClueCharacters));
    ui_->Interlocking->setText(number(stats.Interlocking));
    ui_->NonInterlocking->setText(number(stats.NonInterlocking));
    ui_->MeanLen->setText(QString::fromStdString(stats.MeanLengthText()));
    ui_->TwoLetters->setText(number(stats.TwoLetterWords));
    ui_->Repeats->setText(number(stats.Repeats));
    setRed(ui_->Repeats, stats.Repeats > 0);
    // The block percentage and the across and down counts are left out for a word search.
    // Visibility is set both ways, so a later call for another kind of puzzle brings them back.
    for (QLabel *label :
         {ui_->Percent, ui_->PercentLabel, ui_->AcNum, ui_->AcLabel, ui_->DnNum, ui_->DnLabel})
        label->setVisible(!stats.WordSearch);
}

void TStatDi::showLetters(const TPuzzleStatistics &stats)
{
    QFont lettersFont = ListWordsFont(main_.Settings.WordsFont, charset_);
    lettersFont.setPointSize(10);
    ui_->UsedLets->setFont(lettersFont);
    ui_->UnUsedLets->setFont(lettersFont);
    ui_->UsedLets->setText(ShownListText(stats.UsedLetters(), charset_));
    ui_->UnUsedLets->setText(ShownListText(stats.UnusedLetters(), charset_));
    // The report is kept unwrapped for showLetterCounts; only the copy in the hint is broken into
    // short lines.
    letterReport_ = stats.LetterReport();
    ui_->UsedLets->setToolTip(
        ShownListText(WrapTextAt(letterReport_, "\n", " ", ReportLineWidth), charset_));
    ui_->PanAlpha->setText(stats.IsPangram() ? "Yes" : "No");
}

// Creating an item with its list as parent also appends it. The words go in exactly in the order
// of words_, because wordClicked and selectUnknownWords use the row as index, so this list must
// not be sorted.
void TStatDi::showWords(const TPuzzleStatistics &stats)
{
    ui_->ListBox1->clear();
    const int largest = stats.LargestLengthCount();
    for (const int count : stats.LengthCounts) {
        auto *item = new QListWidgetItem(ui_->ListBox1);
        item->setData(CountRole, count);
        item->setData(LargestCountRole, largest);
    }
    words_ = stats.Words;
    ui_->SimWords->clear();
    for (size_t i = 0; i < words_.size(); ++i) {
        auto *item = new QListWidgetItem(ShownListText(words_[i].Text, charset_), ui_->SimWords);
        item->setData(WordRole, static_cast<qulonglong>(i));
    }
}

void TStatDi::HideGridPages()
{
    ui_->PageControl1->setTabVisible(spGeneral, false);
    ui_->PageControl1->setTabVisible(spWords, false);
}

// The page values serve directly as tab indexes, so their order has to match the tabs of the form.
// setCurrentIndex sends no signal when the page is already the current one, hence the direct call
// of pageChanged in that case.
void TStatDi::OpenPage(TPage page)
{
    if (ui_->PageControl1->currentIndex() == page)
        pageChanged(page);
    else
        ui_->PageControl1->setCurrentIndex(page);
}

// Qt already counts the dialog as visible when this event arrives, so a search started by
// listAccidentalLists passes the visibility test in findAccidentalWords.
void TStatDi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    listAccidentalLists();
}

// Accidental words are searched anew at each visit to their page, similar words of the grid only
// once. If the accidental page is chosen before the dialog is shown, nothing happens here and the
// search follows from showEvent.
void TStatDi::pageChanged(int page)
{
    if (page == spAccidental && isVisible())
        findAccidentalWords();
    else if (page == spSimilar && gridWords_ && !words_.empty() && !similarSearched_)
        findSimilarGridWords();
}

// --- "Words" ---------------------------------------------------------------------------------

void TStatDi::repaintGrid()
{
    if (TGrid *shown = grid())
        shown->Host().InvalidateGrid();
}

// Turns the row back into a length, row 0 being the shortest counted one, and marks the words that
// have it. It works on grid_ and not on the active grid, because the counts belong to that grid.
void TStatDi::lengthClicked(int row)
{
    if (!grid_)
        return;
    const size_t length = static_cast<size_t>(row + TPuzzleStatistics::ShortestCounted);
    if (wordSearch_) {
        // Assigning the result of the comparison to every key word also removes the marks of the
        // previous click.
        for (const auto &keyWord : grid_->KeyWords)
            keyWord->Selected = grid_->GetKeyWordText(*keyWord, false).size() == length;
    } else {
        grid_->ClearSelection();
        // Squares are numbered from 1. One square can start both an across and a down word, so the
        // two directions are tested separately.
        for (int x = 1; x <= grid_->Width(); ++x)
            for (int y = 1; y <= grid_->Height(); ++y)
                for (const TWordDirection d : {wdAcross, wdDown})
                    if (grid_->GetSquare(x, y).StartsWord(d) &&
                        grid_->GetWord({x, y}, d, false).size() == length)
                        grid_->SelectWord({x, y}, d, false);
        grid_->HasSelection = true;
    }
    repaintGrid();
}

// Needs grid_ to be set and adds to the selection; the caller clears the old one first.
void TStatDi::selectEntry(const TStatWord &word)
{
    grid_->MoveCursorTo(word.Start);
    grid_->SelectWord(word.Start, word.Direction, false);
}

// A click on a word also ends the copying state that spellingClicked began: selection goes back to
// single rows and the button gets its old caption. This comes before the tests, so it happens even
// when there is no word to show in the grid.
void TStatDi::wordClicked(int row)
{
    ui_->SimWords->setSelectionMode(QAbstractItemView::SingleSelection);
    copying_ = false;
    ui_->SpellBut->setText(spellingCaption_);
    if (!grid_ || row < 0 || static_cast<size_t>(row) >= words_.size())
        return;
    const TStatWord &word = words_[row];
    if (wordSearch_) {
        grid_->SetCurrentKeyWord(word.KeyWord);
        return;
    }
    grid_->ClearSelection();
    selectEntry(word);
    repaintGrid();
}

void TStatDi::showLetterCounts()
{
    RunMessageBox(this, "Letter Counts:\r\r" + ShownListText(letterReport_, charset_).toStdString(),
                  "Statistics", MB_OK);
}

// --- "&Select words not in spelling list" ------------------------------------------------------

void TStatDi::spellingClicked()
{
    // The button has two jobs. After a check that found unknown words it copies the selected ones,
    // until a click on a word sets copying_ back.
    if (copying_) {
        copySelectedWords();
        return;
    }
    const auto found = main_.WordLists().find(main_.Settings.SpellingList);
    if (!grid_ || found == main_.WordLists().end()) {
        RunMessageBox(this, "Couldn't open word list for spell check", "Spelling",
                      MB_OK | MB_ICONERROR);
        // With a grid at hand the list usage dialog opens at its spelling page, where another list
        // can be chosen. The check is not repeated by itself afterwards; the button has to be
        // pressed again.
        if (grid_)
            EditListUsage(main_, *grid_, this, TListUsageDi::pgSpelling);
        return;
    }
    // This must precede selectUnknownWords, since in single selection each newly selected row
    // would deselect the one before.
    ui_->SimWords->setSelectionMode(QAbstractItemView::MultiSelection);
    if (!selectUnknownWords(*found->second)) {
        RunMessageBox(this, "All the words have a match in the spelling list", "Spelling",
                      MB_OK | MB_ICONINFORMATION);
        ui_->SpellBut->setEnabled(false);
        return;
    }
    repaintGrid();
    copying_ = true;
    ui_->SpellBut->setText("&Copy selected words");
}

// Looks up every listed word in the given word list, selects the rows and grid words that have no
// match, and returns whether there were any. Needs grid_ to be set and the rows of SimWords to
// match words_.
bool TStatDi::selectUnknownWords(TWordList &list)
{
    list.OpenForRead();
    // A lookup serves words of a single length, so one is made for each length when a word first
    // needs it and used again for later words of that length.
    std::map<size_t, std::unique_ptr<TAutoWordList>> lookups;
    const auto known = [&](const std::string &key) {
        // Words with nothing left after stripping and words longer than the longest counted length
        // are reported as unknown without a lookup.
        if (key.empty() || key.size() > TPuzzleStatistics::LongestCounted)
            return false;
        std::unique_ptr<TAutoWordList> &lookup = lookups[key.size()];
        if (!lookup)
            lookup = std::make_unique<TAutoWordList>(static_cast<int>(key.size()), list,
                                                     main_.Settings.SpellData.MinScore, false,
                                                     TRandomBelow{});
        // A complete word is looked up directly. One with unfilled letters is treated as a
        // pattern, and counts as known when the list has a word that fits it.
        if (key.find(static_cast<char>(UnfilledLetterCode)) == std::string::npos)
            return lookup->Find(key) >= 0;
        TCandidateRecord record;
        return lookup->FetchMatches(record, key, false);
    };
    grid_->ClearSelection();
    for (const auto &keyWord : grid_->KeyWords)
        keyWord->Selected = false;
    bool any = false;
    for (int row = 0; row < ui_->SimWords->count(); ++row) {
        const TStatWord &word = words_[row];
        // The word is brought into the form of the list's keys before the lookup: letters mapped
        // by the list itself, ignored characters stripped and question marks turned into
        // wildcards. The row and the grid still show the word as it was.
        const bool unknown =
            !known(QuestionMarksToWildcards(StripIgnored(list.MapLetters(word.Text, false))));
        ui_->SimWords->item(row)->setSelected(unknown);
        if (unknown && wordSearch_)
            word.KeyWord->Selected = true;
        else if (unknown)
            grid_->SelectWord(word.Start, word.Direction, false);
        any = any || unknown;
    }
    // The lookups were built on this list, so it is closed only after the last word has been
    // checked.
    list.CloseFile();
    return any;
}

// Takes the rows in list order, whatever order they were selected in, with a line break between
// words but none at the end: CAT and DOG give CAT\r\nDOG.
void TStatDi::copySelectedWords()
{
    std::u16string text;
    for (int row = 0; row < ui_->SimWords->count(); ++row)
        if (ui_->SimWords->item(row)->isSelected())
            text +=
                (text.empty() ? u"" : u"\r\n") + ui_->SimWords->item(row)->text().toStdU16String();
    SetClipboardWideText(text);
}

// --- "Similar words" ---------------------------------------------------------------------------

void TStatDi::showSimilarGroups(const std::vector<TSimilarGroup> &groups)
{
    // The groups are kept in the order of the rows, so that similarClicked can find the group of a
    // clicked row.
    similar_ = groups;
    ui_->TheSims->clear();
    for (const TSimilarGroup &group : groups) {
        auto *item = new QListWidgetItem(ShownListText(group.Text, charset_), ui_->TheSims);
        // rfind with position 0 tests only the start of the key. The prefix is no part of the
        // shown text and would keep the delegate from finding the run, so a key CL:RIVER is stored
        // as RIVER. The key goes through the same conversion as the text, so that the two can be
        // compared.
        const bool clue = group.Key.rfind("CL:", 0) == 0;
        item->setData(KeyRole, ShownListText(clue ? group.Key.substr(3) : group.Key, charset_));
    }
}

void TStatDi::FindSimilarWords(const std::vector<std::string> &words)
{
    ui_->PageControl1->setCurrentWidget(ui_->SimilarSheet);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The leading colons pick the free function; without them the name would mean this method.
    const std::vector<TSimilarGroup> groups = ::FindSimilarWords(words, charset_);
    QApplication::restoreOverrideCursor();
    // Set so that a later visit to the page does not replace these groups with those of the grid.
    similarSearched_ = true;
    showSimilarGroups(groups);
}

// Builds one entry per word in the order of words_, so the entry numbers in the groups found can
// be used as indexes into words_. pageChanged calls it only when ShowStatistics has supplied a
// grid.
void TStatDi::findSimilarGridWords()
{
    similarSearched_ = true;
    std::vector<TSimilarEntry> entries;
    for (const TStatWord &word : words_) {
        TSimilarEntry entry{word.Text, word.Text, {}};
        // Entries of a word search keep the word's text as their letters and have no clue text.
        // Other puzzles take the letters from the grid.
        if (!wordSearch_) {
            entry.Letters = grid_->GetWord(word.Start, word.Direction, false);
            const TClue *clue = grid_->GetSquare(word.Start).Clue(word.Direction);
            // A clue that links to another adds no clue text of its own to the comparison.
            if (clue && !clue->Link)
                entry.ClueText = GetCluePlainText(clue, *grid_);
        }
        entries.push_back(std::move(entry));
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::vector<TSimilarGroup> groups = FindSimilarEntries(entries, !wordSearch_, charset_);
    QApplication::restoreOverrideCursor();
    showSimilarGroups(groups);
    ui_->SimHint->show();
}

// Marks all words of the clicked group together. Groups made from words handed in by a caller have
// no place in a grid, so without gridWords_ a click does nothing.
void TStatDi::similarClicked(int row)
{
    if (!gridWords_ || row < 0 || static_cast<size_t>(row) >= similar_.size())
        return;
    const std::vector<size_t> &entries = similar_[row].Entries;
    if (wordSearch_) {
        grid_->ClearSelection();
        for (const auto &keyWord : grid_->KeyWords)
            keyWord->Selected = false;
        for (const size_t entry : entries)
            words_[entry].KeyWord->Selected = true;
    } else {
        // The cursor goes to the start of the group's last word; back() requires the group to have
        // at least one entry.
        grid_->MoveCursorTo(words_[entries.back()].Start);
        grid_->ClearSelection();
        for (const size_t entry : entries)
            grid_->SelectWord(words_[entry].Start, words_[entry].Direction, false);
        grid_->HasSelection = true;
    }
    repaintGrid();
}

// --- "Accidental words" ------------------------------------------------------------------------

void TStatDi::listAccidentalLists()
{
    // The box is filled only once, so showing the dialog again keeps the user's choice of list.
    if (ui_->AccidentalList->count() > 0)
        return;
    const TGrid *shown = grid();
    const std::string defaultList = shown ? shown->GetDefaultWordList() : std::string();
    for (const TWordListEntry &entry : main_.OpenWordLists()) {
        // The name is stored a second time as bytes, so findAccidentalWords gets back the name the
        // list was entered under and does not have to convert the shown text.
        ui_->AccidentalList->addItem(QString::fromStdString(entry.Name),
                                     QByteArray::fromStdString(entry.Name));
        // If no open list has the default name, the first one stays chosen, as a combo box selects
        // the first item added to it.
        if (entry.Name == defaultList)
            ui_->AccidentalList->setCurrentIndex(ui_->AccidentalList->count() - 1);
    }
    ui_->AccidHint->setVisible(gridWords_);
    ui_->AddKeyBut->setVisible(wordSearch_);
    ui_->AddKeyBut->setEnabled(false);
    // Covers a dialog opened directly on this page, for which pageChanged had to hold back while
    // the dialog was not yet visible.
    if (ui_->PageControl1->currentIndex() == spAccidental)
        findAccidentalWords();
}

// Searches with the blacklist or the chosen word list and shows the result. It returns at once
// without a grid or before the dialog is visible, so signals from the controls during set-up cost
// nothing.
void TStatDi::findAccidentalWords()
{
    TGrid *shown = grid();
    if (!shown || !isVisible())
        return;
    // The results and their rows are emptied together, and with no word chosen any more there is
    // nothing to add to the key words.
    accidental_.clear();
    ui_->AccidentalWords->clear();
    ui_->AddKeyBut->setEnabled(false);
    const std::string listName = ui_->AccidentalList->currentData().toByteArray().toStdString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        shown->FindAccidentalWords(ui_->BlackRadio->isChecked(), listName, accidental_,
                                   ui_->MaxScore->value());
    } catch (const ECaptionedError &error) {
        // Each way out restores the cursor before a box appears; otherwise the wait cursor would
        // stay on over the box and afterwards.
        QApplication::restoreOverrideCursor();
        ShowCaptionedError(this, error);
        return;
    } catch (const std::exception &error) {
        // A blacklist or word list that cannot be read leaves the list empty, and says why.
        accidental_.clear();
        QApplication::restoreOverrideCursor();
        RunMessageBox(this, error.what(), "Accidental words", MB_OK | MB_ICONERROR);
        return;
    }
    QApplication::restoreOverrideCursor();
    for (const TAccidentalWord &word : accidental_)
        ui_->AccidentalWords->addItem(ShownListText(word.Letters, charset_));
    // Marks from an earlier click may belong to a word that is no longer listed, so they are
    // removed.
    if (gridWords_) {
        shown->ClearSelection();
        repaintGrid();
    }
}

// Marks the squares of the clicked word by stepping from its start to its end, and allows it to be
// added to the key words.
void TStatDi::accidentalClicked(int row)
{
    if (!gridWords_ || row < 0 || static_cast<size_t>(row) >= accidental_.size())
        return;
    grid_->ClearSelection();
    ui_->AddKeyBut->setEnabled(true);
    const TKeyWord &line = *accidental_[row].KeyWord;
    const int dx = line.End.X - line.Start.X;
    const int dy = line.End.Y - line.Start.Y;
    // The longer of the two distances is the number of steps, and the signs of dx and dy give the
    // direction. From (2,5) to (5,2), dx is 3 and dy is -3, so three steps mark (2,5), (3,4),
    // (4,3) and (5,2).
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int i = 0; i <= steps; ++i)
        if (TSquare *square = grid_->SquareAt(line.Start.X + i * ((dx > 0) - (dx < 0)),
                                              line.Start.Y + i * ((dy > 0) - (dy < 0))))
            square->SetSelected(true);
    grid_->HasSelection = true;
    repaintGrid();
}

// Hands the chosen accidental word over to the grid, which owns it from then on, and takes it off
// the list.
void TStatDi::addToKeyWords()
{
    const int row = ui_->AccidentalWords->currentRow();
    if (!grid_ || row < 0 || static_cast<size_t>(row) >= accidental_.size())
        return;
    std::unique_ptr<TKeyWord> keyWord = std::move(accidental_[row].KeyWord);
    // The text has to be read from the grid before the key word is moved into the grid's list, as
    // the local pointer is empty after that.
    keyWord->DisplayText = LowerCaseForCharset(grid_->GetKeyWordText(*keyWord, true), charset_);
    grid_->KeyWords.push_back(std::move(keyWord));
    // A key word added here is a change of the puzzle like one marked with the mouse.
    grid_->SetModified(true);
    // The entry is empty after the move, so it is erased along with its row, which keeps the later
    // rows in step with the vector. takeItem gives up ownership of the item, hence the delete.
    accidental_.erase(accidental_.begin() + row);
    delete ui_->AccidentalWords->takeItem(row);
    ui_->AddKeyBut->setEnabled(false);
    grid_->ClearSelection();
    repaintGrid();
}

void TStatDi::editBlacklist()
{
    const std::string file = BlacklistFile(main_.Settings.ThemesFolder());
    // The file opens in whatever program the system has for it; if none can be started, the main
    // window reports the file.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file))))
        main_.ShowCouldNotOpen(file);
}

// --- The grid's statistics command ---------------------------------------------------------------

void ShowStatistics(TMain &main, TGrid &grid, TStatDi::TPage page)
{
    // A grid that refuses the command in view mode ends it before anything is computed.
    if (grid.RefuseInViewMode())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TPuzzleStatistics stats = ComputeStatistics(grid);
    TStatDi dialog(&main, main, grid.Charset());
    dialog.ShowStatistics(grid, stats);
    // Opening the similar words page runs its search here, still under the wait cursor. The
    // accidental words wait for exec to show the dialog.
    dialog.OpenPage(page);
    // Restored before exec, or the dialog would run under the wait cursor until it closed.
    QApplication::restoreOverrideCursor();
    dialog.exec();
}
