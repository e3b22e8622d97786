#include "app/ui/CWWin.h"

#include "app/ui/Main.h"
#include "model/Grid.h"
#include "model/ui/GridWidget.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The margin between the window's edge and a grid whose sides are not numbered.
constexpr int PlainGridOffset = 15;
// The smallest side a window is given when the main window's client area is smaller.
constexpr int MinimumWindowSide = 30;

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

TCWWin::TCWWin(TMain &main) : QMdiSubWindow(nullptr), main_(main)
{
    setAttribute(Qt::WA_DeleteOnClose);
    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Base);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setWidgetResizable(false);
    sheet_ = new QWidget;
    sheet_->setObjectName("GridSheet");
    sheet_->setAutoFillBackground(true);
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
    connect(gridView_, &TGridWidget::modifiedChanged, this,
            [this] { main_.UpdateWindowCaptions(); });
    SetWindowZoom(grid_->Zoom);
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
    grid_->Zoom = zoom;
    const int square = screenPixelsPerInch() * grid_->PuzzleSquareSize * zoom / 254000;
    gridOffset_ = grid_->NumberSides ? square : PlainGridOffset;
    grid_->ApplySquareSize(square);
    placeGrid();
    main_.UpdateZoomButtons(zoom, grid_->SquareSize);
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
}

void TCWWin::ShowPuzzleView()
{
    grid_->PuzzleView = true;
    grid_->SolutionView = false;
    InvalidateGrid();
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
    if (grid_->Modified) {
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
        SetWindowZoom(grid_->Zoom);
}

void TCWWin::UndoHistoryChanged()
{
    main_.UpdateUndoButton();
}

void TCWWin::GridSizeChanged()
{
    if (grid_)
        SetWindowZoom(grid_->Zoom);
}
