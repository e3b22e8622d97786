#pragma once

#include <QDialog>
#include <memory>
#include <string>

class THTTPThread;

namespace Ui {
class UploadWaitDi;
}

/// The window shown while a request to the web site runs, with a Cancel button that makes the
/// request fail.
class TUploadWaitDi : public QDialog
{
    Q_OBJECT

public:
    explicit TUploadWaitDi(QWidget *parent, THTTPThread &request);
    ~TUploadWaitDi() override;

    bool Cancelled() const { return cancelled_; }

private:
    void Button1Click();

    std::unique_ptr<Ui::UploadWaitDi> ui_;
    THTTPThread &request_;
    bool cancelled_ = false;
};

/// What the user is told when a request to the web site fails.
constexpr const char *HttpFailureText =
    "Could not connect to website. Make sure you are online and try again.";

/// Runs the request on its own thread while the owner is disabled and the wait window is up,
/// and returns its reply. A failed or cancelled request ends with EAbort.
std::string RunHttpRequest(QWidget *owner, THTTPThread &request);
