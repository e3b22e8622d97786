/*
 * Lets the user pick a clue database from a list of names or add one by choosing a file. OK
 * follows the selection, and the caller reads the result through SelectedName and MakeActive.
 */
#include "clues/ui/UseDataCluesDi.h"

#include "ui_UseDataCluesDi.h"

#include <QFileDialog>

TUseDataCluesDi::TUseDataCluesDi(QWidget *parent, const std::vector<std::string> &names,
                                 const std::string &current, std::string databaseFolder)
    : QDialog(parent), ui_(std::make_unique<Ui::UseDataCluesDi>()),
      databaseFolder_(std::move(databaseFolder))
{
    ui_->setupUi(this);
    for (const std::string &name : names)
        ui_->DataNames->addItem(QString::fromStdString(name));
    connect(ui_->DataNames, &QListWidget::itemSelectionChanged, this,
            &TUseDataCluesDi::DataNamesClick);
    connect(ui_->LoadDatBut, &QPushButton::clicked, this, &TUseDataCluesDi::LoadDatButClick);
    if (!current.empty())
        select(QString::fromStdString(current));
    // Called by hand because no selection signal comes when nothing was selected, and OK must then
    // start disabled.
    DataNamesClick();
}

TUseDataCluesDi::~TUseDataCluesDi() = default;

// A name that is not in the list leaves the selection as it was.
void TUseDataCluesDi::select(const QString &name)
{
    const QList<QListWidgetItem *> items = ui_->DataNames->findItems(name, Qt::MatchExactly);
    if (!items.isEmpty())
        ui_->DataNames->setCurrentItem(items.front());
}

void TUseDataCluesDi::DataNamesClick()
{
    ui_->OKBtn->setEnabled(!ui_->DataNames->selectedItems().isEmpty());
}

void TUseDataCluesDi::LoadDatButClick()
{
    const QString chosen = QFileDialog::getOpenFileName(
        this, QString(), QString::fromStdString(databaseFolder_),
        QStringLiteral("Clue Database (*.csv *.cdb);;Old Clue Database (*.cdb)"));
    if (chosen.isEmpty())
        return;
    // A chosen file is listed by its full path, and choosing it again selects the existing entry.
    if (ui_->DataNames->findItems(chosen, Qt::MatchExactly).isEmpty())
        ui_->DataNames->addItem(chosen);
    select(chosen);
    DataNamesClick();
}

// Gives the text of the entry, so a listed name or a full path, and an empty string without a
// selection.
std::string TUseDataCluesDi::SelectedName() const
{
    const QList<QListWidgetItem *> items = ui_->DataNames->selectedItems();
    return items.isEmpty() ? std::string() : items.front()->text().toStdString();
}

bool TUseDataCluesDi::MakeActive() const
{
    return ui_->SetActive->isChecked();
}
