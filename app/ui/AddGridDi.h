#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class AddGridDi;
}

/// "Add grid pattern to library": the library of the grid-library folder that a pattern goes
/// to, and the pattern's name (or name pattern).
class TAddGridDi : public QDialog
{
    Q_OBJECT

public:
    /// Lists the libraries of the folder and shows the name.
    TAddGridDi(QWidget *parent, std::string folder, const std::string &name);
    ~TAddGridDi() override;

    /// The name a new library is given; tests put their own answers here.
    std::function<std::optional<std::string>()> AskNewName;

    /// "Add" is enabled while a library is selected and the name is not empty.
    void GridLibListClick();
    /// "N&ew...": a library of the name typed is created empty (one of that name is kept as it
    /// is), listed and selected.
    void Button1Click();

    /// Selects the library of that name when it is listed.
    void SelectLibrary(const std::string &name);
    /// The selected library's name; empty for none.
    std::string SelectedLibrary() const;
    /// The selected library's file.
    std::string LibraryFileName() const;
    std::string PatternName() const;

private:
    std::unique_ptr<Ui::AddGridDi> ui_;
    std::string folder_;
};

/// The library a grid pattern goes to, and the pattern's name.
struct TGridLibraryChoice
{
    std::string FileName;
    std::string PatternName;
};

/// Shows "Add grid pattern to library" with the libraries of the folder, the given library
/// selected and the name; the choice made with "Add", or none.
std::optional<TGridLibraryChoice> AskGridLibrary(QWidget &owner, const std::string &folder,
                                                 const std::string &name,
                                                 const std::string &library);

/// Asks whether a grid whose shape the library holds already goes in again under its new name.
bool AgreeToAddShapeAgain(QWidget *owner);
