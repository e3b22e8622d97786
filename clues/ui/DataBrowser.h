#pragma once

#include "clues/ClueDatabase.h"
#include "clues/ClueList.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class DataBrowser;
}
class QFont;
class QListWidget;
class QMenu;
class TClueHint;

/// What the clue-database manager asks of the puzzle window that opens it.
struct TDataBrowserServices
{
    /// The clue-database folder, ending with "/".
    std::string DatabaseFolder;
    /// The puzzle takes the database of a name or path, a missing file being created, and
    /// gives it (null when it cannot be opened); an empty name leaves it without one. A
    /// malformed database raises its format error.
    std::function<TClueDatabase *(const std::string &name)> UseDatabase;
    /// Adds the clues of puzzle files to the database; without it the command is hidden.
    std::function<void()> AddPuzzleFiles;
};

/// The "Clue database manager": picks a database, browses its answers by their starting
/// letters, and adds, edits and deletes clues; the changes wait until OK, a change of database,
/// a tidy or a font change writes them. Its menu creates, deletes, opens, merges and tidies
/// databases and sets their fonts.
class TDataBrowser : public QDialog
{
    Q_OBJECT

public:
    TDataBrowser(QWidget *parent, TDataBrowserServices services);
    ~TDataBrowser() override;

    /// Lists the database names and shows the one given (by display name; added when missing).
    void FillDatabaseNames(const std::vector<std::string> &names, const std::string &current);
    /// The fonts of the lists while the database has none of its own: the starting letters,
    /// the words and the look-up box take the word font, the clues the clue font.
    void SetListFonts(const QFont &wordFont, const QFont &clueFont);
    /// Shows a database, or none.
    void SetDatabase(TClueDatabase *database);
    /// Writes the pending changes.
    void ApplyChanges();
    bool HasPendingChanges() const { return !pendingAdds_.empty() || !pendingDeletes_.empty(); }

    void StartChange();
    void WordSelected();
    void SetButs();
    void DeleteClue();
    /// "&Add clue..." (edit false) and "&Edit clue..." (edit true): the editor, modal.
    void AddButClick(bool edit);
    void DatNameChange();
    void NewClick();
    void OpenClick();
    void MergeButClick();
    void TidyMenClick();
    void DelMenClick();
    void FontClick(bool wordFont);
    void PopupPopup();
    void LookupEditChange(const QString &text);
    void OKBtnClick();
    void BrowsefolderinExplorer1Click();

    /// Takes a record the editor saved: the edited clue (when replacing) leaves, copies of the
    /// record among the pending changes go, and the record waits to be added; the view moves to
    /// it.
    void SaveEditedRecord(const TClueData &record, bool replacing);
    /// The record of a line in the current group, for the editor; RecordIndex of the selected
    /// clue, or -1.
    int SelectedGroupIndex() const;

protected:
    void reject() override;

private:
    void fillStartLetters();
    void dropEmptyItem(QListWidget &list, const std::function<void()> &show,
                       const std::function<void()> &whenEmpty);
    void dropEmptyStart();
    void applyFonts();
    std::string selectedWord() const;

    std::unique_ptr<Ui::DataBrowser> ui_;
    std::unique_ptr<QMenu> popup_;
    TDataBrowserServices services_;
    TClueList clueList_;
    /// The hint of the selected clue; declared after the list it reads, so it goes first.
    std::unique_ptr<TClueHint> clueHint_;
    bool busy_ = false;
    bool typing_ = false;
    std::string reselectWord_;
    std::vector<TClueLineToAdd> pendingAdds_;
    std::vector<std::string> pendingDeletes_;
    TClueDatabase *database_ = nullptr;
    std::vector<std::string> groupLines_;
};
