#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class TemplateDi;
}

/// The template name dialog of Save as template (a name typed or chosen) and of Apply template
/// (a name chosen among the listed ones). OK is enabled exactly while the name is not empty.
class TTemplateDi : public QDialog
{
    Q_OBJECT

public:
    TTemplateDi(QWidget *parent, const std::vector<std::string> &names, bool chooseOnly);
    ~TTemplateDi() override;

    std::string TemplateName() const;
    void SetTemplateName(const std::string &name);
    bool OkEnabled() const;

private:
    void DoChange();

    std::unique_ptr<Ui::TemplateDi> ui_;
};

/// Shows the dialog modally; nothing when it was cancelled.
std::optional<std::string> AskTemplateName(QWidget *parent, const std::vector<std::string> &names,
                                           bool chooseOnly);
