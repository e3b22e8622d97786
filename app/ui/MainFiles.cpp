// Opening puzzle files: every road by which a file reaches the main window.
#include "app/NativeFile.h"
#include "app/ui/CWWin.h"
#include "app/ui/InfoDi.h"
#include "app/ui/Main.h"
#include "app/ui/OpenDialog.h"
#include "common/Exceptions.h"
#include "common/LangSet.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"
#include "common/Template.h"
#include "common/ui/CaptionedErrorBox.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

constexpr unsigned LockedGridHint = 4;

bool isImportedKind(const std::string &fileName)
{
    const TPuzzleFileKind kind = PuzzleFileKindOf(fileName);
    return kind != TPuzzleFileKind::Native && kind != TPuzzleFileKind::Unknown;
}

[[noreturn]] void refuse(const std::string &text)
{
    throw ECaptionedError(text, "Open Error");
}

} // namespace

double FileTimeOf(const std::string &fileName)
{
    struct stat status
    {
    };
    if (::stat(fileName.c_str(), &status) != 0)
        return 0;
    return static_cast<double>(status.st_mtim.tv_sec) + status.st_mtim.tv_nsec / 1e9;
}

TReadReport TMain::OpenPuzzleFile(const std::string &fileName, TCWWin *&window,
                                  const TOpenOptions &options)
{
    switch (PuzzleFileKindOf(fileName)) {
    case TPuzzleFileKind::Native:
        break;
    case TPuzzleFileKind::Imported:
        return importFile(fileName, options.TemplateName, options.Keys, window);
    case TPuzzleFileKind::OldVersion:
        // The layout of the first versions' files is not known here.
        refuse("Files of versions 1 to 3.11 (.CWD) cannot be opened.");
    default:
        refuse("File not a crossword file");
    }
    const std::string name = WithNativeExtension(fileName);
    TMemoryStream stream(ReadNativeFile(name));
    if (stream.Size() == 0) {
        TReadReport report;
        window = NewFromDefaultTemplate(&report);
        setOpenFileName(*window, name, options.Keys);
        return report;
    }
    TReadReport report = LoadNativePuzzle(stream, window, options);
    if (!window || options.AsTemplate || Batch)
        return report;
    setOpenFileName(*window, name, options.Keys);
    window->SaveTime = FileTimeOf(name);
    return report;
}

TReadReport TMain::LoadNativePuzzle(TStream &stream, TCWWin *&window, const TOpenOptions &options)
{
    TNativeFileStart start;
    try {
        start = ReadNativeFileStart(stream);
    } catch (const EQvError &error) {
        if (window && !window->HasGrid()) {
            delete window;
            window = nullptr;
        }
        throw ECaptionedError(error.what(), "Error");
    }
    // A window of its own takes the wanted size; the grid of a given window keeps its size and
    // reads the file as it is, its squares only when the sizes agree.
    const TNativeFileStart fileStart = start;
    bool sameSize = true;
    if (options.AsTemplate && NextGridHeight != 0) {
        sameSize = NextGridWidth == start.Width && NextGridHeight == start.Height;
        start.Width = NextGridWidth;
        start.Height = NextGridHeight;
    } else {
        NextGridWidth = start.Width;
        NextGridHeight = start.Height;
    }
    if (Importing)
        sameSize = false;
    TNativeLoadRequest request;
    request.ReadSquares = sameSize;
    request.KeepSettings = options.NoShow;
    request.BlankAnswers = options.Keys.Ctrl;
    request.AsTemplate = options.AsTemplate;
    const bool madeWindow = window == nullptr;
    TReadReport report;
    try {
        if (madeWindow) {
            window = CreatePuzzleWindow();
            TNativeRead read = ReadNativeGrid(stream, start, request, *this, window->Host(), this);
            window->AdoptGrid(std::move(read.Grid));
            report = std::move(read.Report);
        } else {
            report = ReadNativeGridInto(window->Grid(), stream, fileStart, request);
        }
        if (!options.NoShow && !Batch && !QuietCreation)
            SizeMainFormToGrid(*window);
    } catch (const std::exception &error) {
        // A window made for the file goes; a puzzle the file was read into is left as it was.
        if (madeWindow && window)
            window->close();
        if (madeWindow)
            window = nullptr;
        // The reason stays nested: an error message the file carries is shown first.
        std::throw_with_nested(ECaptionedError(error.what(), "Error"));
    }
    if (!options.NoShow && !Batch && !QuietCreation && isVisible())
        ShowPuzzleWindow(window);
    if (window->Grid().Locked)
        report.Add({"This grid is locked so you can't edit it.\r\rTo enable editing select Lock "
                    "Grid from the Grid menu.",
                    "Open Puzzle", MB_OK, LockedGridHint});
    return report;
}

