/*
 * Records the clicked button through choose() and closes with OK. Cancelling leaves Choice() at
 * its earlier value, at first vdRemainingSpace, so the dialog's result has to be looked at first.
 */
#include "fill/ui/VocabDeleteDi.h"

#include "ui_VocabDeleteDi.h"

TVocabDeleteDi::TVocabDeleteDi(QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::VocabDeleteDi>())
{
    ui_->setupUi(this);
    // extract_ is read at the click, not when connecting, so SetExtractForm() can still change
    // what this button means after construction.
    connect(ui_->RemainBut, &QPushButton::clicked, this,
            [this] { choose(extract_ ? vdExtractWords : vdRemainingSpace); });
    connect(ui_->DelLetBut, &QPushButton::clicked, this, [this] { choose(vdDeleteLetters); });
    connect(ui_->DelAllBut, &QPushButton::clicked, this,
            [this] { choose(vdDeleteLettersAndBlocks); });
    connect(ui_->EmptyBut, &QPushButton::clicked, this, [this] { choose(vdEmptyPuzzle); });
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &TVocabDeleteDi::reject);
}

TVocabDeleteDi::~TVocabDeleteDi() = default;

void TVocabDeleteDi::SetExtractForm()
{
    extract_ = true;
    ui_->RemainBut->setText("Extract words and remake puzzle");
    ui_->DelLetBut->hide();
    ui_->DelAllBut->hide();
}

void TVocabDeleteDi::DisableDeleteLetters()
{
    ui_->DelLetBut->setEnabled(false);
}

void TVocabDeleteDi::choose(TVocabDeleteChoice choice)
{
    choice_ = choice;
    accept();
}
