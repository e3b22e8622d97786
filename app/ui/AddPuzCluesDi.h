#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class AddPuzCluesDi;
}

/// "Add clues to database": the database that the puzzle's clues go to, the date they are
/// stamped with and the citation they all take.
class TAddPuzCluesDi : public QDialog
{
    Q_OBJECT

public:
    /// Lists the database names and selects the puzzle's (by display name), or the only one.
    TAddPuzCluesDi(QWidget *parent, const std::vector<std::string> &names,
                   const std::string &current);
    ~TAddPuzCluesDi() override;

    /// The name a new database is given; tests put their own answers here.
    std::function<std::optional<std::string>()> AskNewName;

    void DataNamesClick();
    void UseDateClick();
    void SetCitesClick();
    /// "&New...": a name typed for a new database is added, as a base name, and selected.
    void Button1Click();

    /// The chosen database name; empty for none.
    std::string SelectedName() const;
    /// The date the clues are stamped with, as year-month-day; empty when unticked.
    std::string DateText() const;
    /// The citation every clue takes: empty when unticked, one blank (no citation) when the
    /// ticked box is empty.
    std::string Citation() const;

private:
    std::unique_ptr<Ui::AddPuzCluesDi> ui_;
};
