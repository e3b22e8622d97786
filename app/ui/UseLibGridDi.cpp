/*
 * Shows the grid libraries of a folder and the patterns of the selected one, and lays a pattern on
 * the grid as soon as it is selected. Selecting a library reads its file for the grid's width and
 * height into library_, which the pattern list, renaming and deleting then work on. The pattern
 * list is rebuilt with its signals blocked, so code that changes it must itself bring the grid,
 * the OK button and the popup menu up to date.
 */
#include "app/ui/UseLibGridDi.h"

#include "app/GridLibraryNames.h"
#include "clues/ui/AnsiText.h"
#include "common/Exceptions.h"
#include "common/LangSet.h"
#include "model/Grid.h"
#include "model/GridLibrary.h"
#include "platform/MessageBox.h"
#include "ui_UseLibGridDi.h"

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>

namespace {

const std::string Caption = "Grid Library";

// The libraries the program itself names: the barred one and those config.ini sets.
bool protectedLibrary(const std::string &name)
{
    return name == "Barred" || name == LangSet().StandardName ||
           (!LangSet().AmericanName.empty() && name == LangSet().AmericanName);
}

} // namespace

TUseLibGridDi::TUseLibGridDi(QWidget *parent, std::string folder, TGrid &grid)
    : QDialog(parent), ui_(std::make_unique<Ui::UseLibGridDi>()), folder_(std::move(folder)),
      grid_(grid)
{
    ui_->setupUi(this);
    popup_ = new QMenu(this);
    popup_->setObjectName("PopupMen");
    popup_->addAction(ui_->Rename1);
    popup_->addAction(ui_->Delete1);
    // A cancelled question gives nullopt and a confirmed blank one an empty string; Rename1Click
    // leaves the name alone for both.
    AskNewName = [this]() -> std::optional<std::string> {
        bool ok = false;
        const QString typed =
            QInputDialog::getText(this, QStringLiteral("Grid Pattern"),
                                  QStringLiteral("New Name: "), QLineEdit::Normal, {}, &ok);
        return ok ? std::optional(AnsiOfQString(typed)) : std::nullopt;
    };
    ConfirmDeleteLibrary = [this](const std::string &library) {
        return RunMessageBox(this,
                             "Are you sure you want to move the grid library \"" + library +
                                 "\" to the wastebasket?",
                             Caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    for (const std::string &library : ListGridLibraries(folder_))
        ui_->GridLibList->addItem(QStringOfAnsi(library));
    ui_->GridLibList->installEventFilter(this);
    ui_->PatNames->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->PatNames, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // showPopup puts the actions on the list only while a pattern is selected, so an empty
        // action list means there is nothing to rename or delete. The position comes in viewport
        // coordinates.
        if (!ui_->PatNames->actions().isEmpty())
            popup_->exec(ui_->PatNames->viewport()->mapToGlobal(at));
    });
    connect(ui_->PatNames, &QListWidget::itemDoubleClicked, this, [this] {
        if (selectedPattern() >= 0)
            accept();
    });
    connect(ui_->Rename1, &QAction::triggered, this, &TUseLibGridDi::Rename1Click);
    connect(ui_->Delete1, &QAction::triggered, this, &TUseLibGridDi::DeleteGrid);
    // The first row is selected before the signal is connected, so its library is read once, by
    // the PatStyleClick call at the end. That call also sets the starting state when the folder
    // has no libraries.
    if (ui_->GridLibList->count() > 0)
        ui_->GridLibList->setCurrentRow(0);
    connect(ui_->GridLibList, &QListWidget::itemSelectionChanged, this,
            &TUseLibGridDi::PatStyleClick);
    connect(ui_->PatNames, &QListWidget::itemSelectionChanged, this, &TUseLibGridDi::PatNamesClick);
    PatStyleClick();
}

TUseLibGridDi::~TUseLibGridDi() = default;

// A library that cannot be read says so in the pattern list, where its patterns would be.
void TUseLibGridDi::PatStyleClick()
{
    // The old library is dropped first and the new one is stored only after LoadFromFile returns,
    // so a failed read leaves library_ null.
    library_.reset();
    const QList<QListWidgetItem *> selected = ui_->GridLibList->selectedItems();
    std::string problem;
    if (!selected.isEmpty()) {
        try {
            auto library = std::make_unique<TGridLibrary>(
                GridLibraryFileName(folder_, AnsiOfQString(selected.front()->text())));
            library->LoadFromFile(grid_.Width(), grid_.Height());
            library_ = std::move(library);
        } catch (const std::exception &error) {
            problem = error.what();
        }
    }
    listPatterns(-1);
    if (!problem.empty()) {
        // With library_ null, listPatterns has just left the list empty and disabled, so the
        // message shows but cannot be picked.
        const QSignalBlocker quiet(ui_->PatNames);
        ui_->PatNames->clear();
        ui_->PatNames->addItem(QString::fromStdString(problem));
    }
    // Only scrolls and selects nothing: of 9 patterns, row 4 is brought to the centre.
    if (library_ && library_->Count() > 0)
        ui_->PatNames->scrollToItem(ui_->PatNames->item(library_->Count() / 2),
                                    QAbstractItemView::PositionAtCenter);
    ui_->OKBtn->setEnabled(false);
    showPopup(false);
}

