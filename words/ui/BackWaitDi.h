#pragma once

#include <QDialog>
#include <memory>
#include <string>

namespace Ui {
class BackWaitDi;
}

/// "Backup": the file a backup or restore is at, and a button that asks it to stop.
class TBackWaitDi : public QDialog
{
    Q_OBJECT

public:
    explicit TBackWaitDi(QWidget *parent);
    ~TBackWaitDi() override;

    /// "Cancel" for a backup, "Abort" for a restore.
    void SetButtonCaption(const QString &caption);
    /// Shows the file's name and lets pending messages run.
    void ShowFile(const std::string &name);
    /// Lets pending messages run; true once the button was pressed.
    bool Cancelled();

private:
    std::unique_ptr<Ui::BackWaitDi> ui_;
    bool cancelled_ = false;
};
