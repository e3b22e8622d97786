// The puzzle window's web export commands.
#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "common/ValueRollback.h"
#include "model/Grid.h"
#include "output/ClueListFormatter.h"
#include "output/ui/ExportWebStaticDi.h"

namespace {

TWebDialogContext webContext(TSettings &settings)
{
    TWebDialogContext context;
    context.TemplateDir = settings.TemplateDir;
    context.Export = {settings.ProgramFolder, settings.NoClueText};
    context.HtmlExt = &settings.HtmlExt;
    return context;
}

} // namespace

void TCWWin::ExportStaticWebPage()
{
    TGrid &grid = *grid_;
    RunWebExportStep(this, [&] {
        grid.SyncCluesWithAnswers(false);
        SyncClueFontSize(grid);
        grid.CheckFinished(false);
        const TValueRollback<bool> busy(Busy, true);
        TExportWebStaticDi dialog(this, webContext(main_.Settings));
        dialog.InitStaticWebExport(grid);
        dialog.exec();
    });
}
