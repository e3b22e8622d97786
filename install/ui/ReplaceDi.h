#pragma once

#include "install/Setup.h"

#include <QDialog>
#include <memory>

namespace Ui {
class ReplaceDi;
}

/// Asks whether an installed file that differs from the new one is replaced: "&Yes", "&No",
/// "Yes to &All" or "No &to All".
class TReplaceDi : public QDialog
{
    Q_OBJECT

public:
    TReplaceDi(const std::string &fileName, QWidget *parent = nullptr);
    ~TReplaceDi() override;

    TReplaceAnswer Answer() const { return answer_; }

private:
    void answer(TReplaceAnswer answer);

    std::unique_ptr<Ui::ReplaceDi> ui_;
    TReplaceAnswer answer_ = TReplaceAnswer::No;
};
