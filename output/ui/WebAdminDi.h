#pragma once

#include "output/ui/WebExportUi.h"

#include <QDialog>
#include <memory>

namespace Ui {
class WebAdminDi;
}

/// The hosting account: links to its public home page and its administration page, closing
/// the account, and clearing the account details the program keeps.
class TWebAdminDi : public QDialog
{
    Q_OBJECT

public:
    /// The context's account, proxy and password keeping are used and changed.
    TWebAdminDi(QWidget *parent, const TWebDialogContext &context);
    ~TWebAdminDi() override;

    /// "Close account, deleting all puzzles": asks, then asks the service to close it.
    void Button1Click();
    /// Clears the account details the program keeps, after asking.
    void Button2Click();

private:
    void showLinks();
    void clearAccount();

    std::unique_ptr<Ui::WebAdminDi> ui_;
    TWebDialogContext context_;
};

/// The account's public home page, "https://" + domain + "/" + user name + "/"; empty when the
/// domain is no host name.
std::string AccountHomePage(const TWebAccount &account);
/// The administration page, home page + "admin/", and the address that opens it signed in: it
/// adds "?crypt=" and the MD5 digest of the password in lower-case hexadecimal.
std::string AccountAdminPage(const TWebAccount &account);
std::string AccountAdminAddress(const TWebAccount &account);
