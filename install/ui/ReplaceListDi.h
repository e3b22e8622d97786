#pragma once

#include "install/Setup.h"

#include <QDialog>
#include <memory>

namespace Ui {
class ReplaceListDi;
}

/// Asks whether an installed word list that differs from the new one is replaced, kept, or
/// renamed to make room for the new one.
class TReplaceListDi : public QDialog
{
    Q_OBJECT

public:
    TReplaceListDi(const std::string &listName, QWidget *parent = nullptr);
    ~TReplaceListDi() override;

    TReplaceListAnswer Answer() const { return answer_; }

private:
    void answer(TReplaceListAnswer answer);

    std::unique_ptr<Ui::ReplaceListDi> ui_;
    TReplaceListAnswer answer_ = TReplaceListAnswer::No;
};
