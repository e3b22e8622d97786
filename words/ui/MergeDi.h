#pragma once

#include "words/WordListMerge.h"

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class MergeDi;
}

/// "Merge Word Lists": the lists to merge into one list and how their words count.
class TMergeDi : public QDialog
{
    Q_OBJECT

public:
    /// names: the lists that can be merged in; target: the list they go into.
    TMergeDi(QWidget *parent, const std::vector<std::string> &names, const std::string &target);
    ~TMergeDi() override;

    std::vector<std::string> Chosen() const;
    TMergeOptions Options() const;
    bool AdjustOnly() const;

private:
    std::unique_ptr<Ui::MergeDi> ui_;
};
