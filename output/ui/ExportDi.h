#pragma once

#include "output/Exporter.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QWidget;
class TGrid;

namespace Ui {
class ExportDi;
}

/// What the export dialog asks of the puzzle window that opens it.
struct TExportDiActions
{
    /// "Gr&id properties..." and "Clue &properties...": the puzzle window's dialogs.
    std::function<void()> GridProperties;
    std::function<void()> ClueProperties;
    /// The worksheet command, offered by the link label when a word processor is installed;
    /// none hides the label.
    std::function<void()> WordPrint;
};

/// The export dialog of a puzzle: the format, the content items and the format's options become
/// a settings list (the option controls' names are its keys) that the exporter writes to a file
/// or the clipboard, saves as a named export format, or names in an export group.
class TExportDi : public QDialog
{
    Q_OBJECT

public:
    TExportDi(QWidget *parent, TGrid &grid, TExportHost &host, TExportEnvironment environment,
              TExportDiActions actions);
    ~TExportDi() override;

    /// Adapts the pages to the grid, loads the default saved format and shows the dialog
    /// modally.
    int ShowForGrid();
    /// Adapts the pages to the grid and loads the default saved format (what ShowForGrid does
    /// before it shows the dialog).
    void PrepareForGrid();

    /// The settings list of the controls.
    TExportSettings CollectFormat() const;
    /// Sets the controls from a settings list. Throws EExportError when the puzzle does not
    /// offer its format, or none of its items.
    void ApplyFormat(const TExportSettings &settings);
    /// Loads a saved format and applies it.
    void LoadFormat(const std::string &name);
    /// The save-dialog filter of the current choice.
    std::string FilterText() const;
    /// The format of the selected entry of "Format".
    int CurrentFormat() const;

    /// The index of the default EPS font for a letter font: by the face's family, then the
    /// entry of that family with the font's weight and slant.
    static int DefaultEpsFont(const std::string &face, bool bold, bool italic);

private:
    void adaptToGrid();
    void fillFormats();
    void selectFormat(int format);
    void rebuildItems();
    void updateButtons(QAbstractButton *clicked = nullptr);
    void setNewFormatName();
    void connectOptions();
    void updateAntiAlias();
    void pdfColumnsChanged();
    void rtfOneParaClicked();
    void exportFile();
    void copyToClipboard();
    void saveFormat();
    void saveAsDefault();
    void storeFormat(const std::string &name);
    void chooseSavedFormat();
    void newFormatNameEdited();
    void reloadGroups();
    void groupClicked();
    void updateGroupButtons();
    std::vector<std::string> groupList() const;
    void addGroup();
    void saveGroup();
    void exportGroup();
    void deleteGroup();
    void deleteSavedFormat();
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// Runs a handler; an export error is shown and the dialog stays open.
    template <typename Work> void reporting(Work work);

    std::unique_ptr<Ui::ExportDi> ui_;
    TGrid &grid_;
    TExporter exporter_;
    TExportDiActions actions_;
    QButtonGroup *formatButtons_;
    std::vector<QAbstractButton *> itemButtons_;
    TFormatSet refusedForSize_ = 0;
    bool basicEpsAllowed_ = true;
    bool applying_ = false;
    bool groupsNeedReload_ = true;
};
