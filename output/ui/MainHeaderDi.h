#pragma once

#include "output/PageHeaders.h"

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QTextCharFormat;
class TGrid;
class TMyRichEdit;

namespace Ui {
class MainHeaderDi;
}

/// The page-header editor: the three rich-text headers of set A or B of a puzzle, with the
/// header codes to insert and the default headers of the settings file.
class TMainHeaderDi : public QDialog
{
    Q_OBJECT

public:
    /// settingsFile: the file of the default headers.
    TMainHeaderDi(QWidget *parent, const std::string &settingsFile);
    ~TMainHeaderDi() override;

    /// Shows set 0 (A) or 1 (B) of the grid's headers, or of the defaults when it has none;
    /// nothing changes for the same grid and set unless the form was shown since.
    void LoadHeaders(TGrid &grid, int set);
    const std::vector<std::string> &DefaultHeaders() const { return defaults_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showEditors();
    void collectEditors();
    void accept() override;
    void saveDefaults();
    void setDefaults();
    void buildToolBar();
    void buildCodeMenu();
    void showSelectionFormat();
    void mergeFormat(const QTextCharFormat &format);

    std::unique_ptr<Ui::MainHeaderDi> ui_;
    std::string settingsFile_;
    std::vector<std::string> defaults_;
    THeaderEditorState state_;
    TGrid *grid_ = nullptr;
    bool reloadOnLoad_ = false;
    bool updating_ = false;
    TMyRichEdit *active_ = nullptr;
};
