#pragma once

#include "fill/FillDialogChoices.h"

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;

namespace Ui {
class AutoFillDi;
}

/// The "Grid filling" dialog: the base word list, the minimum score, the optimisation, the
/// pangram and the theme words of an automatic fill. A view over TFillDialogChoices: the
/// controls steer one another and the Fill button (or a double click on a base list) is refused
/// as those choices say.
class TAutoFillDi : public QDialog
{
    Q_OBJECT

public:
    /// lists: the open word lists; themeFiles: the theme lists of the themes folder.
    TAutoFillDi(QWidget *parent, std::vector<std::string> lists,
                std::vector<std::string> themeFiles);
    ~TAutoFillDi() override;

    void SetChoices(const TFillDialogChoices &choices);
    const TFillDialogChoices &Choices() const { return choices_; }

private:
    void showChoices();
    void okClick();

    std::unique_ptr<Ui::AutoFillDi> ui_;
    QButtonGroup *optimization_ = nullptr;
    std::vector<std::string> lists_;
    std::vector<std::string> themeFiles_;
    TFillDialogChoices choices_;
};
