#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TPrintout;

/// The progress window of a printer job: what is printing and on which printer, with a Cancel
/// button that stops the running job before its next clue or section.
class TAbortPrintDi : public QDialog
{
    Q_OBJECT

public:
    explicit TAbortPrintDi(QWidget *parent = nullptr);

    /// Shows the window (not modal) for a job printing a window of this caption.
    void Start(TPrintout &printout, const QString &caption, const QString &printerName);
    /// Closes the window at the end of the job; Cancel no longer reaches it.
    void Finish();

private:
    void DoAbort();

    QLabel *jobLabel_;
    QLabel *printerLabel_;
    QPushButton *cancelButton_;
    TPrintout *printout_ = nullptr;
};

/// The program's single progress window, made on first use and kept until exit.
TAbortPrintDi &GetAbortPrintDialog();
