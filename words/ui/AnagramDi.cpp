#include "words/ui/AnagramDi.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/WordFormat.h"
#include "common/ui/CaptionedErrorBox.h"
#include "common/ui/Help.h"
#include "common/ui/SaveLinesDialog.h"
#include "platform/MessageBox.h"
#include "ui_AnagramDi.h"
#include "words/Anagram.h"
#include "words/WordList.h"
#include "words/ui/ListWords.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QMenu>
#include <QMetaObject>
#include <QSignalBlocker>
#include <atomic>
#include <chrono>
#include <mutex>
#include <utility>

namespace {

// How often a running search hands the anagrams it has found so far to the window.
constexpr std::chrono::milliseconds StreamInterval{100};

} // namespace

/// One search, shared by the window and the worker that runs it.
struct TAnagDi::TSearch
{
    /// Set by the window: the search stops at its next yield point.
    std::atomic<bool> stop{false};
    /// Set by the worker as its last step.
    std::atomic<bool> ended{false};
    /// A Find (anagrams and candidates), not "Contained in".
    bool find = false;
    // Written by the worker before it ends, read by the window after.
    bool aborted = false;
    std::exception_ptr error;
    std::vector<std::string> output;
    // The worker's anagrams handed over while it runs: the window takes them from fresh.
    std::mutex mutex;
    std::vector<std::string> fresh;
    size_t streamed = 0;
    std::chrono::steady_clock::time_point lastStream;
};

TAnagDi::TAnagDi(QWidget *parent) : QDialog(parent), ui_(std::make_unique<Ui::AnagDi>())
{
    ui_->setupUi(this);
    SetHelpContext(*this, 10);
    for (const char *caption : {"Anagrams", "Partial Words", "Contained in"})
        ui_->AnagTabs->addTab(QString::fromLatin1(caption));
    // Without scroll buttons the tab bar's width becomes the window's least width, so all three
    // captions show at once whatever the font.
    ui_->AnagTabs->setUsesScrollButtons(false);
    connect(ui_->AnagWord, &QComboBox::editTextChanged, this, &TAnagDi::changeEdit);
    connect(ui_->FindBut, &QPushButton::clicked, this, &TAnagDi::findAnags);
    connect(ui_->AnagTabs, &QTabBar::currentChanged, this, &TAnagDi::tabChanged);
    connect(ui_->TheFinds, &QListWidget::currentRowChanged, this,
            [this](int row) { ui_->InsertButton->setEnabled(row >= 0); });
    connect(ui_->TheFinds, &QListWidget::itemDoubleClicked, this, &TAnagDi::insertWord);
    connect(ui_->InsertButton, &QPushButton::clicked, this, &TAnagDi::insertWord);
    connect(ui_->Button1, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->TheFinds, &QWidget::customContextMenuRequested, this, &TAnagDi::showPopup);
}

TAnagDi::~TAnagDi()
{
    if (!search_)
        return;
    const std::shared_ptr<TSearch> search = std::exchange(search_, nullptr);
    search->stop = true;
    // The worker may be waiting for a message box on this thread.
    while (!search->ended.load(std::memory_order_acquire))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    worker_.join();
}

void TAnagDi::SetWordsFont(const TFont &font)
{
    wordsFont_ = font;
}

void TAnagDi::SearchFor(const QString &text)
{
    ui_->AnagWord->setEditText(text);
    QMetaObject::invokeMethod(
        this,
        [this] {
            {
                const QSignalBlocker quiet(ui_->AnagTabs);
                ui_->AnagTabs->setCurrentIndex(tabAnagrams);
            }
            findAnags();
        },
        Qt::QueuedConnection);
}

std::string TAnagDi::targetText() const
{
    return TypedListText(ui_->AnagWord->currentText(), charset_);
}

void TAnagDi::applyListCharset(const TWordList &list)
{
    charset_ = static_cast<int>(list.CharSet());
    const QFont shownFont = ListWordsFont(wordsFont_, charset_);
    ui_->TheFinds->setFont(shownFont);
    ui_->AnagWord->setFont(shownFont);
}

void TAnagDi::changeEdit()
{
    ui_->FindBut->setEnabled(!StripWordPunctuation(targetText()).empty());
}

