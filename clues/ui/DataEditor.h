#pragma once

#include "clues/ClueData.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class DataEditor;
}
class TDataBrowser;

/// "Edit Database Clue": one record, for the clue-database manager (browser) or for a clue
/// list (OnSave).
class TDataEditor : public QDialog
{
    Q_OBJECT

public:
    TDataEditor(QWidget *parent, TDataBrowser *browser);
    ~TDataEditor() override;

    /// The edited line's index in the manager's current group; -1 for a new record.
    int RecordIndex = -1;
    /// Called with every saved record when there is no browser.
    std::function<void(const TClueData &)> OnSave;

    /// Shows a record: its date ticked exactly when it has one (else today); the explanation's
    /// drop-down offers the citations.
    void ShowRecord(const TClueData &record, const std::vector<std::string> &citations = {});
    /// Today's date, unticked.
    void ResetDate();
    void SetFonts(const QFont &wordFont, const QFont &clueFont);

    /// OK is enabled while the cleaned word and the clue are not empty.
    void ChangeWord();
    void OKBtnClick();
    void NewButClick();
    void Button1Click();
    /// Saves the record to the manager or through OnSave; false, after telling the user, when
    /// the answer is empty or holds a comma or a double quote, or the clue is empty.
    bool SaveRecord();

private:
    std::unique_ptr<Ui::DataEditor> ui_;
    TDataBrowser *browser_;
};
