#pragma once

#include "output/WebExporter.h"

#include <QDialog>
#include <memory>

namespace Ui {
class HTMLOptDi;
}

/// The HTML options of a web page: one paragraph of clues, the style sheet, small spaces,
/// black-and-white pictures and hint links.
class THTMLOptDi : public QDialog
{
    Q_OBJECT

public:
    explicit THTMLOptDi(QWidget *parent = nullptr);
    ~THTMLOptDi() override;

    void SetOptions(const THtmlOptions &options);
    /// The boxes as options; the links byte always has bit 1 set.
    THtmlOptions Options() const;

private:
    std::unique_ptr<Ui::HTMLOptDi> ui_;
};

/// Shows the dialog for the options; true, with the options changed, on OK.
bool EditHtmlOptions(QWidget *parent, THtmlOptions &options);
