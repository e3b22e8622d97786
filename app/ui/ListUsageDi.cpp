/*
 * Lets the user choose which word lists are searched and within what limits. EditListUsage drives
 * it: Load fills the widgets from a choice, Choice reads them back, and after OK the values are
 * applied and, if asked, saved as defaults. List names move between SrcList and DstList, and the
 * moves stop DstList at MaxAutoFindLists. A move ends in setItem, which puts back a selection,
 * resets the buttons and rebuilds the default-list box from the names now in use.
 */
#include "app/ui/ListUsageDi.h"

#include "app/SettingsKey.h"
#include "app/ui/Main.h"
#include "common/ui/Help.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "ui_ListUsageDi.h"

#include <QSignalBlocker>
#include <algorithm>

namespace {

QString qstr(const std::string &text)
{
    return QString::fromStdString(text);
}

std::vector<std::string> itemTexts(const QListWidget &list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.count(); ++i)
        texts.push_back(list.item(i)->text().toStdString());
    return texts;
}

void fillCombo(QComboBox &combo, const std::vector<std::string> &names, const std::string &chosen)
{
    combo.clear();
    for (const std::string &name : names)
        combo.addItem(qstr(name));
    // findText gives -1 for a name that is not there, which becomes 0, the first name. In an empty
    // box that selects nothing.
    combo.setCurrentIndex(std::max(combo.findText(qstr(chosen)), 0));
}

} // namespace

