#pragma once

#include "output/HttpThread.h"

#include <QDialog>
#include <memory>

namespace Ui {
class ConnectionDi;
}

/// The proxy through which the program reaches the web site.
class TConnectionDi : public QDialog
{
    Q_OBJECT

public:
    TConnectionDi(QWidget *parent, const TProxySettings &proxy);
    ~TConnectionDi() override;

    /// The settings as entered, texts trimmed; valid after OK.
    const TProxySettings &Proxy() const { return proxy_; }

    void accept() override;

private:
    std::unique_ptr<Ui::ConnectionDi> ui_;
    TProxySettings proxy_;
};
