#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class UseLibGridDi;
}
class QMenu;
class TGrid;
class TGridLibrary;

/// "Use library grid pattern": the patterns of a grid library in the grid's size; choosing one
/// lays it on the grid at once. Patterns can be renamed and deleted, and libraries sent to the
/// wastebasket.
class TUseLibGridDi : public QDialog
{
    Q_OBJECT

public:
    /// Lists the libraries of the folder for the grid, the first one selected and shown.
    TUseLibGridDi(QWidget *parent, std::string folder, TGrid &grid);
    ~TUseLibGridDi() override;

    /// The new name of a pattern; tests put their own answers here.
    std::function<std::optional<std::string>()> AskNewName;
    /// Whether a library goes to the wastebasket; tests put their own answers here.
    std::function<bool(const std::string &library)> ConfirmDeleteLibrary;

    /// A library chosen: its patterns of the grid's size are listed, none selected.
    void PatStyleClick();
    /// A pattern chosen (or none): it is laid on the grid.
    void PatNamesClick();
    void Rename1Click();
    void DeleteGrid();
    /// The Delete key on a library that the program does not rely on sends it to the
    /// wastebasket.
    void GridLibListKeyDown();

    /// A library is shown (its file was read).
    bool LibraryOpen() const { return library_ != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int selectedPattern() const;
    void listPatterns(int selected);
    void showPopup(bool on);
    void runGuarded(const std::function<void()> &step);

    std::unique_ptr<Ui::UseLibGridDi> ui_;
    QMenu *popup_;
    std::string folder_;
    TGrid &grid_;
    std::unique_ptr<TGridLibrary> library_;
};
