/*
 * Lets the user select names from a list that the constructor fills; Chosen reads the selection
 * straight from the widget, so it has to be called while the dialog exists.
 */
#include "words/ui/CabFileChooser.h"

#include "common/ui/Help.h"
#include "ui_CabFileChooser.h"

TCabFileChooser::TCabFileChooser(QWidget *parent, const std::vector<std::string> &files)
    : QDialog(parent), ui_(std::make_unique<Ui::CabFileChooser>())
{
    ui_->setupUi(this);
    SetHelpContext(*this, 5032);
    for (const std::string &file : files)
        ui_->FileList->addItem(QString::fromStdString(file));
    // Keeps the dialog from being accepted through the button with nothing selected; Select All
    // also passes through here.
    connect(ui_->FileList, &QListWidget::itemSelectionChanged, this,
            [this] { ui_->RestoreBut->setEnabled(!ui_->FileList->selectedItems().isEmpty()); });
    connect(ui_->SelectAll, &QPushButton::clicked, ui_->FileList, &QListWidget::selectAll);
    connect(ui_->RestoreBut, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CancelBut, &QPushButton::clicked, this, &QDialog::reject);
}

TCabFileChooser::~TCabFileChooser() = default;

std::vector<std::string> TCabFileChooser::Chosen() const
{
    std::vector<std::string> chosen;
    for (const QListWidgetItem *item : ui_->FileList->selectedItems())
        chosen.push_back(item->text().toStdString());
    return chosen;
}
