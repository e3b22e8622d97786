/*
 * Collects a database name, an optional date and an optional citation for a puzzle's clues. Each
 * option has a tick box that governs two things: whether its field can be edited, and whether its
 * accessor returns the field's content. Unticking therefore keeps what was entered but leaves it
 * out of the result. The OK button depends on the list alone and is worked out again by
 * DataNamesClick after a selection.
 */
#include "app/ui/AddPuzCluesDi.h"

#include "clues/ClueData.h"
#include "clues/ClueDatabaseNames.h"
#include "clues/ui/AnsiText.h"
#include "common/ui/Help.h"
#include "ui_AddPuzCluesDi.h"

#include <QDate>
#include <QInputDialog>

TAddPuzCluesDi::TAddPuzCluesDi(QWidget *parent, const std::vector<std::string> &names,
                               const std::string &current)
    : QDialog(parent), ui_(std::make_unique<Ui::AddPuzCluesDi>())
{
    ui_->setupUi(this);
    SetHelpContext(*this, 5020);
    ui_->DatePicker->setDate(QDate::currentDate());
    AskNewName = [this]() -> std::optional<std::string> {
        bool ok = false;
        const QString name =
            QInputDialog::getText(this, QStringLiteral("Clue Database"),
                                  QStringLiteral("Database Name:"), QLineEdit::Normal, {}, &ok);
        return ok ? std::optional(AnsiOfQString(name)) : std::nullopt;
    };
    for (const std::string &name : names)
        ui_->DataNames->addItem(QStringOfAnsi(name));
    QList<QListWidgetItem *> own =
        ui_->DataNames->findItems(QStringOfAnsi(current), Qt::MatchExactly);
    // The puzzle's own database wins, and a sole entry is the fallback. With A and B listed and C
    // as the current name, nothing is selected and the user must choose; with only A listed, A is
    // selected.
    if (!current.empty() && !own.isEmpty())
        ui_->DataNames->setCurrentItem(own.front());
    else if (ui_->DataNames->count() == 1)
        ui_->DataNames->setCurrentRow(0);
    connect(ui_->DataNames, &QListWidget::itemSelectionChanged, this,
            &TAddPuzCluesDi::DataNamesClick);
    connect(ui_->UseDate, &QCheckBox::toggled, this, &TAddPuzCluesDi::UseDateClick);
    connect(ui_->SetCites, &QCheckBox::toggled, this, &TAddPuzCluesDi::SetCitesClick);
    connect(ui_->Button1, &QPushButton::clicked, this, &TAddPuzCluesDi::Button1Click);
    // The selection above was made before its signal was connected, so OK is set by hand.
    DataNamesClick();
}

TAddPuzCluesDi::~TAddPuzCluesDi() = default;

void TAddPuzCluesDi::DataNamesClick()
{
    ui_->OKBtn->setEnabled(!ui_->DataNames->selectedItems().isEmpty());
}

void TAddPuzCluesDi::UseDateClick()
{
    ui_->DatePicker->setEnabled(ui_->UseDate->isChecked());
}

void TAddPuzCluesDi::SetCitesClick()
{
    ui_->CiteTxt->setEnabled(ui_->SetCites->isChecked());
}

void TAddPuzCluesDi::Button1Click()
{
    const std::optional<std::string> typed = AskNewName();
    // Emptiness is tested after the reduction to a base name, so a cancelled prompt and a name
    // that reduces to nothing both stop here, and the list only gains base names.
    const std::string name = typed ? ClueDatabaseBaseName(*typed) : std::string();
    if (name.empty())
        return;
    const QString shown = QStringOfAnsi(name);
    QList<QListWidgetItem *> items = ui_->DataNames->findItems(shown, Qt::MatchExactly);
    if (items.isEmpty()) {
        ui_->DataNames->addItem(shown);
        // addItem(QString) returns no item, so the new row is looked up; items must not be empty
        // when front() is called below.
        items = ui_->DataNames->findItems(shown, Qt::MatchExactly);
    }
    ui_->DataNames->setCurrentItem(items.front());
    DataNamesClick();
}

std::string TAddPuzCluesDi::SelectedName() const
{
    const QList<QListWidgetItem *> items = ui_->DataNames->selectedItems();
    return items.isEmpty() ? std::string() : AnsiOfQString(items.front()->text());
}

std::string TAddPuzCluesDi::DateText() const
{
    if (!ui_->UseDate->isChecked())
        return {};
    const QDate date = ui_->DatePicker->date();
    return DateToIsoText({date.year(), date.month(), date.day()});
}

std::string TAddPuzCluesDi::Citation() const
{
    if (!ui_->SetCites->isChecked())
        return {};
    const std::string text = AnsiOfQString(ui_->CiteTxt->text());
    // An empty string already stands for the unticked box, so a ticked box with an empty field
    // needs a value of its own.
    return text.empty() ? std::string(" ") : text;
}
