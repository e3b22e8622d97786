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
    /// Without a keyring the dialog says the password is kept for this session only, and offers
    /// the choice of keeping it in a file.
    TConnectionDi(QWidget *parent, const TProxySettings &proxy,
                  TPasswordKeeping *keeping = nullptr);
    ~TConnectionDi() override;

    /// The settings as entered, texts trimmed; valid after OK.
    const TProxySettings &Proxy() const { return proxy_; }

    void accept() override;

private:
    std::unique_ptr<Ui::ConnectionDi> ui_;
    TProxySettings proxy_;
    TPasswordKeeping *keeping_;
    TPasswordKeeping choice_;
};
