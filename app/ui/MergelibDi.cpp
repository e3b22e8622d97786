/*
 * Keeps the two lists in step so that a target is not offered as its own source. Choosing a target
 * rebuilds the source list and turns OK off; choosing a source turns it on. Target, Sources and
 * AddDuplicates then read the answer from the controls.
 */
#include "app/ui/MergelibDi.h"

#include "clues/ui/AnsiText.h"
#include "ui_MergelibDi.h"

TMergelibDi::TMergelibDi(QWidget *parent, const std::vector<std::string> &libraries)
    : QDialog(parent), ui_(std::make_unique<Ui::MergelibDi>()), libraries_(libraries)
{
    ui_->setupUi(this);
    for (const std::string &library : libraries_)
        ui_->AddToLib->addItem(QStringOfAnsi(library));
    connect(ui_->AddToLib, &QListWidget::itemSelectionChanged, this, &TMergelibDi::AddToLibClick);
    connect(ui_->AddLibs, &QListWidget::itemSelectionChanged, this, &TMergelibDi::AddLibsClick);
}

// Defined here, where the Ui class is complete, because the unique_ptr member has to delete it.
TMergelibDi::~TMergelibDi() = default;

void TMergelibDi::AddToLibClick()
{
    ui_->OKBtn->setEnabled(false);
    ui_->AddLibs->clear();
    const std::string target = Target();
    if (target.empty())
        return;
    for (const std::string &library : libraries_)
        if (library != target)
            ui_->AddLibs->addItem(QStringOfAnsi(library));
}

void TMergelibDi::AddLibsClick()
{
    ui_->OKBtn->setEnabled(!ui_->AddLibs->selectedItems().isEmpty());
}

std::string TMergelibDi::Target() const
{
    const QList<QListWidgetItem *> items = ui_->AddToLib->selectedItems();
    return items.isEmpty() ? std::string() : AnsiOfQString(items.front()->text());
}

std::vector<std::string> TMergelibDi::Sources() const
{
    std::vector<std::string> sources;
    // Walking the rows gives the order listed, which selectedItems() does not promise.
    for (int i = 0; i < ui_->AddLibs->count(); ++i)
        if (ui_->AddLibs->item(i)->isSelected())
            sources.push_back(AnsiOfQString(ui_->AddLibs->item(i)->text()));
    return sources;
}

bool TMergelibDi::AddDuplicates() const
{
    return ui_->DupsCheck->isChecked();
}