void TAnagDi::findAnags()
{
    if (search_) {
        stopSearch(TAfterStop::Find);
        return;
    }
    const TAnagramSource source = GetSource ? GetSource() : TAnagramSource{};
    if (!source.List) {
        RunMessageBox(this,
                      "Anagram word list doesn't exist\r\nSet the anagram list using Change List "
                      "Usage... option on the Words menu",
                      "Anagram", MB_OK | MB_ICONERROR);
        if (ui_->AnagTabs->currentIndex() != tabAnagrams)
            tabChanged();
        return;
    }
    applyListCharset(*source.List);
    clearLines();
    if (ui_->AnagWord->currentText().isEmpty())
        return;
    finder_ = std::make_unique<TAnagFinder>(*source.List, source.MinScore, source.MaxWords);
    ui_->FindBut->setEnabled(false);
    lastTarget_ = ui_->AnagWord->currentText();
    ui_->AnagTabs->setEnabled(true);
    startSearch(true);
}

void TAnagDi::tabChanged()
{
    if (search_) {
        stopSearch(TAfterStop::ShowTab);
        return;
    }
    switch (ui_->AnagTabs->currentIndex()) {
    case tabAnagrams:
        ui_->AnagWord->setEditText(lastTarget_);
        findAnags();
        break;
    case tabPartialWords:
        if (finder_) {
            clearLines();
            std::vector<std::string> lines;
            finder_->FindPartialWords(lines);
            appendLines(lines, 0);
        }
        break;
    case tabContainedIn:
        if (finder_) {
            clearLines();
            startSearch(false);
        }
        break;
    default:
        break;
    }
}

// The finder runs on the worker and looks at the stop request at each of its yield points;
// on the "Anagrams" tab it hands over what it has found from time to time, since a long
// multi-word search can take minutes.
void TAnagDi::startSearch(bool anagrams)
{
    auto search = std::make_shared<TSearch>();
    search->find = anagrams;
    const bool streamed = anagrams && ui_->AnagTabs->currentIndex() == tabAnagrams;
    finder_->Output = anagrams && !streamed ? nullptr : &search->output;
    finder_->ProcessMessages = [this, search, streamed] {
        if (search->stop.load(std::memory_order_relaxed))
            RequestAnagramAbort(this);
        const auto now = std::chrono::steady_clock::now();
        if (!streamed || search->output.size() == search->streamed ||
            now - search->lastStream < StreamInterval)
            return;
        {
            const std::lock_guard lock(search->mutex);
            search->fresh.insert(search->fresh.end(), search->output.begin() + search->streamed,
                                 search->output.end());
        }
        search->streamed = search->output.size();
        search->lastStream = now;
        workerCalls_.Post([this, search] { takeStreamedLines(search); });
    };
    search_ = search;
    ui_->SearchState->setText(QStringLiteral("Searching..."));
    ui_->TheFinds->setCursor(Qt::BusyCursor);
    TAnagFinder *finder = finder_.get();
    const std::string target = targetText();
    worker_ = std::thread([this, search, finder, anagrams, target] {
        try {
            if (anagrams)
                finder->FindAnagrams(target);
            else
                finder->FindContainingWords();
        } catch (const EAbort &) {
            search->aborted = true;
        } catch (...) {
            search->error = std::current_exception();
        }
        search->ended.store(true, std::memory_order_release);
        workerCalls_.Post([this, search] { finishSearch(search); });
    });
}

void TAnagDi::takeStreamedLines(const std::shared_ptr<TSearch> &search)
{
    if (search != search_ || search->stop)
        return;
    std::vector<std::string> lines;
    {
        const std::lock_guard lock(search->mutex);
        lines.swap(search->fresh);
    }
    appendLines(lines, 0);
}

void TAnagDi::stopSearch(TAfterStop then)
{
    afterStop_ = then;
    search_->stop = true;
}

