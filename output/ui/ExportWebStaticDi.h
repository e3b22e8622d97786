#pragma once

#include "output/WebExporter.h"
#include "output/ui/WebExportUi.h"

#include <QDialog>
#include <memory>

class TGrid;

namespace Ui {
class ExportWebStaticDi;
}

/// The static web page dialog: a template of the "HTML" folder, what the page shows, its HTML
/// options, and the export.
class TExportWebStaticDi : public QDialog
{
    Q_OBJECT

public:
    TExportWebStaticDi(QWidget *parent, const TWebDialogContext &context);
    ~TExportWebStaticDi() override;

    /// Prepares the dialog for the grid from the saved options.
    void InitStaticWebExport(TGrid &grid);
    /// The page's choices as the boxes stand.
    TWebPageOptions PageOptions() const;
    /// Writes the saved options ("Web page export", "HTML Template", "HTML col size").
    void SaveOptions();
    /// Exports to a page file (asked for when empty).
    void ExportAs(std::string pageFile = {});

private:
    void boxClicked(QObject *box, bool checked);
    void columnsClicked(bool checked);
    void columnsChanged(bool checked);
    void updateColumnsAllowed();
    void updateExportButton();
    std::string templateFolder() const;

    std::unique_ptr<Ui::ExportWebStaticDi> ui_;
    TWebDialogContext context_;
    TGrid *grid_ = nullptr;
    THtmlOptions html_;
    TQtWebExportHost host_;
    std::unique_ptr<TWebExporter> exporter_;
};

/// Runs an export step; a failure is told to the user and ends the step. Returns false then.
bool RunWebExportStep(QWidget *owner, const std::function<void()> &step);
