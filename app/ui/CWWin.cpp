#include "app/ui/CWWin.h"

#include "app/ui/GridSheet.h"
#include "app/ui/Main.h"
#include "app/ui/PasteDi.h"
#include "app/ui/PuzzleFillHost.h"
#include "app/ui/PuzzleSudokuHost.h"
#include "common/ReadReport.h"
#include "common/ValueRollback.h"
#include "fill/FillThread.h"
#include "fill/ui/WordsUsedDi.h"
#include "model/Grid.h"
#include "model/ui/GridWidget.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMdiArea>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// The margin between the window's edge and a grid whose sides are not numbered.
constexpr int PlainGridOffset = 15;
// The smallest side a window is given when the main window's client area is smaller.
constexpr int MinimumWindowSide = 30;
constexpr unsigned DeferredFillMessage = 0x64A;
constexpr unsigned FillStartHintMessage = 0x64E;
constexpr unsigned FillStartHintBit = 16;

int screenPixelsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(screen->logicalDotsPerInch()) : 96;
}

} // namespace

TCWWin::TCWWin(TMain &main, int width, int height) : TCWWin(main)
{
    AdoptGrid(std::make_unique<TGrid>(width, height, main, Host()));
}

TCWWin::TCWWin(TMain &main)
    : QMdiSubWindow(nullptr), main_(main), fillHost_(std::make_unique<TPuzzleFillHost>(*this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(TMain::ProgramIcon());
    fillTimer_ = new QTimer(this);
    fillTimer_->setObjectName("FillClock");
    fillTimer_->setInterval(1000);
    connect(this, &TCWWin::deferredFill, this, [this](int wParam, int lParam) {
        if (wParam == 0)
            ShowFillDialog(lParam == 1);
        else if (lastBuilder_ == 1)
            WordSearchMenClick(false);
        else
            VocabMenClick(false);
    });
    connect(fillTimer_, &QTimer::timeout, this, [this] {
        ++fillSeconds_;
        if (main_.ActivePuzzleWindow() == this)
            ShowFillTime();
    });
    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Base);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setWidgetResizable(false);
    sheet_ = new TGridSheet;
    scroll_->setWidget(sheet_);
    setWidget(scroll_);
}

void TCWWin::AdoptGrid(std::unique_ptr<TGrid> grid)
{
    // The old control shows the old grid: it goes before that grid does.
    delete gridView_;
    gridView_ = nullptr;
    grid_ = std::move(grid);
    gridView_ = new TGridWidget(*grid_, sheet_);
    SetGridWidget(gridView_);
    sheet_->SetGrid(grid_.get(), gridView_);
    connect(gridView_, &TGridWidget::modifiedChanged, this,
            [this] { main_.UpdateWindowCaptions(); });
    SetWindowZoom(grid_->Layout.Zoom);
    gridView_->show();
    if (!main_.Batch) {
        setFocusProxy(gridView_);
        gridView_->setFocus();
        grid_->UpdateStatusBar();
        main_.ShowEditingTools(true);
    }
}

TCWWin::~TCWWin()
{
    // A filler thread ends before the grid it reads goes.
    filler_.reset();
    endedFiller_.reset();
    // The control and then the grid go first: the grid hands its clue database back through
    // the main window.
    delete gridView_;
    gridView_ = nullptr;
    grid_.reset();
}

std::string TCWWin::Caption() const
{
    return windowTitle().toStdString();
}

