#pragma once

#include "model/AlternateBlocks.h"

#include <QDialog>
#include <memory>
#include <optional>

namespace Ui {
class FillBlockDi;
}

/// The Fill Blocks dialog: one button for each square the blocks start from, and Cancel.
class TFillBlockDi : public QDialog
{
    Q_OBJECT

public:
    explicit TFillBlockDi(QWidget *parent);
    ~TFillBlockDi() override;

    /// The start of the button pressed; none after Cancel.
    std::optional<TFillBlockStart> Choice() const { return choice_; }

private:
    std::unique_ptr<Ui::FillBlockDi> ui_;
    std::optional<TFillBlockStart> choice_;
};

/// Shows the Fill Blocks dialog over the window; the start chosen, or none.
std::optional<TFillBlockStart> AskFillBlockStart(QWidget &window);