void TMain::ShowReadNotices(const TReadReport &report)
{
    for (const TReadNotice &notice : report.Notices) {
        if (notice.HintBit != 0)
            ShowHintOnce(notice.Caption, notice.Text, notice.Style, notice.HintBit);
        else
            RunMessageBox(this, notice.Text, notice.Caption, notice.Style);
    }
}

void TMain::setOpenFileName(TCWWin &window, const std::string &fileName, TOpenKeys keys)
{
    TGrid &grid = window.Grid();
    grid.FileName = fileName;
    if (keys.Ctrl) {
        // A copy to be saved under a new name: saving asks for one.
        const std::string name = "Untitled" + std::to_string(UntitledCounter);
        grid.FileName = name;
        window.SetCaption(name);
    } else {
        window.SetCaption(fs::path(fileName).stem().string());
    }
    if (keys.Shift)
        window.ShowPuzzleView();
}

TCWWin *TMain::NewFromDefaultTemplate(TReadReport *notices)
{
    const auto found = templates_.find(LangSet().DefaultName);
    if (found == templates_.end())
        throw EAbort();
    NextGridHeight = 0;
    TCWWin *window = nullptr;
    const TReadReport report =
        OpenPuzzleFile(found->second->FileName, window, {.AsTemplate = true});
    if (notices)
        notices->Append(report);
    if (window)
        window->Grid().TemplateName = found->first;
    return window;
}

TCWWin *TMain::NewPuzzleFromTemplate(const std::string &templateName, int width, int height,
                                     TReadReport *notices)
{
    const auto found = templates_.find(templateName);
    const std::string file = found != templates_.end() ? found->second->FileName : templateName;
    NextGridWidth = width;
    NextGridHeight = height;
    TCWWin *window = nullptr;
    const TReadReport report = OpenPuzzleFile(file, window, {.AsTemplate = true});
    if (notices)
        notices->Append(report);
    if (!window)
        return nullptr;
    ++UntitledCounter;
    const std::string name = "Untitled" + std::to_string(UntitledCounter);
    window->SetCaption(name);
    window->Grid().FileName = name;
    window->Grid().TemplateName = found != templates_.end() ? found->first : "";
    if (window->Grid().IsWordSearch())
        window->Grid().ShowAllLetters();
    return window;
}

TCWWin *TMain::OpenWithTemplate(const std::string &fileName, const std::string &templateName,
                                TOpenKeys keys, TReadReport *notices)
{
    TCWWin *window = nullptr;
    TReadReport report;
    const auto found = templates_.find(templateName);
    if (found != templates_.end() && !isImportedKind(fileName)) {
        report = ApplyTemplateToFile(fileName, found->second->FileName, window, keys);
        if (window)
            window->Grid().TemplateName = found->first;
    } else {
        report = OpenPuzzleFile(fileName, window, {.TemplateName = templateName, .Keys = keys});
    }
    RemoveRecentFile(fileName);
    if (notices)
        notices->Append(report);
    return window;
}

