// The main window's output commands: File > Print, Printer setup, Copy to Clipboard and the
// exports, the same commands from other programs, and the printer and print dialog that every
// puzzle window shares.
#include "app/DdeMacro.h"
#include "app/ui/CWWin.h"
#include "app/ui/ExportFileDialog.h"
#include "app/ui/Main.h"
#include "common/StrConst.h"
#include "model/Grid.h"
#include "output/ContentItems.h"
#include "output/Exporter.h"
#include "output/PageHeaders.h"
#include "output/Paper.h"
#include "output/ui/MainHeaderDi.h"
#include "output/ui/PageSetupDi.h"
#include "output/ui/ThePrintDi.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"
#include "ui_Main.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <filesystem>

namespace {

// The place of Copy to Clipboard > "Word List" in the menu, as EXPORT(n) numbers it.
constexpr int WordListPosition = 10;

} // namespace

// Makes the shared printer on the first call and returns the same object afterwards, so what the
// user picks in Printer setup is what later prints and PrintSettings() see. The method is const
// although it fills printer_, which lets const callers such as PrintSettings() be the first to
// need it.
QPrinter &TMain::Printer() const
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Set only when the printer is made; doing it on each call would overwrite a paper chosen
        // in the setup dialog.
        SetDefaultPaper(*printer_);
    }
    return *printer_;
}

// Made on first use with the shared printer and the print settings of that moment, so printing and
// Printer setup work on one device. Printer() runs here if nothing has called it yet.
TThePrintDi &TMain::PrintDialog()
{
    if (!printDialog_)
        printDialog_ = std::make_unique<TThePrintDi>(this, Printer(), PrintSettings());
    return *printDialog_;
}

// Made on first use and then reused for every puzzle, which is why the Headers command loads the
// active grid's headers before each exec().
TMainHeaderDi &TMain::HeaderDialog()
{
    if (!headerDialog_)
        headerDialog_ = std::make_unique<TMainHeaderDi>(this, Settings.SettingsFile);
    return *headerDialog_;
}

// Passes the margins to the dialog and, only when it is accepted, back to Settings and then to the
// registry. A cancelled dialog leaves both as they were.
void TMain::Pagesetup1Click()
{
    if (!pageSetupDialog_)
        pageSetupDialog_ = std::make_unique<TPageSetupDi>(this);
    TPageSetupDi &dialog = *pageSetupDialog_;
    // The dialog outlives each run, so the margins are set again every time; otherwise values
    // typed before a cancel could still be there. The order top, bottom, left, right is the one
    // used for reading them back.
    dialog.SetMargins(
        {Settings.TopMargin, Settings.BottomMargin, Settings.LeftMargin, Settings.RightMargin});
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TPageMargins &margins = dialog.Margins();
    Settings.TopMargin = margins[0];
    Settings.BottomMargin = margins[1];
    Settings.LeftMargin = margins[2];
    Settings.RightMargin = margins[3];
    // Settings already holds the new margins here, so they apply to this session even when the key
    // cannot be opened; only the saving is skipped then.
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKey(ProductKey(), true))
        return;
    // The names stand in the order of the margins array: index 2 is saved as "Left Margin", the
    // same element that went to Settings.LeftMargin. A change of order has to be made in
    // SetMargins(), the four assignments and this list together.
    const char *const names[] = {"Top Margin", "Bottom Margin", "Left Margin", "Right Margin"};
    for (size_t i = 0; i < margins.size(); ++i)
        reg.WriteInteger(names[i], margins[i]);
}

// Takes a fresh snapshot of the settings for printing and for ExportEnvironment(). The header file
// is read again on each call, so default headers saved in the meantime are picked up.
TPrintSettings TMain::PrintSettings() const
{
    TPrintSettings settings;
    settings.TopMargin = Settings.TopMargin;
    settings.BottomMargin = Settings.BottomMargin;
    settings.LeftMargin = Settings.LeftMargin;
    settings.RightMargin = Settings.RightMargin;
    settings.NoClueText = Settings.NoClueText;
    settings.UppercaseAnswers = Settings.UppercaseAnswers;
    settings.ClueGutter = Settings.ClueGutter;
    settings.ClueWidth = Settings.ClueWidth;
    settings.ColumnSpace = Settings.ColumnSpace;
    settings.DefaultHeaders = ReadHeaderFile(Settings.SettingsFile);
    // Creates the printer if there is none yet, so merely opening the File menu, which asks for
    // the export environment, can be what sets it up.
    settings.Paper = PaperOf(Printer());
    return settings;
}

TExportEnvironment TMain::ExportEnvironment() const
{
    TExportEnvironment environment;
    // The folder sits beside the settings file: "conf/app.ini" gives "conf/Exports".
    environment.ExportsFolder =
        (std::filesystem::path(Settings.SettingsFile).parent_path() / "Exports").string();
    // With an error code the call does not throw. If the folder cannot be made, listing it fails
    // as well, and the File menu then hides "Export format".
    std::error_code ignored;
    std::filesystem::create_directories(environment.ExportsFolder, ignored);
    environment.Clues.NoClueText = Settings.NoClueText;
    environment.Print = PrintSettings();
    environment.ScreenResolution = logicalDpiX();
    return environment;
}

