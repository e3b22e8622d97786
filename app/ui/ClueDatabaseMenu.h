#pragma once

#include "clues/ClueData.h"

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;
class TClueList;

/// The clue being edited, as "Add current clue..." offers it to the database.
struct TCurrentClue
{
    TClueData Record;
    /// The explanations the clue editor offers, for the editor's drop-down.
    std::vector<std::string> Citations;
};

/// The database menu of a control that lists the database clues of a word (the clue editor's
/// list, the clue-square editor's combo box): "Add current clue...", "Add new clue...", "Edit
/// clue..." and "Delete clue", each written to the database at once. It pops up on a right
/// click in the control.
class TClueDatabaseMenu : public QObject
{
    Q_OBJECT

public:
    /// selected gives the row of the selected record (-1 for none); currentClue, when given,
    /// the clue being edited (and "Add current clue..." is shown).
    TClueDatabaseMenu(QWidget &control, TClueList &list, std::function<int()> selected,
                      std::function<TCurrentClue()> currentClue = {});

    QMenu &Menu() const { return *menu_; }
    /// Enables the items for the selection, then shows the menu at a point of the control.
    void Popup(const QPoint &at);
    /// Runs one of the menu's items on the selected record.
    void DoDataMenu(QAction *item);

private:
    void editRecord(bool editing, const std::optional<TCurrentClue> &start);
    void prepare();

    QWidget &control_;
    TClueList &list_;
    std::function<int()> selected_;
    std::function<TCurrentClue()> currentClue_;
    QMenu *menu_;
    QAction *addThis_;
    QAction *addNew_;
    QAction *edit_;
    QAction *delete_;
};
