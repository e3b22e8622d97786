/*
 * Shows a job's current file and records a press of its button; ShowFile and Cancelled both run
 * pending events, which lets the window repaint and the click arrive.
 */
#include "words/ui/BackWaitDi.h"

#include "ui_BackWaitDi.h"

#include <QApplication>

TBackWaitDi::TBackWaitDi(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::BackWaitDi>())
{
    ui_->setupUi(this);
    // The press only sets a flag, which stays set.
    connect(ui_->CancelBut, &QPushButton::clicked, this, [this] { cancelled_ = true; });
}

TBackWaitDi::~TBackWaitDi() = default;

void TBackWaitDi::SetButtonCaption(const QString &caption)
{
    ui_->CancelBut->setText(caption);
}

void TBackWaitDi::ShowFile(const std::string &name)
{
    ui_->FileName->setText(QString::fromStdString(name));
    QApplication::processEvents();
}

bool TBackWaitDi::Cancelled()
{
    QApplication::processEvents();
    return cancelled_;
}