TListUsageDi::TListUsageDi(QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ListUsageDi>())
{
    ui_->setupUi(this);
    AddHelpButton(*this, 44, *ui_->ButtonBox);
    connect(ui_->AddBut, &QPushButton::clicked, this,
            [this] { moveSelected(*ui_->SrcList, *ui_->DstList); });
    connect(ui_->RemoveBut, &QPushButton::clicked, this,
            [this] { moveSelected(*ui_->DstList, *ui_->SrcList); });
    connect(ui_->AddAllBut, &QPushButton::clicked, this, &TListUsageDi::addAll);
    // clicked is sent for the user's clicks and not for setChecked, so Load can tick the box
    // without lists being moved.
    connect(ui_->UseAll, &QCheckBox::clicked, this, &TListUsageDi::useAllClicked);
    connect(ui_->ButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui_->ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TListUsageDi::~TListUsageDi() = default;

void TListUsageDi::Load(const TListUsageChoice &choice)
{
    // The full set of names is kept so that Choice can hand it back as it came; the anagram and
    // spelling boxes below are filled from it.
    lists_ = choice.Lists;
    (choice.AllPuzzles ? ui_->AllPuzzleLists : ui_->EachPuzzleLists)->setChecked(true);
    ui_->UseAll->setChecked(choice.UseAll);
    ui_->SrcList->clear();
    for (const std::string &name : choice.Available)
        ui_->SrcList->addItem(qstr(name));
    ui_->DstList->clear();
    for (const std::string &name : choice.InUse)
        ui_->DstList->addItem(qstr(name));
    // The default list can be picked from the lists in use alone, so this box has to be refilled
    // whenever those change.
    fillCombo(*ui_->DefList, choice.InUse, choice.DefaultList);
    fillCombo(*ui_->AnagList, lists_, choice.AnagramList);
    fillCombo(*ui_->SpellList, lists_, choice.SpellingList);
    ui_->CheckIntersects->setChecked(choice.CheckIntersects);
    ui_->MinAnagScore->setValue(choice.Usage.MinAnagramScore);
    ui_->MaxAnags->setValue(choice.Usage.MaxAnagrams);
    ui_->MinFindScore->setValue(choice.Usage.MinFindScore);
    ui_->MaxNum->setValue(choice.Usage.MaxMatches);
    ui_->MinSpellScore->setValue(choice.Spell.MinScore);
    ui_->MinSpellLen->setValue(choice.Spell.MinLength);
    ui_->IgnoreUpper->setChecked(choice.Spell.IgnoreUpperCase);
    ui_->IgnoreCap->setChecked(choice.Spell.IgnoreCapitalised);
    ui_->SaveDefault->setChecked(false);
    SetButtons();
}

TListUsageChoice TListUsageDi::Choice() const
{
    TListUsageChoice choice;
    choice.AllPuzzles = ui_->AllPuzzleLists->isChecked();
    choice.UseAll = ui_->UseAll->isChecked();
    choice.Lists = lists_;
    choice.Available = itemTexts(*ui_->SrcList);
    choice.InUse = itemTexts(*ui_->DstList);
    choice.DefaultList = ui_->DefList->currentText().toStdString();
    choice.AnagramList = ui_->AnagList->currentText().toStdString();
    choice.SpellingList = ui_->SpellList->currentText().toStdString();
    choice.CheckIntersects = ui_->CheckIntersects->isChecked();
    // Filled by position: here the most matches come before the least find score, the other way
    // round from Load. A swap would compile, all four being numbers.
    choice.Usage = {ui_->MinAnagScore->value(), ui_->MaxAnags->value(), ui_->MaxNum->value(),
                    ui_->MinFindScore->value()};
    choice.Spell = {ui_->MinSpellScore->value(), ui_->MinSpellLen->value(),
                    ui_->IgnoreUpper->isChecked(), ui_->IgnoreCap->isChecked()};
    choice.SaveAsDefault = ui_->SaveDefault->isChecked();
    return choice;
}

void TListUsageDi::ShowPage(int page)
{
    // A page out of range opens the nearest one: with four tabs, 9 becomes 3 and -1 becomes 0.
    ui_->PageControl1->setCurrentIndex(std::clamp(page, 0, ui_->PageControl1->count() - 1));
}

void TListUsageDi::SetButtons()
{
    const bool available = ui_->SrcList->count() > 0;
    ui_->AddBut->setEnabled(available);
    ui_->AddAllBut->setEnabled(available);
    ui_->RemoveBut->setEnabled(ui_->DstList->count() > 1);
}

bool TListUsageDi::refuseWhenFull()
{
    if (static_cast<size_t>(ui_->DstList->count()) < MaxAutoFindLists)
        return false;
    RunMessageBox(this, "Number of lists limited to " + std::to_string(MaxAutoFindLists), "Error",
                  MB_OK | MB_ICONERROR);
    return true;
}

// Lists go from the last selected to the first; into the lists in use each one that would
// pass the limit is refused and stays where it was.
void TListUsageDi::moveSelected(QListWidget &from, QListWidget &to)
{
    int firstRow = -1;
    // Going backwards keeps the rows still to be visited in place when one is taken out. With rows
    // 1 and 3 selected, 3 goes first, then 1, and firstRow ends as 1.
    for (int row = from.count() - 1; row >= 0; --row) {
        if (!from.item(row)->isSelected())
            continue;
        const QString name = from.item(row)->text();
        firstRow = row;
        // A refused list is skipped rather than ending the loop, so the message comes once for
        // every selected list that does not fit. firstRow is already set, so the selection returns
        // to it.
        if (&to == ui_->DstList && refuseWhenFull())
            continue;
        delete from.takeItem(row);
        // Lists in use keep the order in which they were added; the available ones are kept
        // sorted.
        if (&to == ui_->DstList)
            to.addItem(name);
        else
            insertSorted(to, name);
    }
    untickUseAll();
    setItem(from, firstRow);
}

void TListUsageDi::addAll()
{
    // takeItem hands the row over and addItem takes it on, so nothing is copied or freed. The
    // limit is tested in the loop, without a message.
    while (ui_->SrcList->count() > 0 &&
           static_cast<size_t>(ui_->DstList->count()) < MaxAutoFindLists)
        ui_->DstList->addItem(ui_->SrcList->takeItem(0));
    // Rows left over mean that the loop stopped at the limit, so this call shows the message, once
    // for the whole move.
    if (ui_->SrcList->count() > 0)
        refuseWhenFull();
    untickUseAll();
    setItem(*ui_->SrcList, 0);
}

void TListUsageDi::useAllClicked(bool checked)
{
    if (!checked)
        return;
    // The lists in use first go back among the available ones, then as many as the limit allows
    // are taken from the top. The lists in use thus end in the order of the available list, and
    // those past the limit stay behind without a message.
    while (ui_->DstList->count() > 0) {
        const std::unique_ptr<QListWidgetItem> item(ui_->DstList->takeItem(0));
        insertSorted(*ui_->SrcList, item->text());
    }
    while (ui_->SrcList->count() > 0 &&
           static_cast<size_t>(ui_->DstList->count()) < MaxAutoFindLists)
        ui_->DstList->addItem(ui_->SrcList->takeItem(0));
    setItem(*ui_->SrcList, 0);
}

void TListUsageDi::insertSorted(QListWidget &list, const QString &name)
{
    const std::string key = name.toStdString();
    int row = 0;
    // Names compare byte by byte, so capitals come first: "Zoo" stands before "apple". A name
    // equal to one already there goes in front of it.
    while (row < list.count() && list.item(row)->text().toStdString() < key)
        ++row;
    list.insertItem(row, name);
}

// The list that lost items keeps the focus on the place where the first of them stood.
void TListUsageDi::setItem(QListWidget &lost, int firstRow)
{
    lost.setFocus();
    lost.clearSelection();
    if (lost.count() > 0) {
        // firstRow is -1 when nothing was selected, which gives row 0. When the last of five rows
        // was taken, firstRow 4 is cut to 3, the new last row.
        const int row = firstRow < 0 ? 0 : std::min(firstRow, lost.count() - 1);
        lost.setCurrentRow(row);
        lost.item(row)->setSelected(true);
    }
    SetButtons();
    refillDefaultList();
}

void TListUsageDi::refillDefaultList()
{
    // The choice is read before the box is cleared. It survives if its list is still in use;
    // otherwise the first one becomes the default.
    const std::string chosen = ui_->DefList->currentText().toStdString();
    fillCombo(*ui_->DefList, itemTexts(*ui_->DstList), chosen);
}

void TListUsageDi::untickUseAll()
{
    const QSignalBlocker blocker(ui_->UseAll);
    ui_->UseAll->setChecked(false);
}

bool EditListUsage(TMain &main, TGrid &grid, QWidget *owner, int page)
{
    // One snapshot of the open lists serves both loading and applying, so the choice is applied to
    // the same lists that were offered.
    const std::vector<TWordListEntry> open = main.OpenWordLists();
    TListUsageDi dialog(owner);
    dialog.Load(LoadListUsage(main.Settings, grid, open));
    dialog.ShowPage(page);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const TListUsageChoice choice = dialog.Choice();
    ApplyListUsage(choice, main.Settings, grid, open);
    if (!choice.SaveAsDefault)
        return true;
    try {
        const std::unique_ptr<TRegistry> reg = OpenSettingsKey(true);
        WriteListUsageDefaults(*reg, main.Settings, grid.GetDefaultWordList());
    } catch (const std::exception &error) {
        // The grid and the program have taken the values by now, so a failure to save the defaults
        // is reported but still counts as accepted.
        RunMessageBox(owner, error.what(), "Error", MB_OK | MB_ICONERROR);
    }
    return true;
}
