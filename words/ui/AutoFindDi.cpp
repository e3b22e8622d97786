/*
 * Runs one modal search for the words that fit a grid slot and returns what the user picked.
 * ShowForSlot copies the request, rebuilds the tabs and calls search, which fills the match list
 * for the current tab on a worker thread; a change of the current match goes through preview into
 * the grid. Tabs and lists_ share their indexes, so they have to change together, and
 * initialising_ silences the tab signals meanwhile. Deletions wait in deletions_ and are committed
 * before a word is added and when the dialog hides.
 */
#include "words/ui/AutoFindDi.h"

#include "common/Exceptions.h"
#include "common/WordFormat.h"
#include "common/ui/BackgroundSearch.h"
#include "model/AutoFindSearch.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"
#include "ui_AutoFindDi.h"
#include "words/WordList.h"
#include "words/WordListLetters.h"
#include "words/ui/ListWords.h"
#include "words/ui/WordDeletionQueue.h"

#include <QKeyEvent>

namespace {

constexpr char Blank = UnfilledLetterCode;

} // namespace

TAutoFindDi::TAutoFindDi(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::AutoFindDi>())
{
    ui_->setupUi(this);
    background_ = new TBackgroundSearch(this);
    // The queue asks for the list through a callback because the current tab, and so the list,
    // changes while the dialog lives. ReportError is looked up at the time of a failure, so a
    // reporter assigned later is the one used.
    deletions_ = new TWordDeletionQueue(
        ui_->MatchList, [this] { return currentList(); },
        [this](const std::string &message) { ReportError(message); });
    deletions_->OnDeleted = [this] { preview(); };
    ui_->ListTabs->setExpanding(false);
    connect(ui_->ListTabs, &QTabBar::currentChanged, this, [this] {
        if (!initialising_)
            search(false);
    });
    connect(ui_->CrossButton, &QToolButton::toggled, this, [this] { search(false); });
    connect(ui_->MatchList, &QListWidget::currentRowChanged, this, [this] { preview(); });
    connect(ui_->MatchList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(ui_->OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->Button1, &QPushButton::clicked, this, &QDialog::reject);
    // Leaves by reject, so ShowForSlot returns an empty Word; Pattern was already stored before
    // the dialog ran.
    connect(ui_->SpeedButton1, &QToolButton::clicked, this, [this] {
        choice_.OpenInFindWord = true;
        reject();
    });
    connect(ui_->Edit1, &QLineEdit::textChanged, this, [this](const QString &typed) {
        ui_->AddBut->setEnabled(!StripIgnored(TypedListText(typed, charset())).empty());
    });
    connect(ui_->AddBut, &QPushButton::clicked, this, &TAutoFindDi::addWord);
    ReportError = [this](const std::string &message) {
        RunMessageBox(this, message, "AutoFind", MB_OK | MB_ICONERROR);
    };
}

// Defined here, where Ui::AutoFindDi is complete, because the unique_ptr can't delete a type that
// is only forward-declared.
TAutoFindDi::~TAutoFindDi() = default;

TAutoFindChoice TAutoFindDi::ShowForSlot(const TAutoFindRequest &request)
{
    request_ = request;
    lists_ = request.Lists;
    choice_ = {};
    choice_.Pattern = SlotPatternText(request.Slot.Pattern);
    {
        // Removing and adding tabs emits currentChanged; without the flag the handler would start
        // searches before the setup is finished.
        initialising_ = true;
        while (ui_->ListTabs->count() > 0)
            ui_->ListTabs->removeTab(0);
        for (const TWordListEntry &entry : lists_)
            ui_->ListTabs->addTab(QString::fromStdString(entry.Name));
        // An index outside the lists falls back to the first tab: with three lists, -1 and 3 both
        // give 0, while 2 stays 2.
        defaultTab_ = request.DefaultTab >= 0 && request.DefaultTab < int(lists_.size())
                          ? request.DefaultTab
                          : 0;
        ui_->ListTabs->setCurrentIndex(defaultTab_);
        const QSignalBlocker cross(ui_->CrossButton);
        ui_->CrossButton->setChecked(request.CheckIntersects);
        initialising_ = false;
    }
    search(true);
    const int result = exec();
    background_->Cancel();
    if (result == QDialog::Accepted && ui_->MatchList->currentItem()) {
        choice_.Word = ListWordOf(*ui_->MatchList->currentItem());
        choice_.List = currentList();
    }
    // Clearing the rows while Grid is still set makes preview run without a current item, which
    // takes the preview letters out of the grid. Only then is the pointer dropped.
    ui_->MatchList->clear();
    request_.Grid = nullptr;
    return choice_;
}

void TAutoFindDi::SetWordsFont(const TFont &font)
{
    wordsFont_ = font;
}

int TAutoFindDi::charset() const
{
    const TWordList *list = currentList();
    return list ? static_cast<int>(list->CharSet()) : 1;
}

TWordList *TAutoFindDi::currentList() const
{
    const int tab = ui_->ListTabs->currentIndex();
    // Without tabs the current index is -1, so callers have to expect null.
    return tab >= 0 && tab < int(lists_.size()) ? lists_[tab].List : nullptr;
}

void TAutoFindDi::search(bool first)
{
    ui_->AddPan->hide();
    ui_->AddBut->setEnabled(false);
    ui_->MatchList->clear();
    TWordList *list = currentList();
    // defaultTab_ must be a valid index whenever lists_ has entries: ShowForSlot sets it in range
    // and dropTabsWithoutMatches moves it along with its list.
    TWordList *defaultList = lists_.empty() ? nullptr : lists_[defaultTab_].List;
    // The list's words, the slot and the word to add read in the list's character set.
    const QFont font = ListWordsFont(wordsFont_, charset());
    for (QWidget *widget :
         std::initializer_list<QWidget *>{ui_->MatchList, ui_->StaticStr, ui_->Edit1})
        widget->setFont(font);
    ui_->StaticStr->setText(ShownListText(choice_.Pattern, charset()) +
                            QStringLiteral(" (%1)").arg(request_.Slot.Pattern.size()));
    if (!list)
        return;
    const bool filtered = ui_->CrossButton->isChecked() && defaultList;
    // The worker gets a copy of the request and a shared result, so it neither reads nor writes
    // members of the dialog.
    auto found = std::make_shared<TAutoFindMatches>();
    const TAutoFindRequest request = request_;
    try {
        background_->Run([found, list, defaultList, filtered, request] {
            *found = filtered
                         ? FindFillableSlotWords(*list, *defaultList, request.Slot,
                                                 request.MinScore, request.Cap)
                         : FindSlotWords(*list, request.Slot.Pattern, request.Vowels, request.Cap);
        });
    } catch (const std::exception &error) {
        ReportError(error.what());
    }
    for (const std::string &word : found->Words)
        AddListWord(*ui_->MatchList, word, charset());
    if (ui_->MatchList->count() == 0) {
        if (request_.Slot.Complete) {
            ui_->AddPan->show();
            ui_->Edit1->setText(ShownListText(request_.AddWordText, charset()));
        }
        ui_->OkBtn->setEnabled(false);
    } else {
        // A negative Best selects the first row.
        ui_->MatchList->setCurrentRow(std::max(found->Best, 0));
        ui_->OkBtn->setEnabled(true);
    }
    preview();
    if (first)
        dropTabsWithoutMatches();
}

// The first search leaves out the lists that have no word for the slot at all.
void TAutoFindDi::dropTabsWithoutMatches()
{
    const TAutoFindRequest request = request_;
    const std::vector<TWordListEntry> lists = lists_;
    const int current = ui_->ListTabs->currentIndex();
    auto empty = std::make_shared<std::vector<bool>>(lists.size(), false);
    try {
        // The tab on show is skipped, so it stays even without matches. A flag the worker doesn't
        // set remains false, which also keeps entries whose List is null.
        background_->Run([empty, lists, current, request] {
            for (size_t i = 0; i < lists.size(); ++i)
                if (int(i) != current && lists[i].List)
                    (*empty)[i] =
                        !AnySlotWord(*lists[i].List, request.Slot.Pattern, request.Vowels);
        });
    } catch (const std::exception &error) {
        ReportError(error.what());
        return;
    }
    initialising_ = true;
    // Going backwards keeps the lower indexes valid. With four lists, default tab 2 and lists 0
    // and 3 empty, removing 3 changes nothing else, and removing 0 moves the default tab to 1.
    for (int i = int(lists.size()) - 1; i >= 0; --i)
        if ((*empty)[i]) {
            ui_->ListTabs->removeTab(i);
            lists_.erase(lists_.begin() + i);
            if (i < defaultTab_)
                --defaultTab_;
        }
    initialising_ = false;
}

void TAutoFindDi::preview()
{
    const QListWidgetItem *item = ui_->MatchList->currentItem();
    ui_->OkBtn->setEnabled(item != nullptr);
    TGrid *grid = request_.Grid;
    if (!grid)
        return;
    // The previous word's letters go first, even when no new word follows, so two previews never
    // mix.
    grid->ClearPreviewLetters(true);
    TWordList *list = currentList();
    if (!item || !list)
        return;
    const std::string letters = list->NormalizeWord(ListWordOf(*item));
    const TAutoFindSlot &slot = request_.Slot;
    for (size_t i = 0; i < slot.Pattern.size() && i < letters.size(); ++i) {
        // Squares that already have a letter are left alone: for the word CAT in a slot where only
        // the A is filled in, just C at index 0 and T at index 2 are previewed.
        if (slot.Pattern[i] != Blank)
            continue;
        if (TSquare *square = grid->SquareAt(StepPoint(slot.Start, slot.Direction, int(i)))) {
            square->PreviewLetter = static_cast<uint8_t>(letters[i]);
            grid->RedrawSquare(*square);
        }
    }
}

void TAutoFindDi::keyPressEvent(QKeyEvent *event)
{
    // Stops the search before the base class handles the key and rejects the dialog.
    if (event->key() == Qt::Key_Escape)
        background_->Cancel();
    QDialog::keyPressEvent(event);
}

void TAutoFindDi::addWord()
{
    // Words queued for deletion have to leave the list before the new one goes in.
    deletions_->Commit();
    TWordList *list = currentList();
    const std::string typed = TypedListText(ui_->Edit1->text(), charset());
    if (!list || StripIgnored(typed).empty())
        return;
    try {
        // The spin box value is appended as a single byte, not as digits: 50 adds one char of
        // value 50.
        list->UpdateWords({typed + static_cast<char>(ui_->SpinEdit1->value())}, {},
                          {.Quiet = true});
    } catch (const EAbort &) {
        // An abort ends the addition without a message; other failures are reported.
        return;
    } catch (const std::exception &error) {
        ReportError(error.what());
        return;
    }
    // Searching again brings the new word into the matches if it fits, and hides the add panel.
    search(false);
}

void TAutoFindDi::hideEvent(QHideEvent *event)
{
    deletions_->Commit();
    QDialog::hideEvent(event);
}
