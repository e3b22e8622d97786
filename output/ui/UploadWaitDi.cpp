/*
 * Runs an HTTP request on its thread while a local event loop keeps the wait window responding. A
 * timer polls the request until it has finished, and only then is the thread joined and its
 * outcome read.
 */
#include "output/ui/UploadWaitDi.h"

#include "common/Exceptions.h"
#include "output/HttpThread.h"
#include "ui_UploadWaitDi.h"

#include <QEventLoop>
#include <QTimer>

TUploadWaitDi::TUploadWaitDi(QWidget *parent, THTTPThread &request)
    : QDialog(parent), ui_(std::make_unique<Ui::UploadWaitDi>()), request_(request)
{
    ui_->setupUi(this);
    connect(ui_->Button1, &QPushButton::clicked, this, &TUploadWaitDi::Button1Click);
}

TUploadWaitDi::~TUploadWaitDi() = default;

void TUploadWaitDi::Button1Click()
{
    // Only asks the request to stop; RunHttpRequest keeps waiting until it reports Finished.
    cancelled_ = true;
    request_.Cancel();
}

std::string RunHttpRequest(QWidget *owner, THTTPThread &request)
{
    // Not a child of the owner, which is disabled while the request runs.
    TUploadWaitDi wait(nullptr, request);
    // Only the wait window answers the user while the request runs.
    struct OwnerDisabled
    {
        QWidget *Owner;
        explicit OwnerDisabled(QWidget *owner) : Owner(owner)
        {
            if (Owner)
                Owner->setEnabled(false);
        }
        // Runs on the EAbort path too, so a failed request does not leave the owner disabled.
        ~OwnerDisabled()
        {
            if (Owner) {
                Owner->setEnabled(true);
                Owner->show();
            }
        }
    } disabled(owner);
    wait.show();
    request.Start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (request.Finished())
            loop.quit();
    });
    poll.start(20);
    loop.exec();
    request.Join();
    if (request.Failed())
        throw EAbort();
    return request.Reply();
}
