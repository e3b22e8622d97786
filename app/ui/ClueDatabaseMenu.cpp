/*
 * Gives a control a context menu whose items add, edit or delete records of a clue list. A right
 * click goes through Popup, where prepare sets the items to suit the moment, and a chosen item
 * goes to DoDataMenu, which deletes directly or opens the editor through editRecord. The list's
 * CurrentIndex and Editing are shared state: they are set before the editor runs, so they are in
 * place when a save calls ApplyEdit.
 */
#include "app/ui/ClueDatabaseMenu.h"

#include "clues/ClueList.h"
#include "clues/ui/DataEditor.h"
#include "common/Exceptions.h"
#include "platform/MessageBox.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QMenu>
#include <QWidget>

// Both this object and the menu are children of the control and go with it; the list is only
// referenced and must outlive them.
TClueDatabaseMenu::TClueDatabaseMenu(QWidget &control, TClueList &list,
                                     std::function<int()> selected,
                                     std::function<TCurrentClue()> currentClue)
    : QObject(&control), control_(control), list_(list), selected_(std::move(selected)),
      currentClue_(std::move(currentClue)), menu_(new QMenu(&control))
{
    menu_->setObjectName(QStringLiteral("DataMen"));
    const auto item = [this](const char *name, const char *text) {
        QAction *action = menu_->addAction(QString::fromLatin1(text));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, action] { DoDataMenu(action); });
        return action;
    };
    addThis_ = item("DatAddThis", "Add current clue...");
    addNew_ = item("DatAddMen", "Add new clue...");
    edit_ = item("DatEditMen", "Edit clue...");
    delete_ = item("DatDeleteMen", "Delete clue");
    control.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&control, &QWidget::customContextMenuRequested, this, &TClueDatabaseMenu::Popup);
}

void TClueDatabaseMenu::prepare()
{
    addThis_->setVisible(static_cast<bool>(currentClue_));
    // The row is asked for anew each time; with 5 records, rows 0 to 4 count as chosen, -1 and 5
    // do not.
    const bool chosen = selected_() >= 0 && selected_() < list_.Count();
    edit_->setEnabled(chosen);
    delete_->setEnabled(chosen);
    // Without a database there is nowhere to write.
    addThis_->setEnabled(list_.Database != nullptr);
    addNew_->setEnabled(list_.Database != nullptr);
}

// A list reports the point in its viewport's coordinates.
void TClueDatabaseMenu::Popup(const QPoint &at)
{
    prepare();
    const auto *list = qobject_cast<QAbstractScrollArea *>(&control_);
    menu_->popup((list ? list->viewport() : &control_)->mapToGlobal(at));
}

void TClueDatabaseMenu::DoDataMenu(QAction *item)
{
    // Without a database prepare disables only the two add items, so this test is what stops edit
    // and delete.
    if (!list_.Database)
        return;
    list_.Editing = false;
    list_.CurrentIndex = selected_();
    const bool chosen = list_.CurrentIndex >= 0 && list_.CurrentIndex < list_.Count();
    if (!chosen && (item == edit_ || item == delete_))
        return;
    // EAbort ends the command without a message; other standard exceptions are shown here rather
    // than escaping into Qt's event loop.
    try {
        if (item == delete_)
            list_.DeleteRecord(list_.CurrentIndex);
        else if (item == edit_)
            editRecord(true, std::nullopt);
        else if (item == addThis_ && currentClue_)
            editRecord(false, currentClue_());
        else
            editRecord(false, std::nullopt);
    } catch (const EAbort &) {
    } catch (const std::exception &error) {
        RunMessageBox(&control_, error.what(), "Clue Database", MB_OK | MB_ICONERROR);
    }
}

// The "Edit Database Clue" dialog on the selected record, a new one, or the clue being edited;
// each record it saves goes to the database at once.
void TClueDatabaseMenu::editRecord(bool editing, const std::optional<TCurrentClue> &start)
{
    TDataEditor editor(control_.window(), nullptr);
    editor.SetFonts(control_.font(), control_.font());
    editor.OnSave = [this, &editor](const TClueData &record) {
        // Caught inside the callback, so a failed save is reported over the editor and does not
        // unwind out of exec.
        try {
            list_.ApplyEdit(record);
        } catch (const std::exception &error) {
            RunMessageBox(&editor, error.what(), "Clue Database", MB_OK | MB_ICONERROR);
        }
    };
    if (editing) {
        // DoDataMenu has already checked CurrentIndex against the list, so it can be used to index
        // Records here.
        editor.RecordIndex = list_.CurrentIndex;
        list_.Editing = true;
        editor.ShowRecord(*list_.Records[static_cast<size_t>(list_.CurrentIndex)]);
    } else {
        // For a new record both indexes are -1, which drops the row that DoDataMenu took from the
        // selection.
        editor.RecordIndex = -1;
        list_.CurrentIndex = -1;
        if (start)
            editor.ShowRecord(start->Record, start->Citations);
    }
    editor.exec();
    list_.Editing = false;
}