// Print and export act on the active puzzle; without one they do nothing.
bool TMain::runOutputCommand(const TDdeCommand &command)
{
    TCWWin *window = ActivePuzzleWindow();
    // Having no puzzle counts as success. False comes only from the window's own calls or from a
    // clipboard position outside the table.
    if (!window)
        return true;
    // Export1Click() is called for its effect alone, so that case reports true; kinds that are not
    // listed here also report true and do nothing.
    switch (command.Kind) {
    case TDdeCommand::Print:
        return window->Print1Click();
    case TDdeCommand::ExportDialog:
        window->Export1Click();
        return true;
    case TDdeCommand::ExportFormat:
        return window->ExportWithFormat(command.Name, command.File);
    case TDdeCommand::ExportGroup:
        return window->ExportWithGroup(command.Name, command.File);
    case TDdeCommand::ExportClipboard:
        return copyClipboardPosition(*window, command.Item);
    default:
        return true;
    }
}

// The Copy to Clipboard items by their place in the menu, as EXPORT(n) numbers them: the code
// solution text (5) and the word list (10) are texts, the others content items.
bool TMain::copyClipboardPosition(TCWWin &window, int position)
{
    constexpr int codeSolutionText = 5, wordList = WordListPosition;
    const TGrid &grid = window.Grid();
    // The two text positions must be handled before the table lookup, because the table has only a
    // filler for them.
    if (position == codeSolutionText || position == wordList) {
        const std::string text =
            position == wordList ? window.Grid().GetAnswerListText() : grid.GetCodeKeyText();
        // The text is in the grid's own encoding, and GridTextToWide() turns it into the UTF-16
        // that QString takes here.
        QApplication::clipboard()->setText(QString::fromStdU16String(grid.GridTextToWide(text)));
        return true;
    }
    // Entries 5 and 10 are fillers that keep the later positions in step; the branch above returns
    // before they are used. So position 3 gives ciCodeGrid and 11 gives ciKeyWordGrid. A new item
    // has to go in at its menu position, with DdeClipboardItemCount raised to match.
    constexpr TContentItem items[DdeClipboardItemCount] = {
        ciPuzzle, ciSolution,    ciNumberedSolution, ciCodeGrid,     ciCodeSolution,
        ciPuzzle, ciClues,       ciAnswers,          ciExplanations, ciFillInWords,
        ciPuzzle, ciKeyWordGrid, ciKeyWordSolution};
    // The position comes from the command, so it is checked before indexing; a number out of range
    // returns false and leaves the clipboard alone.
    if (position < 0 || position >= DdeClipboardItemCount)
        return false;
    return window.DoClipboardCopy(items[position]);
}

// File > Export format: the saved groups first (at most 10), a separator when there are groups
// and room, then the saved formats, 10 items in all.
void TMain::fillExportFormatMenu()
{
    // Rebuilt each time the submenu opens. Clearing also deletes the old actions and with them
    // their connections, so entries do not pile up.
    QMenu &menu = *ui_->Exportformat1;
    menu.clear();
    TGrid *grid = ActiveGrid();
    if (!grid)
        return;
    TExportFileDialog none(*ActivePuzzleWindow());
    const TExporter exporter(*grid, none, ExportEnvironment());
    constexpr size_t items = 10;
    std::vector<std::string> groups = exporter.ListGroups();
    groups.resize(std::min(groups.size(), items));
    // Each handler keeps its own copy of the name, since the loop's reference ends with this
    // method, and looks up the active window when it is clicked.
    for (const std::string &group : groups)
        connect(menu.addAction(QString::fromStdString(group)), &QAction::triggered, this,
                [this, group] {
                    if (TCWWin *window = ActivePuzzleWindow())
                        window->ExportWithGroup(group, {});
                });
    size_t used = groups.size();
    // The separator uses one of the 10 places, so it is added only if a format can still follow.
    // With 8 groups it takes the ninth place and one format fits; with 9 groups that one format
    // follows without a separator; with 10 there are no formats.
    if (!groups.empty() && groups.size() < items - 1) {
        menu.addSeparator();
        ++used;
    }
    for (const std::string &format : exporter.ListFormats()) {
        if (used++ >= items)
            break;
        connect(menu.addAction(QString::fromStdString(format)), &QAction::triggered, this,
                [this, format] {
                    if (TCWWin *window = ActivePuzzleWindow())
                        window->ExportWithFormat(format, {});
                });
    }
}

void TMain::buildExportMenu()
{
    connect(ui_->Export1, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            window->Export1Click();
    });
    connect(ui_->Exportformat1, &QMenu::aboutToShow, this, &TMain::fillExportFormatMenu);
    // "Export format" shows once anything is saved in the exports folder.
    connect(ui_->File1, &QMenu::aboutToShow, this, [this] {
        std::error_code error;
        // ExportEnvironment() creates the folder first, so on a fresh installation it exists but
        // is empty. An iterator equal to the end iterator means no entries, and the item stays
        // hidden; any entry at all makes it show.
        const std::filesystem::directory_iterator files(ExportEnvironment().ExportsFolder, error);
        ui_->Exportformat1->menuAction()->setVisible(
            editingToolsShown_ && !error && files != std::filesystem::directory_iterator());
    });
}

