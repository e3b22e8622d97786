/*
 * Shows the running counts of a word list rebuild and passes a Cancel click on to the list. The
 * counts are repainted at once, without waiting for the event loop, and clicks are handled when
 * ProcessMessages runs the waiting events. A wait cursor is set from construction until Finish,
 * which either hides the window or holds it open with the totals.
 */
#include "words/ui/AddWaitDi.h"

#include "ui_AddWaitDi.h"
#include "words/WordList.h"

#include <QApplication>

TAddWaitDi::TAddWaitDi(QWidget *owner, TWordList &list, const TProgressSetup &setup)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::AddWaitDi>()), setup_(setup)
{
    ui_->setupUi(this);
    ui_->FromLabel->setText(setup.Caption.empty() ? QStringLiteral("Updating list...")
                                                  : QString::fromStdString(setup.Caption));
    ui_->AddedCaption->setVisible(!setup.HideAdded);
    ui_->AddedLabel->setVisible(!setup.HideAdded);
    ui_->RemovedCaption->setVisible(!setup.HideRemoved);
    ui_->RemovedLabel->setVisible(!setup.HideRemoved);
    ui_->DupCaption->setVisible(!setup.HideDuplicates);
    ui_->DupLabel->setVisible(!setup.HideDuplicates);
    // The list is held by reference, so it must outlive the dialog.
    connect(ui_->CancelBut, &QPushButton::clicked, this, [&list] { list.Cancel(); });
    connect(ui_->OKBut, &QPushButton::clicked, this, &QDialog::accept);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (setup.HourglassOnly)
        return;
    // The owner takes no input while the list is rewritten under it.
    setWindowModality(Qt::WindowModal);
    show();
}

TAddWaitDi::~TAddWaitDi()
{
    QApplication::restoreOverrideCursor();
}

void TAddWaitDi::ShowLetterCount(int letters)
{
    ui_->LengthLabel->setText(QString::number(letters));
    ui_->LengthLabel->repaint();
}

void TAddWaitDi::ShowAdded(int count)
{
    ui_->AddedLabel->setText(QString::number(count));
    ui_->AddedLabel->repaint();
}

void TAddWaitDi::ShowRemoved(int count)
{
    ui_->RemovedLabel->setText(QString::number(count));
    ui_->RemovedLabel->repaint();
}

void TAddWaitDi::ShowChanged(int count)
{
    ui_->DupLabel->setText(QString::number(count));
    ui_->DupLabel->repaint();
}

void TAddWaitDi::ClearCaption()
{
    ui_->FromLabel->clear();
}

void TAddWaitDi::ProcessMessages()
{
    QApplication::processEvents();
}

void TAddWaitDi::Finish()
{
    // The wait cursor is swapped for an arrow rather than just removed, so one override remains
    // for the destructor to restore.
    QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    if (setup_.HourglassOnly || setup_.CloseQuietly || !setup_.ShowSummary) {
        hide();
        return;
    }
    ui_->CancelBut->hide();
    ui_->OKBut->show();
    ui_->OKBut->setDefault(true);
    ui_->FromLabel->clear();
    ui_->LengthLabel->clear();
    // A change of modality takes effect only on a hidden window, so it is hidden before exec shows
    // it again as a modal dialog.
    hide();
    exec();
}

TProgressFactory TAddWaitDi::Factory(std::function<QWidget *()> owner)
{
    // The owner is asked for at each rebuild, not when the factory is made.
    return [owner = std::move(owner)](TWordList &list, const TProgressSetup &setup) {
        return std::unique_ptr<TWordListProgress>(new TAddWaitDi(owner(), list, setup));
    };
}
