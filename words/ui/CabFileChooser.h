#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class CabFileChooser;
}

/// "Restore files": the files of a backup to restore, several chosen with Ctrl.
class TCabFileChooser : public QDialog
{
    Q_OBJECT

public:
    TCabFileChooser(QWidget *parent, const std::vector<std::string> &files);
    ~TCabFileChooser() override;

    std::vector<std::string> Chosen() const;

private:
    std::unique_ptr<Ui::CabFileChooser> ui_;
};
