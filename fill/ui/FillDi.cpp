/*
 * Ties the fill dialog's controls to one set of choices. User actions are written to choices_, and
 * where one choice may alter others, showChoices redraws the controls from it. OK puts the choices
 * to CheckFillChoices, and the dialog is accepted only when no refusal comes back.
 */
#include "fill/ui/FillDi.h"

#include "common/ui/Help.h"
#include "platform/MessageBox.h"
#include "ui_FillDi.h"

#include <QButtonGroup>
#include <QSignalBlocker>

TAutoFillDi::TAutoFillDi(QWidget *parent, std::vector<std::string> lists,
                         std::vector<std::string> themeFiles)
    : QDialog(parent), ui_(std::make_unique<Ui::AutoFillDi>()), lists_(std::move(lists)),
      themeFiles_(std::move(themeFiles))
{
    ui_->setupUi(this);
    SetHelpContext(*this, 110);
    optimization_ = new QButtonGroup(this);
    // The ids count from 0 in the order of this list and are cast straight to TFillOptimization,
    // so Opt3 chooses value 3. Reordering the buttons would change what they choose.
    int id = 0;
    for (QRadioButton *button : {ui_->Opt0, ui_->Opt1, ui_->Opt2, ui_->Opt3, ui_->Opt4, ui_->Opt5})
        optimization_->addButton(button, id++);
    for (const std::string &name : lists_) {
        ui_->TheLIsts->addItem(QString::fromStdString(name));
        ui_->ThemeList->addItem(QString::fromStdString(name));
    }
    for (const std::string &name : themeFiles_)
        ui_->ThemeListList->addItem(QString::fromStdString(name));

    // idClicked, clicked and activated report user actions only, so the setters in showChoices do
    // not set off this handler or the next three.
    connect(optimization_, &QButtonGroup::idClicked, this, [this](int chosen) {
        choices_.ChooseOptimization(static_cast<TFillOptimization>(chosen));
        showChoices();
    });
    connect(ui_->PanAlph, &QCheckBox::clicked, this, [this](bool on) {
        choices_.SetPangram(on);
        showChoices();
    });
    connect(ui_->ThemeListList, &QComboBox::activated, this, [this](int index) {
        choices_.ChooseThemeFile(index);
        showChoices();
    });
    connect(ui_->ThemeList, &QComboBox::activated, this, [this](int index) {
        choices_.ChooseThemeWordList(index);
        showChoices();
    });
    // From here on the handlers only store their value; no other control has to be redrawn for it.
    connect(ui_->TheLIsts, &QListWidget::currentRowChanged, this,
            [this](int row) { choices_.BaseList = row; });
    connect(ui_->MinScore, &QSpinBox::valueChanged, this,
            [this](int value) { choices_.MinScore = value; });
    connect(ui_->ThemeLevel, &QComboBox::activated, this,
            [this](int index) { choices_.ThemeLevel = index; });
    connect(ui_->CheckBox1, &QCheckBox::toggled, this,
            [this](bool on) { choices_.SaveAsSettings = on; });
    // A double click on a base list is the Fill button, with all its checks.
    connect(ui_->TheLIsts, &QListWidget::itemDoubleClicked, this, &TAutoFillDi::okClick);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TAutoFillDi::okClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    showChoices();
}

// Defined here because unique_ptr needs the complete Ui::AutoFillDi to delete it, and the header
// only declares that class.
TAutoFillDi::~TAutoFillDi() = default;

void TAutoFillDi::SetChoices(const TFillDialogChoices &choices)
{
    choices_ = choices;
    showChoices();
}

void TAutoFillDi::showChoices()
{
    // These three controls also signal when code sets them. Unblocked, they would write back what
    // the control made of a value, such as a score clamped to the spin box's range.
    const QSignalBlocker lists(ui_->TheLIsts);
    const QSignalBlocker score(ui_->MinScore);
    const QSignalBlocker save(ui_->CheckBox1);
    ui_->TheLIsts->setCurrentRow(choices_.BaseList);
    ui_->MinScore->setValue(choices_.MinScore);
    // button() gives null for an id outside 0 to 5; the radio button checked before then stays
    // checked.
    if (QAbstractButton *button = optimization_->button(choices_.Optimization))
        button->setChecked(true);
    ui_->PanAlph->setChecked(choices_.Pangram);
    ui_->CheckBox1->setChecked(choices_.SaveAsSettings);
    ui_->ThemeListList->setCurrentIndex(choices_.ThemeFile);
    ui_->ThemeList->setCurrentIndex(choices_.ThemeWordList);
    ui_->ThemeLevel->setCurrentIndex(choices_.ThemeLevel);
    // The level is greyed out for the other optimisations but keeps its value in choices_.
    ui_->ThemeLevel->setEnabled(choices_.Optimization == foThemeWords);
}

void TAutoFillDi::okClick()
{
    // A refusal leaves the dialog open with the choices as they were, so the user can correct
    // them.
    if (const auto refusal = CheckFillChoices(choices_)) {
        RunMessageBox(this, *refusal, "Fill Grid", MB_OK | MB_ICONERROR);
        return;
    }
    accept();
}