void TCWWin::SetCaption(const std::string &caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

void TCWWin::SetWindowZoom(int zoom)
{
    grid_->Layout.Zoom = zoom;
    const int square = screenPixelsPerInch() * grid_->Layout.PuzzleSquareSize * zoom / 254000;
    gridOffset_ = grid_->Numbering.NumberSides ? square : PlainGridOffset;
    grid_->ApplySquareSize(square);
    placeGrid();
    main_.UpdateZoomButtons(zoom, grid_->Layout.SquareSize);
}

void TCWWin::placeGrid()
{
    if (!gridView_)
        return;
    gridView_->FitToGrid();
    gridView_->move(gridOffset_, gridOffset_);
    sheet_->setFixedSize(gridView_->width() + 2 * gridOffset_,
                         gridView_->height() + 2 * gridOffset_);
    gridView_->update();
    sheet_->update();
}

void TCWWin::ShowPuzzleView()
{
    grid_->SetView(gvPuzzle);
}

void TCWWin::ScrollToOrigin()
{
    scroll_->horizontalScrollBar()->setValue(0);
    scroll_->verticalScrollBar()->setValue(0);
}

void TCWWin::Activated()
{
    if (Busy || !grid_)
        return;
    if (filler_) {
        main_.SetStatusText(filler_->GetStatusText());
        ShowFillTime();
        return;
    }
    grid_->UpdateStatusBar();
    main_.SetStatusText({});
}

int TCWWin::FrameWidths() const
{
    const QMargins margins = contentsMargins();
    return 2 * scroll_->frameWidth() +
           std::max(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TCWWin::GridPixelSize() const
{
    const TSize size = grid_->ControlSize();
    return {size.Width, size.Height};
}

bool TCWWin::CloseQuery()
{
    if (!grid_)
        return true;
    if (filler_ || FillStateValue != 0) {
        if (RunMessageBox(this,
                          "You are in the middle of filling a grid.\r\nCancel the fill and lose "
                          "all changes?",
                          "Close Crossword", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        CloseFiller();
    } else if (grid_->Modified()) {
        const int answer = RunMessageBox(this, "Do you wish to save " + Caption() + "?",
                                         "Puzzle has changed", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return false;
        // A save that failed, or a Save As the user cancelled, keeps the window and its work.
        if (answer == IDYES && !main_.SaveWindow(*this, false))
            return false;
    }
    if (grid_->FileName.find("Untitled") == std::string::npos)
        main_.AddRecentFile(grid_->FileName);
    return true;
}

void TCWWin::closeEvent(QCloseEvent *event)
{
    // A filler call that runs a message box is still on the stack: the window goes once it
    // has returned.
    if (fillCallDepth_ > 0) {
        closeAfterFillCall_ = true;
        event->ignore();
        return;
    }
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted())
        main_.WindowClosed(this);
}

TGridColours TCWWin::Colours() const
{
    const TSettings &settings = main_.Settings;
    TGridColours colours;
    colours.Cursor = settings.CursorColour;
    colours.SelectedBackground = settings.SelectedBackground;
    colours.SelectedForeground = settings.SelectedForeground;
    colours.SelectedKeyWord = settings.SelectedKeyword;
    colours.GivenLetter = settings.PuzzleVisibleColour;
    return colours;
}

bool TCWWin::CursorKeysChangeDirection() const
{
    return main_.Settings.RightDownToggle;
}

void TCWWin::ControlSizeChanged(TSize size)
{
    TGridControlHost::ControlSizeChanged(size);
    placeGrid();
    FitToGrid();
}

// A window that is not maximised takes the size of its grid with the margin round it, as far as
// the main window's client area allows; a client area not yet shown has no size to go by.
void TCWWin::FitToGrid()
{
    const QMdiArea *area = mdiArea();
    if (!area || isMaximized() || !gridView_)
        return;
    const QMargins margins = contentsMargins();
    const QSize frames(margins.left() + margins.right() + 2 * scroll_->frameWidth(),
                       margins.top() + margins.bottom() + 2 * scroll_->frameWidth());
    QSize size = sheet_->size() + frames;
    if (area->isVisible())
        size = size.boundedTo(area->maximumViewportSize())
                   .expandedTo(QSize(MinimumWindowSide, MinimumWindowSide));
    resize(size);
}

void TCWWin::ShowCursorPosition(const std::string &text)
{
    if (!main_.Batch)
        main_.SetCursorPositionText(text);
}

void TCWWin::ScrollPage(bool down)
{
    QScrollBar *bar = scroll_->verticalScrollBar();
    bar->setValue(bar->value() + (down ? bar->pageStep() : -bar->pageStep()));
}

TPictureDialogEnd TCWWin::EditPicturePlacement(TPicturePlacement &placement)
{
    return AskPicturePlacement(*this, placement, grid_->Width(), grid_->Height());
}

void TCWWin::Tell(const TReadNotice &notice)
{
    RunMessageBox(this, notice.Text, notice.Caption, notice.Style);
}

void TCWWin::ActivateMainWindow()
{
    main_.activateWindow();
    if (gridView_)
        gridView_->setFocus();
}

// A grid that is still being read asks for its zoom before the window has taken it over; the
// window applies it when it does.
void TCWWin::ApplyZoom()
{
    if (grid_)
        SetWindowZoom(grid_->Layout.Zoom);
}

void TCWWin::UndoHistoryChanged()
{
    main_.UpdateUndoButton();
}

void TCWWin::ViewChanged()
{
    if (main_.ActivePuzzleWindow() == this)
        main_.UpdateToolButtons();
}

void TCWWin::GridSizeChanged()
{
    if (grid_)
        SetWindowZoom(grid_->Layout.Zoom);
}

// --- The window's filler thread -------------------------------------------------------------

TFillHost &TCWWin::FillHost()
{
    return *fillHost_;
}

void TCWWin::StartFiller(std::unique_ptr<TFillThread> filler)
{
    filler_ = std::move(filler);
    filler_->Start();
}

void TCWWin::RunFillCall(const std::function<void()> &call)
{
    {
        const TValueRollback<int> depth(fillCallDepth_, fillCallDepth_ + 1);
        try {
            call();
        } catch (const std::exception &error) {
            RunMessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
        }
    }
    if (fillCallDepth_ > 0)
        return;
    releaseEndedFiller();
    if (closeAfterFillCall_) {
        closeAfterFillCall_ = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void TCWWin::releaseEndedFiller()
{
    // Its end step has returned, so the thread only has to return: joining it is quick.
    endedFiller_.reset();
}

void TCWWin::CloseFiller()
{
    if (filler_) {
        filler_->Close();
        filler_.reset();
    }
    clearFillDisplay();
}

void TCWWin::clearFillDisplay()
{
    fillTimer_->stop();
    FillStateValue = 0;
    reopenFillDialog_ = false;
    retrySizeAfterFill_ = false;
    if (!grid_)
        return;
    grid_->ClearPreviewLetters(true);
    grid_->ClearMarks();
    grid_->ClearSelection();
    EnableMenusForFill(true);
    if (main_.ActivePuzzleWindow() == this) {
        main_.SetFillPanelState(0);
        main_.SetStatusText({});
        grid_->UpdateStatusBar();
    }
}

void TCWWin::FillFinished()
{
    endedFiller_ = std::move(filler_);
    fillTimer_->stop();
    wordsUsed_.reset();
    if (main_.ActivePuzzleWindow() == this)
        grid_->UpdateStatusBar();
    EnableMenusForFill(true);
    grid_->ClearMarks();
    grid_->CheckGridStyle();
    if (reopenFillDialog_) {
        reopenFillDialog_ = false;
        FillWindowMessage(DeferredFillMessage, 0, 0);
    }
    if (fillCallDepth_ == 0)
        QMetaObject::invokeMethod(this, &TCWWin::releaseEndedFiller, Qt::QueuedConnection);
    if (retrySizeAfterFill_) {
        retrySizeAfterFill_ = false;
        main_.PostRetryVocabSize();
    }
}

void TCWWin::FillWindowMessage(unsigned message, int wParam, int lParam)
{
    if (message == FillStartHintMessage) {
        main_.ShowHintOnce("Fill Grid",
                           "The program will now fill the words into the grid.\r\rUse the buttons "
                           "on the toolbar to stop the fill, or to accept it once it has finished.",
                           MB_OK, FillStartHintBit);
        // The clock counts the search, which waits for the hint: the time spent reading it
        // and setting the fill up is no part of the fill's time, and the clock shows nothing
        // until now.
        restartFillClock();
        return;
    }
    if (message != DeferredFillMessage)
        return;
    // The dialog reopens only after the old thread has ended and been joined.
    if (filler_ || endedFiller_) {
        QTimer::singleShot(10, this, [this, message, wParam, lParam] {
            FillWindowMessage(message, wParam, lParam);
        });
        return;
    }
    emit deferredFill(wParam, lParam);
}

void TCWWin::EnableMenusForFill(bool enabled)
{
    if (!grid_)
        return;
    grid_->ShowingFill = !enabled;
    const Qt::CursorShape shape = enabled ? Qt::ArrowCursor : Qt::WaitCursor;
    setCursor(shape);
    if (gridView_)
        gridView_->setCursor(shape);
    main_.UpdateUndoButton();
}

void TCWWin::SetFillTimer(bool on)
{
    if (on)
        fillTimer_->start();
    else
        fillTimer_->stop();
}

void TCWWin::restartFillClock()
{
    fillClockStarted_ = true;
    fillSeconds_ = 0;
    fillTimer_->start();
    if (main_.ActivePuzzleWindow() == this)
        ShowFillTime();
}

void TCWWin::ShowFillTime()
{
    if (!filler_)
        return;
    if (!fillClockStarted_) {
        main_.SetCursorPositionText({});
        return;
    }
    const int minutes = fillSeconds_ / 60;
    const int seconds = fillSeconds_ % 60;
    main_.SetCursorPositionText(std::to_string(minutes) + " : " + (seconds < 10 ? "0" : "") +
                                std::to_string(seconds));
}
