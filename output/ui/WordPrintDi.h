#pragma once

#include "output/OfficeProgram.h"
#include "output/PrintOptions.h"
#include "output/WorksheetChoices.h"
#include "output/WorksheetDocument.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPrinter;
class TGrid;

namespace Ui {
class WordPrintDi;
}

/// The worksheet dialog: the puzzle with its clues (or fill-in words) in columns, sent to the
/// printer (the caller prints Options() when the dialog is accepted), to a PDF file, or to the
/// office suite's word processor as a document to look at, print or edit. The office action is
/// there only when an office program is installed.
class TWordPrintDi : public QDialog
{
    Q_OBJECT

public:
    /// officeProgram: the word processor's program, empty when none is installed. The printer
    /// is the one the caller prints on; its paper is the office document's.
    TWordPrintDi(QWidget *parent, TGrid &grid, QPrinter &printer, const TPrintSettings &settings,
                 std::string officeProgram);
    ~TWordPrintDi() override;

    /// Opens on the office action (the caller was asked for the word processor).
    bool OpenForWord = false;
    /// The print job chosen when the dialog is accepted.
    const TPrintOptions &Options() const { return options_; }
    /// The paper of the office document.
    TWorksheetPage Page;
    /// Where the office documents are written and the office program keeps its profile.
    std::string DocumentFolder;

    // Replaceable for tests.
    std::function<bool()> HasPrinter;
    std::function<std::string()> AskPdfFileName;
    /// Runs the preview of a job; true when the user pressed its Print.
    std::function<bool(const TPrintOptions &)> RunPreview;
    TPageCounter CountPages;
    std::function<void(const std::string &document, TOfficeAction action)> OpenInOffice;
    /// The word processor's templates the document can be made from.
    std::function<std::vector<std::string>()> ListTemplates;
    /// Makes the document of a template (by name) with the worksheet's content: the document
    /// file written from the body.
    std::function<void(const std::string &templateName, const std::string &body,
                       const std::string &document)>
        ApplyTemplate;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TWorksheetChoices choices() const;
    void showChoices(const TWorksheetChoices &choices);
    void connectRules();
    TWorksheetAction action() const;
    void actionButsClick();
    void setLayout(bool wrap, bool below);
    void columnsChanged(int columns);
    void print();
    void savePdf();
    void preview(bool thenPdf);
    void officeAction(TOfficeAction action);
    void officeDefaults(const std::string &officeProgram);
    void listTemplates(const std::string &remembered);
    std::string templateDocument(const std::string &rtfDocument);

    std::unique_ptr<Ui::WordPrintDi> ui_;
    TGrid &grid_;
    QPrinter &printer_;
    TPrintSettings settings_;
    TPrintOptions options_;
};
