/*
 * Lets the user pick where the blocks start: a button stores its start and closes the dialog,
 * which AskFillBlockStart runs modally.
 */
#include "app/ui/FillBlockDi.h"

#include "common/ui/Help.h"
#include "ui_FillBlockDi.h"

#include <QPushButton>

TFillBlockDi::TFillBlockDi(QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::FillBlockDi>())
{
    ui_->setupUi(this);
    SetHelpContext(*this, 12);
    const std::pair<QPushButton *, TFillBlockStart> buttons[] = {{ui_->FillFrom11, fbFrom11},
                                                                 {ui_->FillFrom21, fbFrom21},
                                                                 {ui_->FillFrom12, fbFrom12},
                                                                 {ui_->FillFrom22, fbFrom22}};
    // The lambda copies start, since it outlives both the loop and the local array.
    for (const auto &[button, start] : buttons)
        connect(button, &QPushButton::clicked, this, [this, start = start] {
            choice_ = start;
            accept();
        });
}

TFillBlockDi::~TFillBlockDi() = default;

std::optional<TFillBlockStart> AskFillBlockStart(QWidget &window)
{
    TFillBlockDi dialog(&window);
    // The result of exec can be ignored, because only the four buttons set choice_.
    dialog.exec();
    return dialog.Choice();
}