// Connects the output commands and leaves the visibility rules to handlers that run as the File
// and Copy to Clipboard menus open. Call it once: a second call would connect every handler again
// and add the actions to editingActions_ twice.
void TMain::buildPrintMenu()
{
    connect(ui_->Print1, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            window->Print1Click();
    });
    connect(ui_->WordPrintMen, &QAction::triggered, this, [this] {
        // Checked here as well as for visibility, because the fill state may have changed since
        // the File menu last opened.
        if (TCWWin *window = ActivePuzzleWindow(); window && window->FillStateValue == 0)
            window->WordPrintClick();
    });
    // A worksheet needs clues to show, or words to find.
    connect(ui_->File1, &QMenu::aboutToShow, this, [this] {
        const TCWWin *window = ActivePuzzleWindow();
        const TGrid *grid = ActiveGrid();
        ui_->WordPrintMen->setVisible(window && grid && window->FillStateValue == 0 &&
                                      !grid->IsCoded() && !grid->IsSudoku() &&
                                      (grid->HasCluesToShow() || grid->IsWordSearch()));
    });
    connect(ui_->Printersetup1, &QAction::triggered, this, [this] {
        // The dialog works on the shared printer and writes accepted choices into it, so its
        // result needs no handling here.
        QPrintDialog setup(&Printer(), this);
        setup.exec();
    });
    connect(ui_->Pagesetup1, &QAction::triggered, this, &TMain::Pagesetup1Click);
    connect(ui_->Headers1, &QAction::triggered, this, [this] {
        if (TGrid *grid = ActiveGrid()) {
            TMainHeaderDi &dialog = HeaderDialog();
            dialog.LoadHeaders(*grid, 0);
            dialog.exec();
        }
    });
    const std::pair<QAction *, TContentItem> items[] = {
        {ui_->Puzzle1, ciPuzzle},
        {ui_->Solution1, ciSolution},
        {ui_->NumberedSolution1, ciNumberedSolution},
        {ui_->Clues1, ciClues},
        {ui_->FillinWords1, ciFillInWords},
        {ui_->Answers1, ciAnswers},
        {ui_->Explanations1, ciExplanations},
        {ui_->CodeGrid1, ciCodeGrid},
        {ui_->CodeSolution1, ciCodeSolution},
        {ui_->KeyWordGrid1, ciKeyWordGrid},
        {ui_->KeyWordGridSolution1, ciKeyWordSolution}};
    // The init-capture makes a plain copy, since before C++20 a lambda cannot capture a structured
    // binding by name.
    for (const auto &[action, item] : items)
        connect(action, &QAction::triggered, this, [this, item = item] {
            if (TCWWin *window = ActivePuzzleWindow())
                window->DoClipboardCopy(item);
        });
    // The items that the active puzzle has something to copy for.
    connect(ui_->Copytoclipboard1, &QMenu::aboutToShow, this, [this] {
        const TGrid *grid = ActiveGrid();
        if (!grid)
            return;
        // The rules differ by kind: a sudoku loses the fill-in words, the numbered solution and
        // the word list, while a word search loses the first two but keeps its word list.
        const bool clues = grid->HasCluesToShow();
        const bool plain = !grid->IsSudoku() && !grid->IsWordSearch();
        ui_->Clues1->setVisible(clues);
        ui_->Answers1->setVisible(clues);
        ui_->FillinWords1->setVisible(plain);
        ui_->NumberedSolution1->setVisible(plain);
        ui_->Explanations1->setVisible(grid->HasClueCitations());
        for (QAction *action : {ui_->CodeGrid1, ui_->CodeSolution1, ui_->CodeSolTxtMen})
            action->setVisible(grid->IsCoded());
        // Exactly one key word is needed; a grid with none or with two shows neither item.
        const bool keyWord = !grid->IsWordSearch() && grid->KeyWords.size() == 1;
        ui_->KeyWordGrid1->setVisible(keyWord);
        ui_->KeyWordGridSolution1->setVisible(keyWord);
        ui_->WordList1->setVisible(!grid->IsSudoku());
    });
    connect(ui_->CodeSolTxtMen, &QAction::triggered, this, [this] {
        if (const TGrid *grid = ActiveGrid())
            QApplication::clipboard()->setText(
                QString::fromStdU16String(grid->GridTextToWide(grid->GetCodeKeyText())));
    });
    connect(ui_->WordList1, &QAction::triggered, this, [this] {
        if (TCWWin *window = ActivePuzzleWindow())
            copyClipboardPosition(*window, WordListPosition);
    });
    buildExportMenu();
    for (QAction *action : {ui_->Print1, ui_->Printersetup1, ui_->Headers1, ui_->Export1,
                            ui_->Exportformat1->menuAction(), ui_->Copytoclipboard1->menuAction()})
        editingActions_.push_back(action);
}
