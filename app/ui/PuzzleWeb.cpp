// The puzzle window's web export commands.
#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "common/ValueRollback.h"
#include "model/Grid.h"
#include "output/ClueListFormatter.h"
#include "output/WebExporter.h"
#include "output/ui/AppletExportDi.h"
#include "output/ui/ExportWebStaticDi.h"
#include "platform/MessageBox.h"

namespace {

// HtmlExt goes in as a pointer into main's Settings, not as a copy, so the returned context must
// not outlive main.
TWebDialogContext webContext(TMain &main)
{
    TSettings &settings = main.Settings;
    TWebDialogContext context;
    context.TemplateDir = settings.TemplateDir;
    context.Export = {settings.NoClueText, main.PrintSettings(), settings.WebService};
    context.HtmlExt = &settings.HtmlExt;
    return context;
}

// Why the puzzle cannot be an interactive one, as the box that says so; empty when it can.
struct TRefusal
{
    std::string Text, Caption;
    /// The Key words dialog follows, where the extra key words can go.
    bool ShowsKeyWords = false;
};

// The tests run in order and the first that matches gives the answer. An ordinary puzzle with two
// key words gets the key word refusal even if it also mixes clue squares with normal clues; with
// one key word it goes on to the later tests.
TRefusal interactiveRefusal(const TGrid &grid)
{
    if (grid.PuzFileForm.Diagramless)
        return {DiagramlessRefusal, "Export"};
    if (!grid.IsWordSearch() && grid.KeyWords.size() >= 2)
        return {"The solving applet only supports one key word per puzzle.", "Key Words", true};
    // A word search with key words passes this test without its letters being counted.
    if (grid.IsWordSearch() && grid.KeyWords.empty() && grid.CountLetterSquares(true) == 0)
        return {"There are no letters in the grid.\r\rMake the puzzle first (e.g. see the Words "
                "menu), then export.",
                "Web Export"};
    if (grid.HasCluesToShow() && CountClueSquares(grid) > 0)
        return {"Puzzle cannot contain clue squares and normal clues.\r\re.g. use \"Delete all "
                "clues\" on the Clue menu to make a clues-in-squares puzzle",
                "Export"};
    return {};
}

} // namespace

void TCWWin::ExportStaticWebPage()
{
    TGrid &grid = *grid_;
    // The step captures grid by reference, so it has to run before this method returns.
    RunWebExportStep(this, [&] {
        // Clues, clue font size and finished state are brought up to date first, because the
        // dialog is initialised from the grid.
        grid.SyncCluesWithAnswers(false);
        SyncClueFontSize(grid);
        grid.CheckFinished(false);
        // Declared before the dialog, so it is destroyed after it and Busy covers the dialog's
        // whole life.
        const TValueRollback<bool> busy(Busy, true);
        TExportWebStaticDi dialog(this, webContext(main_));
        dialog.InitStaticWebExport(grid);
        dialog.exec();
    });
}

void TCWWin::ExportInteractivePuzzle(bool upload)
{
    TGrid &grid = *grid_;
    const TRefusal refusal = interactiveRefusal(grid);
    // An empty text means no refusal. After a refusal the method returns even when the Key words
    // dialog was shown, so the user has to start the export again.
    if (!refusal.Text.empty()) {
        RunMessageBox(this, refusal.Text, refusal.Caption, MB_OK | MB_ICONERROR);
        if (refusal.ShowsKeyWords)
            KeywordMenClick();
        return;
    }
    RunWebExportStep(this, [&] {
        grid.SyncCluesWithAnswers(false);
        SyncClueFontSize(grid);
        grid.CheckFinished(false);
        const TValueRollback<bool> busy(Busy, true);
        TSettings &settings = main_.Settings;
        // The dialog works on local copies of the proxy, account and password choices through the
        // context's pointers. They must be declared before the dialog and stay alive until it has
        // gone.
        TProxySettings proxy{settings.ProxyServer, settings.ProxyPort, settings.ProxyName,
                             settings.ProxyPass};
        TWebAccount account{settings.UserName, settings.Password, settings.Domain};
        TPasswordKeeping keeping{main_.PasswordStores().Keyring != nullptr,
                                 settings.KeepPasswordsInFile};
        TWebDialogContext context = webContext(main_);
        context.Proxy = &proxy;
        context.Account = &account;
        context.Keeping = &keeping;
        // These let the dialog call the window's own property commands while it is open.
        context.GridProperties = [this] { ChangeGridProperties(); };
        context.ClueProperties = [this] { EditClueFormat(); };
        TAppletExportDi dialog(this, context);
        dialog.InitAppletExport(grid, upload);
        dialog.exec();
        // Copied back whatever exec returned, as its result is not looked at. If exec throws,
        // these settings keep their old values.
        settings.ProxyServer = proxy.Server;
        settings.ProxyPort = proxy.Port;
        settings.ProxyName = proxy.UserName;
        settings.ProxyPass = proxy.Password;
        settings.UserName = account.UserName;
        settings.Password = account.Password;
        settings.Domain = account.Domain;
        settings.KeepPasswordsInFile = keeping.KeepInFile;
    });
}