TReadReport TMain::ApplyTemplateToFile(const std::string &fileName, const std::string &templateFile,
                                       TCWWin *&window, TOpenKeys keys)
{
    const bool madeWindow = window == nullptr;
    TReadReport report = OpenPuzzleFile(fileName, window, {.NoShow = true, .Keys = keys});
    if (!window)
        return report;
    // The height stays the file's: a template of another size then brings no layout.
    NextGridWidth = 0;
    TGrid &grid = window->Grid();
    const TNumberingScheme numbering = grid.Numbering.Scheme;
    const TPuzzleKind kind = grid.Kind;
    try {
        TMemoryStream stream(ReadNativeFile(templateFile));
        TCWWin *same = window;
        report.Append(LoadNativePuzzle(stream, same, {.AsTemplate = true}));
    } catch (...) {
        // The window opened, unseen, for the file must not outlive the command.
        if (madeWindow) {
            window->close();
            window = nullptr;
        }
        throw;
    }
    grid.Numbering.Scheme = numbering;
    grid.Kind = kind;
    return report;
}

void TMain::Open1Click()
{
    std::vector<std::string> names;
    for (const auto &entry : templates_)
        names.push_back(entry.first);
    const TOpenChoice choice = ChooseFilesToOpen(names);
    if (choice.Files.empty())
        return;
    const TOpenKeys keys = CurrentOpenKeys();
    QPointer<TCWWin> opened;
    for (const std::string &file : choice.Files) {
        try {
            TReadReport notices;
            opened = OpenWithTemplate(file, choice.TemplateName, keys, &notices);
            ShowReadNotices(notices);
        } catch (const EAbort &) {
            break;
        } catch (const ECaptionedError &error) {
            ShowCaptionedError(this, error);
            break;
        } catch (const std::exception &error) {
            RunMessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
            break;
        }
    }
    if (Settings.InfoOnOpen && choice.Files.size() == 1 && opened)
        ShowPuzzleInfo(*opened);
    UpdateWindowCaptions();
}

void TMain::ReopenFile(size_t index)
{
    if (index >= recent_.Names().size())
        return;
    const std::string name = recent_.Names()[index];
    openOneFile(name, CurrentOpenKeys());
    if (!Settings.InfoOnOpen)
        return;
    TCWWin *window = ActivePuzzleWindow();
    if (window && window->Grid().FileName == name)
        ShowPuzzleInfo(*window);
}

void TMain::openOneFile(const std::string &fileName, TOpenKeys keys)
{
    try {
        TCWWin *window = nullptr;
        ShowReadNotices(OpenPuzzleFile(fileName, window, {.Keys = keys}));
    } catch (const EAbort &) {
    } catch (const ECaptionedError &error) {
        ShowCaptionedError(this, error);
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
    }
    RemoveRecentFile(fileName);
    UpdateWindowCaptions();
}

bool TMain::OpenDdeFile(const std::string &fileName, const std::string &templateName)
{
    try {
        TReadReport notices;
        OpenWithTemplate(fileName, templateName, {}, &notices);
        showReadNoticesLater(notices);
        return true;
    } catch (const EAbort &) {
        // The user ended the opening on the way: there is nothing to tell.
        return false;
    } catch (const std::exception &) {
        tellCouldNotOpenLater(fileName, std::current_exception());
        return false;
    }
}

// The sender, a second start above all, waits for the answer: the boxes of an opening come once
// it has been answered, so that nothing waits on a box the user may be slow to close.
void TMain::tellCouldNotOpenLater(const std::string &fileName, std::exception_ptr failure)
{
    QTimer::singleShot(0, this, [this, fileName, failure] {
        try {
            std::rethrow_exception(failure);
        } catch (const ECaptionedError &error) {
            // The reader's own words; a second box would say less.
            ShowCaptionedError(this, error);
        } catch (const std::exception &) {
            ShowCouldNotOpen(fileName);
        }
    });
}

void TMain::showReadNoticesLater(const TReadReport &notices)
{
    if (!notices.Notices.empty())
        QTimer::singleShot(0, this, [this, notices] { ShowReadNotices(notices); });
}

std::unique_ptr<TCWWin> TMain::ReadUnseen(const std::string &fileName)
{
    TCWWin *window = nullptr;
    // A batch shows nothing of what the files tell the user.
    OpenPuzzleFile(fileName, window, {.NoShow = true});
    std::unique_ptr<TCWWin> read(window);
    QApplication::processEvents();
    return read;
}

