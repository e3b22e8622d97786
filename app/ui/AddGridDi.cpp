/*
 * Asks for a grid library and a pattern name, and gives them back as a library file name and a
 * name. The choice lives only in the widgets: the accessors read it from there, and
 * GridLibListClick works out the Add button's state from it after a change. Names are ANSI strings
 * outside the widgets and are converted on the way in and out. AskGridLibrary runs the whole
 * sequence: build the dialog, preselect a library, execute it, read the answers.
 */
#include "app/ui/AddGridDi.h"

#include "app/GridLibraryNames.h"
#include "clues/ui/AnsiText.h"
#include "common/Exceptions.h"
#include "model/GridLibrary.h"
#include "platform/MessageBox.h"
#include "ui_AddGridDi.h"

#include <QInputDialog>
#include <filesystem>

TAddGridDi::TAddGridDi(QWidget *parent, std::string folder, const std::string &name)
    : QDialog(parent), ui_(std::make_unique<Ui::AddGridDi>()), folder_(std::move(folder))
{
    ui_->setupUi(this);
    AskNewName = [this]() -> std::optional<std::string> {
        bool ok = false;
        const QString typed =
            QInputDialog::getText(this, QStringLiteral("Grid Library"),
                                  QStringLiteral("Library Name:"), QLineEdit::Normal, {}, &ok);
        // Cancel gives no value and OK on an empty field gives an empty string; Button1Click
        // treats both as nothing to do.
        return ok ? std::optional(AnsiOfQString(typed)) : std::nullopt;
    };
    for (const std::string &library : ListGridLibraries(folder_))
        ui_->GridLibList->addItem(QStringOfAnsi(library));
    ui_->PatName->setText(QStringOfAnsi(name));
    connect(ui_->GridLibList, &QListWidget::itemSelectionChanged, this,
            &TAddGridDi::GridLibListClick);
    connect(ui_->PatName, &QLineEdit::textChanged, this, &TAddGridDi::GridLibListClick);
    connect(ui_->Button1, &QPushButton::clicked, this, &TAddGridDi::Button1Click);
    // The list and the name were filled before the signals were connected, so the button's first
    // state has to be set here.
    GridLibListClick();
}

TAddGridDi::~TAddGridDi() = default;

void TAddGridDi::GridLibListClick()
{
    ui_->OKBtn->setEnabled(!ui_->GridLibList->selectedItems().isEmpty() &&
                           !ui_->PatName->text().isEmpty());
}

// An existing library of the name typed is only selected: making it anew would throw its
// patterns away.
void TAddGridDi::Button1Click()
{
    const std::optional<std::string> typed = AskNewName();
    if (!typed || typed->empty())
        return;
    try {
        // The overload with an error code does not throw filesystem_error when the folder cannot
        // be made; the handler below catches only EQvError and would let that through.
        std::error_code error;
        std::filesystem::create_directories(folder_, error);
        CreateGridLibraryFile(folder_, *typed);
    } catch (const EQvError &error) {
        RunMessageBox(this, error.what(), "Grid Library", MB_OK | MB_ICONERROR);
        return;
    }
    const QString shown = QStringOfAnsi(*typed);
    // A library that was listed before keeps its single row, and SelectLibrary then finds that
    // row.
    if (ui_->GridLibList->findItems(shown, Qt::MatchExactly).isEmpty())
        ui_->GridLibList->addItem(shown);
    SelectLibrary(*typed);
}

// An empty or unlisted name leaves the current selection as it was.
void TAddGridDi::SelectLibrary(const std::string &name)
{
    const QList<QListWidgetItem *> items =
        ui_->GridLibList->findItems(QStringOfAnsi(name), Qt::MatchExactly);
    if (!name.empty() && !items.isEmpty())
        ui_->GridLibList->setCurrentItem(items.front());
    // Selecting the row that is already selected emits no signal, so the button is brought up to
    // date directly.
    GridLibListClick();
}

std::string TAddGridDi::SelectedLibrary() const
{
    const QList<QListWidgetItem *> items = ui_->GridLibList->selectedItems();
    return items.isEmpty() ? std::string() : AnsiOfQString(items.front()->text());
}

std::string TAddGridDi::LibraryFileName() const
{
    // With nothing selected an empty library name is passed on, so the result is meaningful only
    // while a library is selected.
    return GridLibraryFileName(folder_, SelectedLibrary());
}

std::string TAddGridDi::PatternName() const
{
    return AnsiOfQString(ui_->PatName->text());
}

std::optional<TGridLibraryChoice> AskGridLibrary(QWidget &owner, const std::string &folder,
                                                 const std::string &name,
                                                 const std::string &library)
{
    TAddGridDi dialog(&owner, folder, name);
    dialog.SelectLibrary(library);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The answers are copied out of the widgets here, while the dialog still exists.
    return TGridLibraryChoice{dialog.LibraryFileName(), dialog.PatternName()};
}

bool AgreeToAddShapeAgain(QWidget *owner)
{
    // Any answer other than Yes counts as a refusal.
    return RunMessageBox(owner,
                         "The grid pattern is already in the library. Add it with this name as "
                         "well?",
                         "Grid Library", MB_YESNO | MB_ICONQUESTION) == IDYES;
}
