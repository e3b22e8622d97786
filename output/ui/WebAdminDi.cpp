/*
 * Builds the web addresses of a hosting account and offers to close that account or forget its
 * details. The addresses build on one another, from home page to administration page to the
 * signed-in address, and an empty home page makes the others empty. Both buttons clear the
 * caller's account through the pointer in context_: Button1Click only after the service has
 * confirmed the closing, Button2Click without contacting the service.
 */
#include "output/ui/WebAdminDi.h"

#include "common/Exceptions.h"
#include "common/Md5.h"
#include "output/HttpThread.h"
#include "output/ui/UploadWaitDi.h"
#include "platform/MessageBox.h"
#include "ui_WebAdminDi.h"

#include <QApplication>
#include <QUrl>

namespace {

std::string percentEncoded(const std::string &value)
{
    return QByteArray::fromStdString(value).toPercentEncoding().toStdString();
}

// The hourglass while the request runs, however it ends.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

std::string AccountHomePage(const TWebAccount &account)
{
    // The domain and user name come from the settings: the address is built from its parts,
    // so that neither can name another host.
    QUrl address;
    address.setScheme("https");
    address.setHost(QString::fromStdString(account.Domain), QUrl::StrictMode);
    address.setPath("/" + QString::fromStdString(account.UserName) + "/");
    // StrictMode leaves the host empty when the domain is no valid host name. A "/" in the user
    // name would add steps to the path, so such a name gives no address either.
    if (!address.isValid() || address.host().isEmpty() || account.UserName.empty() ||
        account.UserName.find('/') != std::string::npos)
        return {};
    return address.toString(QUrl::FullyEncoded).toStdString();
}

std::string AccountAdminPage(const TWebAccount &account)
{
    const std::string home = AccountHomePage(account);
    return home.empty() ? home : home + "admin/";
}

std::string AccountAdminAddress(const TWebAccount &account)
{
    const std::string page = AccountAdminPage(account);
    if (page.empty())
        return page;
    TMd5Digest digest;
    Md5OfString(account.Password, digest);
    return page + "?crypt=" + QString::fromStdString(DigestToHex(digest)).toLower().toStdString();
}

TWebAdminDi::TWebAdminDi(QWidget *parent, const TWebDialogContext &context)
    : QDialog(parent), ui_(std::make_unique<Ui::WebAdminDi>()), context_(context)
{
    ui_->setupUi(this);
    showLinks();
    ShowPasswordKeeping(*ui_->KeepingNote, *ui_->KeepInFileBox, context_.Keeping);
    connect(ui_->Button1, &QPushButton::clicked, this, &TWebAdminDi::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TWebAdminDi::Button2Click);
    connect(ui_->CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TWebAdminDi::~TWebAdminDi() = default;

void TWebAdminDi::showLinks()
{
    const TWebAccount account = context_.Account ? *context_.Account : TWebAccount();
    ui_->HomeLink->setText(QString::fromStdString(AccountHomePage(account)));
    ui_->HomeLink->URL = AccountHomePage(account);
    // The label shows the plain page, while the link itself carries the password's digest, which
    // so stays out of the visible text.
    ui_->AdminLink->setText(QString::fromStdString(AccountAdminPage(account)));
    ui_->AdminLink->URL = AccountAdminAddress(account);
}

void TWebAdminDi::clearAccount()
{
    // Overwrites the caller's account, not a copy. Both callers then close the dialog, whose links
    // still show the old account.
    if (context_.Account)
        *context_.Account = TWebAccount();
}

void TWebAdminDi::Button1Click()
{
    // No account means nothing to close, so not even the question appears. Cancel is the default
    // button, so a stray Enter deletes nothing.
    if (!context_.Account ||
        RunMessageBox(this,
                      "Are you sure you want to close the account, deleting all puzzles and "
                      "submission data?",
                      "Web Export", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK)
        return;
    // The service reads the account from the query of a GET: that is what it answers to. The
    // values are percent-encoded, so a password holding "&" or "=" reaches it whole.
    THTTPThread request;
    if (context_.Proxy)
        request.Proxy = *context_.Proxy;
    request.Url = context_.Export.ServiceAddress + "/scripts/delete_user.php?username=" +
                  percentEncoded(context_.Account->UserName) +
                  "&password=" + percentEncoded(context_.Account->Password);
    std::string reply;
    try {
        // Scoped to the try block, so the normal cursor is back before a message box opens.
        const WaitCursor hourglass;
        // A failed or cancelled request throws EAbort and leaves reply empty, which the test below
        // reports the same way as an empty answer.
        reply = RunHttpRequest(this, request);
    } catch (const EAbort &) {
    }
    if (reply.empty()) {
        RunMessageBox(this, HttpFailureText, "Export", MB_OK | MB_ICONERROR);
    } else if (reply.find("ok=1") != std::string::npos) {
        clearAccount();
        RunMessageBox(this, "Account deleted", "Web Export", MB_OK | MB_ICONINFORMATION);
        accept();
    } else {
        // A reply that does not say the account was closed is no success.
        const size_t message = reply.find("msg=");
        // The message runs from after "msg=" to the reply's end: "ok=0&msg=Wrong password" shows
        // "Wrong password". Without "msg=" the whole reply is shown.
        RunMessageBox(this, message == std::string::npos ? reply : reply.substr(message + 4),
                      "Web Export", MB_OK | MB_ICONERROR);
    }
}

void TWebAdminDi::Button2Click()
{
    if (RunMessageBox(this, "Are you sure you want to clear your username and password details?",
                      "Web Export", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK)
        return;
    clearAccount();
    accept();
}
