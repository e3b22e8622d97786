#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class MergelibDi;
}

/// "Merge grid libraries": the library that others are merged into, the libraries merged, and
/// whether shapes it holds already are added again.
class TMergelibDi : public QDialog
{
    Q_OBJECT

public:
    /// Lists the libraries as targets.
    TMergelibDi(QWidget *parent, const std::vector<std::string> &libraries);
    ~TMergelibDi() override;

    /// A new target: the other libraries are offered as sources, none selected.
    void AddToLibClick();
    /// "&Add" is enabled while a source is selected.
    void AddLibsClick();

    /// The target's name; empty for none.
    std::string Target() const;
    /// The selected sources in the order listed.
    std::vector<std::string> Sources() const;
    bool AddDuplicates() const;

private:
    std::unique_ptr<Ui::MergelibDi> ui_;
    std::vector<std::string> libraries_;
};
