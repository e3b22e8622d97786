#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class UseDataCluesDi;
}

/// "Use database clues": picks the database whose clues the puzzle's entries take, and whether
/// it becomes the puzzle's own database.
class TUseDataCluesDi : public QDialog
{
    Q_OBJECT

public:
    /// Lists the database names of the folder (ending with "/") and selects the puzzle's.
    TUseDataCluesDi(QWidget *parent, const std::vector<std::string> &names,
                    const std::string &current, std::string databaseFolder);
    ~TUseDataCluesDi() override;

    /// OK is enabled exactly when a database is selected.
    void DataNamesClick();
    /// Adds a database file chosen in the clue-database folder, with its full path, and
    /// selects it.
    void LoadDatButClick();
    /// The selected name (a database of the folder) or full path; empty for none.
    std::string SelectedName() const;
    /// "Set as &active database" is ticked.
    bool MakeActive() const;

private:
    void select(const QString &name);

    std::unique_ptr<Ui::UseDataCluesDi> ui_;
    std::string databaseFolder_;
};
