#include "app/ui/CWWin.h"

#include "app/ui/Main.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>

namespace {

// The margin between the window's edge and a grid whose sides are not numbered.
constexpr int PlainGridOffset = 15;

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
    gridView_ = new QWidget;
    gridView_->setObjectName("Grid");
    gridView_->setAutoFillBackground(true);
    scroll_->setWidget(gridView_);
    setWidget(scroll_);
}

void TCWWin::AdoptGrid(std::unique_ptr<TGrid> grid)
{
    grid_ = std::move(grid);
    SetWindowZoom(grid_->Zoom);
    if (!main_.Batch) {
        gridView_->setFocus();
        main_.ShowEditingTools(true);
    }
}

TCWWin::~TCWWin()
{
    // The grid goes first: it hands its clue database back through the main window.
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
    gridView_->update();
    main_.UpdateZoomButtons(zoom, grid_->SquareSize);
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
    gridView_->setFixedSize(size.Width, size.Height);
}

void TCWWin::InvalidateRect(const TRect &rect)
{
    gridView_->update(rect.Left, rect.Top, rect.Width(), rect.Height());
}

void TCWWin::InvalidateGrid()
{
    gridView_->update();
}

// A grid that is still being read asks for its zoom before the window has taken it over; the
// window applies it when it does.
void TCWWin::ApplyZoom()
{
    if (grid_)
        SetWindowZoom(grid_->Zoom);
}

void TCWWin::GridSizeChanged()
{
    if (grid_)
        SetWindowZoom(grid_->Zoom);
}