void TAnagDi::finishSearch(const std::shared_ptr<TSearch> &search)
{
    if (search != search_)
        return;
    worker_.join();
    search_.reset();
    finder_->Output = nullptr;
    finder_->ProcessMessages = nullptr;
    ui_->SearchState->clear();
    ui_->TheFinds->unsetCursor();
    if (search->stop) {
        switch (std::exchange(afterStop_, TAfterStop::Nothing)) {
        case TAfterStop::Find:
            findAnags();
            break;
        case TAfterStop::ShowTab:
            tabChanged();
            break;
        case TAfterStop::Forget:
            // Shown again meanwhile: only the stopped search's finder goes.
            if (isVisible())
                finder_.reset();
            else
                forget();
            break;
        case TAfterStop::Nothing:
            break;
        }
        return;
    }
    // The lines handed over while it ran are on show already.
    appendLines(search->output, lines_.size());
    if (search->error) {
        try {
            std::rethrow_exception(search->error);
        } catch (const ECaptionedError &error) {
            // An unreadable list ends the search as any search ends, with nothing found.
            ShowCaptionedError(this, error);
            searchEnded(search->find);
        } catch (const std::exception &error) {
            RunMessageBox(this, error.what(), "Find Anagrams", MB_OK | MB_ICONERROR);
        }
        return;
    }
    searchEnded(search->find);
}

void TAnagDi::searchEnded(bool wasFind)
{
    if (!wasFind)
        return;
    if (ui_->AnagWord->findText(lastTarget_, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        const QSignalBlocker quiet(ui_->AnagWord);
        const QString typed = ui_->AnagWord->currentText();
        ui_->AnagWord->addItem(lastTarget_);
        ui_->AnagWord->setEditText(typed);
    }
    if (ui_->AnagTabs->currentIndex() != tabAnagrams)
        tabChanged();
}

void TAnagDi::clearLines()
{
    lines_.clear();
    ui_->TheFinds->clear();
    ui_->InsertButton->setEnabled(false);
}

void TAnagDi::appendLines(const std::vector<std::string> &lines, size_t from)
{
    for (size_t i = from; i < lines.size(); ++i) {
        lines_.push_back(lines[i]);
        ui_->TheFinds->addItem(ShownListText(lines[i], charset_));
    }
}

// A result such as "TREAT (ET)" goes in as "treat  et ": lower case, its brackets blanks.
void TAnagDi::insertWord()
{
    const int row = ui_->TheFinds->currentRow();
    if (row < 0 || row >= static_cast<int>(lines_.size()))
        return;
    std::string text = LowerCaseForCharset(lines_[row], charset_);
    if (const size_t open = text.find('('); open != std::string::npos) {
        text[open] = ' ';
        if (const size_t close = text.find(')'); close != std::string::npos)
            text[close] = ' ';
    }
    if (!InsertIntoClue || !InsertIntoClue(text))
        QApplication::clipboard()->setText(ShownListText(text, charset_));
}

void TAnagDi::showPopup(const QPoint &at)
{
    QMenu menu(this);
    QAction *save = menu.addAction(QStringLiteral("&Save to file..."), this, [this] {
        SaveLinesToTextFile(this, QStringLiteral("Save to text file"), lines_);
    });
    save->setObjectName(QStringLiteral("SaveWordMen"));
    save->setEnabled(!lines_.empty());
    QAction *options = menu.addAction(QStringLiteral("&Options..."), this, [this] {
        // The search runs again with the lists and limits just chosen.
        if (EditOptions && EditOptions(this))
            findAnags();
    });
    options->setObjectName(QStringLiteral("OptMen"));
    options->setEnabled(OptionsAvailable && OptionsAvailable());
    menu.exec(ui_->TheFinds->viewport()->mapToGlobal(at));
}

void TAnagDi::forget()
{
    clearLines();
    ui_->AnagWord->setEditText(QString());
    ui_->AnagTabs->setEnabled(false);
    if (!search_)
        finder_.reset();
}

void TAnagDi::showEvent(QShowEvent *event)
{
    if (const TAnagramSource source = GetSource ? GetSource() : TAnagramSource{}; source.List)
        applyListCharset(*source.List);
    QDialog::showEvent(event);
}

void TAnagDi::hideEvent(QHideEvent *event)
{
    if (search_)
        stopSearch(TAfterStop::Forget);
    forget();
    QDialog::hideEvent(event);
}