TOpenKeys TMain::CurrentOpenKeys()
{
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    return {(modifiers & Qt::ControlModifier) != 0, (modifiers & Qt::ShiftModifier) != 0};
}

void TMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMain::dropEvent(QDropEvent *event)
{
    std::vector<std::string> files;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    if (!files.empty())
        event->acceptProposedAction();
    WMDropFiles(files);
}

void TMain::WMDropFiles(const std::vector<std::string> &files)
{
    if (IsBusy() || files.empty())
        return;
    openOneFile(files.front(), CurrentOpenKeys());
}

// A maximised puzzle window puts its buttons into the menu bar, which the sizes fitted to the grid
// before could not count: the window widens until every menu and tool button shows, as far as
// the screen allows.
void TMain::widenForWholeBars()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const int needed = std::max(menuBar()->isVisibleTo(this) ? menuBar()->sizeHint().width() : 0,
                                toolBar_->isVisibleTo(this) ? toolBar_->sizeHint().width() : 0);
    if (width() >= needed)
        return;
    const QRect available = screen->availableGeometry();
    const int frameWidth = frameGeometry().width() - width();
    // A size of the program's own, not the user's.
    fittedSize_ = QSize(std::min(needed, available.width() - frameWidth), height());
    resize(fittedSize_);
    const QRect frame = frameGeometry();
    if (frame.right() > available.right())
        move(std::max(available.left(), available.right() - frame.width()), y());
}

// The classic sizes: a smallest width from the menu font (or what the menu bar and the tool bar
// need, when that is more), the grid with its offset on both sides and a margin of 5, of which
// the frames of the client area and of the puzzle window took 4 pixels; here those frames take
// what they take.
void TMain::SizeMainFormToGrid(TCWWin &window)
{
    const QSize grid = window.GridPixelSize();
    const int offset = window.GridOffset();
    const std::vector<TCWWin *> windows = PuzzleWindows();
    bool alone = windows.size() <= 1;
    for (TCWWin *other : windows)
        if (other != &window && other->Caption() == "Untitled" && !other->Grid().Modified())
            alone = true;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInch()) : 96;
    int menuPoints = QApplication::font("QMenuBar").pointSize();
    if (menuPoints <= 0)
        menuPoints = 9;
    int smallest = menuPoints * (LangSet().SmallestWindowWidth * dpi / 120) / 10;
    if (menuPoints == 8)
        smallest += 6;
    // Never so narrow that the menus or the tool bar lose items.
    smallest = std::max({smallest, menuBar()->sizeHint().width(),
                         toolBar_->isVisibleTo(this) ? toolBar_->sizeHint().width() : 0});
    const int frames = 2 * mdi_->frameWidth() + window.FrameWidths();
    const int menu = menuBar()->isVisibleTo(this) ? menuBar()->sizeHint().height() : 0;
    QSize client(width(), height() - menu);
    const int neededWidth = grid.width() + 2 * offset;
    if (smallest < neededWidth + 1) {
        if (alone || client.width() < neededWidth + 1 + frames)
            client.setWidth(neededWidth + 1 + frames);
    } else if (alone) {
        client.setWidth(smallest);
    }
    const int neededHeight =
        grid.height() + toolBarHeight() + statusBarHeight() + 2 * offset + 1 + frames;
    if (alone || client.height() < neededHeight)
        client.setHeight(neededHeight);
    // A lone grid takes the window to its own size, but never below the size the user chose.
    if (alone && userSize_.isValid())
        client = client.expandedTo(QSize(userSize_.width(), userSize_.height() - menu));
    const int frameWidth = frameGeometry().width() - width();
    const int frameHeight = frameGeometry().height() - height();
    fittedSize_ = QSize(client.width(), client.height() + menu)
                      .boundedTo(available.size() - QSize(frameWidth, frameHeight));
    resize(fittedSize_);
    const QRect frame = frameGeometry();
    if (frame.right() > available.right())
        move(std::max(available.left(), available.right() - frame.width()), y());
    if (frame.bottom() > available.bottom())
        move(x(), std::max(available.top(), available.bottom() - frame.height()));
    window.FitToGrid();
}
