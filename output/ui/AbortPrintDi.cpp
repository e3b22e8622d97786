/*
 * Shows a small progress window with a Cancel button while a print job runs. Start ties the window
 * to a job and Finish unties it; in between, a click is passed on to the printout. The click
 * arrives only when events are processed during the job.
 */
#include "output/ui/AbortPrintDi.h"

#include "output/Printout.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAbortPrintDi::TAbortPrintDi(QWidget *parent)
    : QDialog(parent), jobLabel_(new QLabel(this)), printerLabel_(new QLabel(this)),
      cancelButton_(new QPushButton("Cancel", this))
{
    setWindowTitle("Printing");
    jobLabel_->setObjectName("JobLabel");
    printerLabel_->setObjectName("PrinterLabel");
    cancelButton_->setObjectName("CancelButton");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(jobLabel_);
    layout->addWidget(printerLabel_);
    layout->addWidget(cancelButton_, 0, Qt::AlignHCenter);
    connect(cancelButton_, &QPushButton::clicked, this, &TAbortPrintDi::DoAbort);
}

void TAbortPrintDi::Start(TPrintout &printout, const QString &caption, const QString &printerName)
{
    // The printout is borrowed, so Finish must be called before it is destroyed.
    printout_ = &printout;
    jobLabel_->setText("Printing:  " + caption);
    printerLabel_->setText(printerName);
    cancelButton_->setEnabled(true);
    show();
    // Lets the window appear before the job keeps the thread busy.
    QCoreApplication::processEvents();
}

void TAbortPrintDi::Finish()
{
    printout_ = nullptr;
    hide();
}

void TAbortPrintDi::DoAbort()
{
    // Null once Finish has run, so a late click cancels nothing.
    if (printout_)
        printout_->Cancel();
    // One press is enough: the job stops at its next clue or section.
    cancelButton_->setEnabled(false);
}

TAbortPrintDi &GetAbortPrintDialog()
{
    // Kept until exit: the job's window may close, the progress window stays.
    static TAbortPrintDi *const dialog = new TAbortPrintDi();
    return *dialog;
}
