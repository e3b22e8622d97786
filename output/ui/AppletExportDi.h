#pragma once

#include "output/JavaAppProps.h"
#include "output/WebExporter.h"
#include "output/ui/WebExportUi.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class TGrid;

namespace Ui {
class AppletExportDi;
}

/// The interactive-puzzle dialog: the solving applet's buttons and options, templates of the
/// "Java" folder with their own settings files, and the export of a page, or (upload mode) the
/// upload of the puzzle to the hosting service.
class TAppletExportDi : public QDialog
{
    Q_OBJECT

public:
    TAppletExportDi(QWidget *parent, const TWebDialogContext &context);
    ~TAppletExportDi() override;

    /// Prepares the dialog for the grid, in page or upload mode, from the saved defaults.
    void InitAppletExport(TGrid &grid, bool upload);

    /// The controls copied into the applet settings, and back.
    void DialogToAppProps();
    void AppPropsToDialog();
    const TJavaAppProps &AppProps() const { return props_; }
    /// Enables and checks the controls as the puzzle allows.
    void UpdateAppletOptionStates();
    /// The current template's path without extension.
    std::string TemplateBasePath() const;

    /// The page mode's export, to the page file (asked for when empty).
    void ExportPage(std::string pageFile = {});
    /// The upload mode's export: the puzzle sent to the hosting service.
    void UploadPuzzle();
    void SaveOptionsAsDefault();
    void SaveOptionsInTemplate();
    /// The current template changed: its settings file, else the defaults.
    void TemplateChanged();
    /// "&Create copy called...": a copy of the current template under a new name.
    void CopyTemplate(const std::string &newName);
    void DeleteTemplate();
    /// "Web site admin...": the hosting account's dialog.
    void WebAdminButClick();

private:
    void loadDefaults();
    void connectControls();
    void solutionButtonClicked();
    void checkingChosen(int index);
    void showTemplateMenu(const QPoint &at);
    void appletOptions();
    void getSolution();
    void editPuzzleSettings(const std::function<void()> &edit);
    void handleUploadReply(const std::string &reply);
    std::string javaFolder() const;
    std::vector<QCheckBox *> buttonBoxes() const;

    std::unique_ptr<Ui::AppletExportDi> ui_;
    TWebDialogContext context_;
    TGrid *grid_ = nullptr;
    bool upload_ = false;
    TJavaAppProps props_;
    bool hasTemplateSettings_ = false;
    std::string templateName_;
    TQtWebExportHost host_;
    std::unique_ptr<TWebExporter> exporter_;
};
