/*
 * Edits a copy of the proxy settings and of the password-keeping choice, and gives them out only
 * when OK finds a whole number as the port. The caller fetches the settings through Proxy, while
 * the keeping choice is written back through its pointer.
 */
#include "output/ui/ConnectionDi.h"

#include "output/ui/WebExportUi.h"
#include "platform/MessageBox.h"
#include "ui_ConnectionDi.h"

TConnectionDi::TConnectionDi(QWidget *parent, const TProxySettings &proxy,
                             TPasswordKeeping *keeping)
    : QDialog(parent), ui_(std::make_unique<Ui::ConnectionDi>()), proxy_(proxy), keeping_(keeping)
{
    ui_->setupUi(this);
    // The choice is the caller's only after OK.
    TPasswordKeeping *shown = nullptr;
    // Without the pointer, shown stays null and nothing is written back on OK.
    if (keeping) {
        choice_ = *keeping;
        shown = &choice_;
    }
    ShowPasswordKeeping(*ui_->KeepingNote, *ui_->KeepInFileBox, shown);
    ui_->ProxyPort->setText(QString::number(proxy.Port));
    ui_->ProxyUser->setText(QString::fromStdString(proxy.UserName));
    ui_->ProxyServer->setText(QString::fromStdString(proxy.Server));
    ui_->ProxyPassword->setText(QString::fromStdString(proxy.Password));
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TConnectionDi::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TConnectionDi::~TConnectionDi() = default;

void TConnectionDi::accept()
{
    const QString port = ui_->ProxyPort->text().trimmed();
    bool ok = false;
    const int value = port.toInt(&ok);
    // Checked before any field is stored, so a bad port leaves proxy_ unchanged and the dialog
    // open.
    if (!ok) {
        RunMessageBox(this, "'" + port.toStdString() + "' is not a valid integer value", "Error",
                      MB_OK | MB_ICONERROR);
        return;
    }
    proxy_.Port = value;
    proxy_.Password = ui_->ProxyPassword->text().trimmed().toStdString();
    proxy_.UserName = ui_->ProxyUser->text().trimmed().toStdString();
    proxy_.Server = ui_->ProxyServer->text().trimmed().toStdString();
    if (keeping_)
        keeping_->KeepInFile = choice_.KeepInFile;
    QDialog::accept();
}