void TUseLibGridDi::PatNamesClick()
{
    // With no selection the index is -1, which still goes to ApplyPattern while a library is open.
    const int pattern = selectedPattern();
    runGuarded([&] {
        if (library_)
            library_->ApplyPattern(grid_, pattern);
    });
    ui_->OKBtn->setEnabled(pattern >= 0);
    showPopup(pattern >= 0);
}

void TUseLibGridDi::Rename1Click()
{
    const int pattern = selectedPattern();
    if (pattern < 0)
        return;
    const std::optional<std::string> typed = AskNewName();
    if (!typed || typed->empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The result of RenameInFile is the row selected after the rebuild. If it throws, listPatterns
    // does not run and the old list stays.
    runGuarded([&] { listPatterns(library_->RenameInFile(pattern, *typed)); });
}

void TUseLibGridDi::DeleteGrid()
{
    const int pattern = selectedPattern();
    if (pattern < 0)
        return;
    // runGuarded swallows the exception, so this flag is how a failed deletion is noticed; list
    // and grid then stay as they are.
    bool deleted = false;
    runGuarded([&] {
        library_->DeleteFromFile(pattern);
        deleted = true;
    });
    if (!deleted)
        return;
    // The row is kept for the pattern that follows: when the count falls from 5 to 4, deleting row
    // 2 selects row 2 again, while deleting row 4 selects none.
    listPatterns(pattern < library_->Count() ? pattern : -1);
    // listPatterns sends no selection signal, so the grid and buttons are updated by a direct
    // call.
    PatNamesClick();
}

void TUseLibGridDi::GridLibListKeyDown()
{
    const QList<QListWidgetItem *> selected = ui_->GridLibList->selectedItems();
    if (selected.isEmpty())
        return;
    const std::string name = AnsiOfQString(selected.front()->text());
    if (protectedLibrary(name) || !ConfirmDeleteLibrary(name))
        return;
    std::string file;
    // If the name lookup throws, file stays empty and the next check ends the deletion.
    runGuarded([&] { file = GridLibraryFileName(folder_, name); });
    if (file.empty() || !QFile::moveToTrash(QString::fromStdString(file)))
        return;
    // Deleting the item takes it out of the list widget; PatStyleClick then reads whichever
    // library is selected now, or empties the pattern list.
    delete selected.front();
    PatStyleClick();
}

bool TUseLibGridDi::eventFilter(QObject *watched, QEvent *event)
{
    // The Delete key is used up here even when the library is protected or the user declines.
    if (watched == ui_->GridLibList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        GridLibListKeyDown();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

int TUseLibGridDi::selectedPattern() const
{
    // Rows equal pattern indexes because listPatterns adds the names in index order. A result of 0
    // or more also tells callers that library_ is not null.
    const QList<QListWidgetItem *> selected = ui_->PatNames->selectedItems();
    return library_ && !selected.isEmpty() ? ui_->PatNames->row(selected.front()) : -1;
}

// The list is enabled only while it holds patterns; the middle one is scrolled to by callers.
void TUseLibGridDi::listPatterns(int selected)
{
    // Without the block, clearing the list or setting its row could run PatNamesClick in the
    // middle of the rebuild.
    const QSignalBlocker quiet(ui_->PatNames);
    ui_->PatNames->clear();
    const int count = library_ ? library_->Count() : 0;
    for (int i = 0; i < count; ++i)
        ui_->PatNames->addItem(QStringOfAnsi(library_->Name(i)));
    if (library_ && count == 0)
        ui_->PatNames->addItem(QStringLiteral("No patterns available for this grid size."));
    ui_->PatNames->setEnabled(count > 0);
    if (selected >= 0 && selected < count)
        ui_->PatNames->setCurrentRow(selected);
}

void TUseLibGridDi::showPopup(bool on)
{
    // Repeating a call does no harm, since Qt keeps an action only once in a widget's list.
    for (QAction *action : {ui_->Rename1, ui_->Delete1}) {
        if (on)
            ui_->PatNames->addAction(action);
        else
            ui_->PatNames->removeAction(action);
    }
}

// An EAbort ends the step silently, other standard exceptions with a message box. Either way the
// caller carries on after the call, so it must check for itself whether the step was completed.
void TUseLibGridDi::runGuarded(const std::function<void()> &step)
{
    try {
        step();
    } catch (const EAbort &) {
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), Caption, MB_OK | MB_ICONERROR);
    }
}
