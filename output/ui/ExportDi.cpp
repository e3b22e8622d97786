/*
 * Runs the export dialog, where a format, the items to export and the format's options are chosen
 * and then exported, stored under a name or combined into groups. Everything passes through a
 * TExportSettings list: CollectFormat builds it from the controls, ApplyFormat puts a stored one
 * back, and exporter_ does the export. The object names of the option controls are the keys of
 * that list. PrepareForGrid has to run first, because it fits the options to the puzzle and
 * creates the format buttons. While applying_ is set, signals caused by the program do not change
 * the proposed name or the group buttons.
 */
#include "output/ui/ExportDi.h"

#include "common/LangSet.h"
#include "common/TextUtils.h"
#include "common/ui/Help.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"
#include "ui_ExportDi.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <algorithm>
#include <filesystem>
#include <random>

namespace {

constexpr const char *caption = "Export";
// The defaults of options that a format saved before they existed lacks.
const TExportSettings optionDefaults({"RTFEndCluePeriods=0", "RTFClueLineSeparator= "});
// Positions of the radio buttons within PicFormat, so they depend on the order of the buttons in
// the form.
constexpr int pictureGif = 4, pictureTiff = 1, pictureJpeg = 3;
// Positions of the entries in PicColors, on the same condition.
constexpr int coloursMonochrome = 0, coloursMillions = 3;

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

std::string trimmed(const QString &text)
{
    return std::string(TrimBlanksAndControls(text.toStdString()));
}

// The form marks a group with this property. A widget without it returns an invalid variant, which
// converts to false.
bool isRadioGroup(const QWidget *widget)
{
    return widget->property("radioGroup").toBool();
}

// The controls of an option page whose names are settings keys, in page order: labels, the
// buttons inside a radio group and the parts of compound controls are not among them.
// The options page of a format: the page of the form that names the format, or an empty page
// for a format the form has no options for.
QWidget *optionsPage(QStackedWidget &pages, const std::string &formatName)
{
    QWidget *blank = nullptr;
    for (int i = 0; i < pages.count(); ++i) {
        QWidget *page = pages.widget(i);
        if (page->property("formatName").toString() == qs(formatName))
            return page;
        if (page->objectName() == "NoOptionsPage")
            blank = page;
    }
    // The new page gets the name the loop looks for, so a later call finds it again instead of
    // adding another.
    if (!blank) {
        blank = new QWidget(&pages);
        blank->setObjectName("NoOptionsPage");
        pages.addWidget(blank);
    }
    return blank;
}

// The object name doubles as the settings key, so renaming a control in the form makes formats
// already saved lose that option.
std::vector<QWidget *> optionControls(QWidget *page)
{
    std::vector<QWidget *> controls;
    for (QWidget *child : page->findChildren<QWidget *>()) {
        const QString name = child->objectName();
        // findChildren goes through all levels, but only direct children of the page are kept.
        // That drops the buttons inside a radio group while the group itself stays as one control.
        if (name.isEmpty() || name.startsWith("qt_") || qobject_cast<QLabel *>(child) ||
            child->parentWidget() != page)
            continue;
        controls.push_back(child);
    }
    return controls;
}

std::vector<QRadioButton *> radiosOf(QWidget *group)
{
    const QList<QRadioButton *> radios =
        group->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
    return {radios.begin(), radios.end()};
}

// Returns -1 when no button of the group is checked; setRadioIndex ignores that value and leaves
// the group as it is.
int radioIndex(QWidget *group)
{
    const std::vector<QRadioButton *> radios = radiosOf(group);
    for (size_t i = 0; i < radios.size(); ++i)
        if (radios[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

void setRadioIndex(QWidget *group, int index)
{
    const std::vector<QRadioButton *> radios = radiosOf(group);
    if (index >= 0 && index < static_cast<int>(radios.size()))
        radios[static_cast<size_t>(index)]->setChecked(true);
}

// A control's settings value; none for an unchecked box or radio button.
std::optional<std::string> controlValue(QWidget *control)
{
    // An unchecked box is stored by leaving its key out, and ApplyFormat reads a missing key back
    // as unchecked.
    if (auto *box = qobject_cast<QCheckBox *>(control))
        return box->isChecked() ? std::optional<std::string>("1") : std::nullopt;
    if (auto *radio = qobject_cast<QRadioButton *>(control))
        return radio->isChecked() ? std::optional<std::string>("1") : std::nullopt;
    if (isRadioGroup(control))
        return std::to_string(radioIndex(control));
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text().toStdString();
    if (auto *spin = qobject_cast<QSpinBox *>(control))
        return std::to_string(spin->value());
    // An editable list is stored by its text and any other by its position, so inserting an entry
    // into a fixed list shifts what saved formats select.
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->isEditable() ? combo->currentText().toStdString()
                                   : std::to_string(combo->currentIndex());
    return std::nullopt;
}

// The reverse of controlValue: "2" selects the third button of a radio group, and "1" checks a box
// while anything else unchecks it.
void applyValue(QWidget *control, const std::string &value)
{
    // atoi gives 0 for a text that is no number, so an empty value selects the first button of a
    // radio group.
    const int number = std::atoi(value.c_str());
    if (auto *box = qobject_cast<QCheckBox *>(control))
        box->setChecked(value == "1");
    else if (auto *radio = qobject_cast<QRadioButton *>(control))
        radio->setChecked(value == "1");
    else if (isRadioGroup(control))
        setRadioIndex(control, number);
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(qs(value));
    else if (auto *spin = qobject_cast<QSpinBox *>(control))
        spin->setValue(number);
    else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        if (combo->isEditable())
            combo->setCurrentText(qs(value));
        else if (number >= 0 && number < combo->count())
            combo->setCurrentIndex(number);
    }
}

} // namespace

// The grid is held by the dialog and the exporter for later use, so it has to outlive both. No
// format button exists yet when the constructor ends; PrepareForGrid makes them.
TExportDi::TExportDi(QWidget *parent, TGrid &grid, TExportHost &host,
                     TExportEnvironment environment, TExportDiActions actions)
    : QDialog(parent), ui_(std::make_unique<Ui::ExportDi>()), grid_(grid),
      exporter_(grid, host, std::move(environment)), actions_(std::move(actions)),
      formatButtons_(new QButtonGroup(this))
{
    ui_->setupUi(this);
    AddHelpButton(*this, 117, *ui_->CloseBut);
    // A form cannot keep a text of blanks alone.
    ui_->TxtClueNum->setText(" ");
    ui_->RTFClueLineSeparator->setText(" ");
    // The first entry is blank; chooseSavedFormat and reloadGroups pass over it.
    ui_->ExportFormatCombo->addItem(QString());
    for (const std::string &name : exporter_.ListFormats())
        ui_->ExportFormatCombo->addItem(qs(name));
    ui_->ExportFormatCombo->setCurrentIndex(-1);
    // idClicked is emitted for clicks and not for setChecked, so code that checks a format button
    // must call selectFormat itself.
    connect(formatButtons_, &QButtonGroup::idClicked, this, &TExportDi::selectFormat);
    connect(ui_->FileBut, &QPushButton::clicked, this, &TExportDi::exportFile);
    connect(ui_->CopyBut, &QPushButton::clicked, this, &TExportDi::copyToClipboard);
    connect(ui_->SaveFormat, &QPushButton::clicked, this, &TExportDi::saveFormat);
    connect(ui_->SaveBut, &QPushButton::clicked, this, &TExportDi::saveAsDefault);
    connect(ui_->CloseBut, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->ExportFormatCombo, &QComboBox::activated, this, &TExportDi::chooseSavedFormat);
    connect(ui_->NewFormatName, &QLineEdit::textEdited, this, &TExportDi::newFormatNameEdited);
    // The lists of the groups page are rebuilt when the page is opened, and only if a format was
    // stored or the lists are otherwise marked as out of date.
    connect(ui_->Pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1 && groupsNeedReload_)
            reloadGroups();
    });
    connect(ui_->ExportGroupList, &QListWidget::itemClicked, this, &TExportDi::groupClicked);
    // itemChanged is also emitted when the program sets a check mark, so applying_ holds it back
    // while lists are being filled.
    connect(ui_->ExportsSelectList, &QListWidget::itemChanged, this, [this] {
        if (!applying_)
            updateGroupButtons();
    });
    connect(ui_->NewGroupEdit, &QLineEdit::textChanged, this, &TExportDi::updateGroupButtons);
    connect(ui_->AddBut, &QPushButton::clicked, this, &TExportDi::addGroup);
    connect(ui_->SaveGrpBut, &QPushButton::clicked, this, &TExportDi::saveGroup);
    connect(ui_->ExportGrpBut, &QPushButton::clicked, this, &TExportDi::exportGroup);
    connect(ui_->GridProp, &QPushButton::clicked, this, [this] {
        if (actions_.GridProperties)
            actions_.GridProperties();
    });
    connect(ui_->Button13, &QPushButton::clicked, this, [this] {
        if (actions_.ClueProperties)
            actions_.ClueProperties();
    });
    connect(ui_->PDFHintLabel, &QLabel::linkActivated, this, [this] {
        if (actions_.WordPrint)
            actions_.WordPrint();
    });
    // These three lists pass their key presses to eventFilter, which handles the Delete key.
    for (QWidget *list : {static_cast<QWidget *>(ui_->ExportFormatCombo),
                          static_cast<QWidget *>(ui_->ExportGroupList),
                          static_cast<QWidget *>(ui_->ExportsSelectList)})
        list->installEventFilter(this);
    connectOptions();
}

TExportDi::~TExportDi() = default;

// An exception must not escape from a Qt slot, so the slots that touch files or export run their
// work through here. EAbort is caught first and ends the work without a message, even if it is
// also a std::exception. In nested calls the inner one reports its own error and the outer work
// carries on.
template <typename Work> void TExportDi::reporting(Work work)
{
    try {
        work();
    } catch (const EAbort &) {
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), caption, MB_OK | MB_ICONERROR);
    }
}

int TExportDi::ShowForGrid()
{
    PrepareForGrid();
    return exec();
}

// adaptToGrid has to precede fillFormats, since selecting the first format runs updateButtons,
// which reads refusedForSize_ and basicEpsAllowed_.
void TExportDi::PrepareForGrid()
{
    adaptToGrid();
    ui_->PicRes->setCurrentText(QString::number(logicalDpiX()));
    ui_->Pages->setCurrentIndex(0);
    fillFormats();
    const std::string defaultName = LangSet().DefaultName;
    if (std::filesystem::exists(exporter_.FormatFileName(defaultName))) {
        // A default format that cannot be read or does not suit this puzzle is passed over without
        // a message, and the dialog opens all the same.
        try {
            LoadFormat(defaultName);
            // Set after LoadFormat, which ends by proposing a name of its own.
            ui_->NewFormatName->setText(qs(defaultName));
        } catch (const std::exception &) {
        }
    }
    grid_.ClearSelection();
}

// --- Setting up ------------------------------------------------------------------------------

int TExportDi::DefaultEpsFont(const std::string &face, bool bold, bool italic)
{
    // The search is case-sensitive. Parts without their first letter accept either case there:
    // "ourier" is found in "Courier" and in "courier".
    const auto has = [&face](const char *part) { return face.find(part) != std::string::npos; };
    // The position of the first of the family's four faces in the table below; 12 serves any face
    // not recognised. The first test that matches wins. The result is used as an index into
    // EPSFont, so the table and that list must keep the same order.
    int family = 12;
    if (has("Roman"))
        family = 28;
    else if (has("ourier"))
        family = 8;
    else if (has("ookman"))
        family = 4;
    else if (has("Gard") || has("entury"))
        family = 0;
    else if (has("alatino") || has("tiqua"))
        family = 24;
    // The four faces of a family come in different orders: find the one by its name.
    static const char *const names[] = {
        "Book",       "BookOblique", "Demi",    "DemiOblique", "Light",   "LightItalic",
        "Demi",       "DemiItalic",  "",        "Bold",        "Oblique", "BoldOblique",
        "",           "Bold",        "Oblique", "BoldOblique", "",        "Bold",
        "Oblique",    "BoldOblique", "Roman",   "Bold",        "Italic",  "BoldItalic",
        "Roman",      "Bold",        "Italic",  "BoldItalic",  "Roman",   "Bold",
        "BoldItalic", "Italic"};
    // "Times New Roman", bold and italic, gives family 28. Entries 28 and 29 are not bold italic,
    // so the result is 30; italic alone gives 31. "Demi" counts as bold, and "Oblique" as italic.
    for (int i = family; i < family + 4; ++i) {
        const std::string style = names[i];
        const bool isBold =
            style.find("Bold") != std::string::npos || (style.find("Demi") != std::string::npos);
        const bool isItalic =
            style.find("Italic") != std::string::npos || style.find("Oblique") != std::string::npos;
        if (isBold == bold && isItalic == italic)
            return i;
    }
    // The groups of four that can be chosen each hold all four combinations of bold and italic, so
    // this is merely a fallback.
    return family;
}

// Besides hiding controls it sets them to values that suit the puzzle, because CollectFormat reads
// controls without asking whether they are visible.
void TExportDi::adaptToGrid()
{
    refusedForSize_ = 0;
    ui_->CrossdownMsg->clear();
    ui_->AcMsg->clear();
    const int side = grid_.Width();
    static constexpr int crossdownSides[] = {11, 13, 15, 17, 19, 21, 23};
    // The grid must be square with one of these sides: 15 by 15 passes, while 15 by 13 and 25 by
    // 25 are refused.
    if (grid_.Width() != grid_.Height() ||
        std::find(std::begin(crossdownSides), std::end(crossdownSides), side) ==
            std::end(crossdownSides)) {
        // One bit per format index. A refused format can still be selected, but updateButtons then
        // keeps its export and save buttons disabled.
        refusedForSize_ |= 1u << FormatIndexOfName("Crossdown");
        ui_->CrossdownMsg->setText("Unsupported size");
    }
    // A longer side of 39 is still accepted, 40 is not.
    if (std::max(grid_.Width(), grid_.Height()) >= 40) {
        refusedForSize_ |= 1u << FormatIndexOfName("Across Lite (puz)");
        ui_->AcMsg->setText("Unsupported size");
    }
    const bool byPosition =
        grid_.HasCluesToShow() && grid_.ClueSettings.ClueProps.ClueOrder == coByPosition;
    ui_->RTFClueLineSeparator->setVisible(byPosition);
    ui_->RTFClueLineSeparatorLabel->setVisible(byPosition);
    // The choice about periods is offered only if the clues are in position order and no lengths
    // are shown with them.
    ui_->RTFEndCluePeriods->setVisible(byPosition && grid_.ClueSettings.ClueProps.ShowLengths == 0);
    if (!grid_.HasCluesToShow() && !grid_.IsWordSearch()) {
        for (QWidget *control :
             {static_cast<QWidget *>(ui_->PDFCluesWithAnswers),
              static_cast<QWidget *>(ui_->RTFOnePara), static_cast<QWidget *>(ui_->RTFSeparator),
              static_cast<QWidget *>(ui_->RTFSeparatorLabel)})
            control->hide();
        // The two options are switched off as well as hidden, so that no earlier choice reaches
        // the export of a puzzle without clues.
        ui_->PDFCluesWithAnswers->setChecked(false);
        ui_->RTFOnePara->setChecked(false);
    }
    // A Sudoku gets none of the rich text options and a fixed single-column PDF layout.
    // ApplyFormat skips hidden controls, so a saved format cannot undo the values of the controls
    // hidden here.
    if (grid_.IsSudoku()) {
        for (QWidget *control : ui_->RichTextPage->findChildren<QWidget *>())
            control->hide();
        ui_->RTFColumns->setValue(1);
        ui_->RTFWrap->setChecked(false);
        ui_->PDFBelowOnly->setChecked(true);
        ui_->PDFColumns->setValue(1);
        ui_->PDFPageFit->setChecked(false);
        for (QWidget *control :
             {static_cast<QWidget *>(ui_->PDFBelowOnly), static_cast<QWidget *>(ui_->PDFWrap),
              static_cast<QWidget *>(ui_->PDFColumns),
              static_cast<QWidget *>(ui_->PDFColumnsLabel)}) {
            control->setEnabled(false);
            control->hide();
        }
        ui_->PDFPageFit->setEnabled(false);
    }
    ui_->PDFHintLabel->setVisible(actions_.WordPrint && !grid_.IsSudoku() && !grid_.IsCoded());
    ui_->GridProp->setVisible(static_cast<bool>(actions_.GridProperties));
    ui_->Button13->setVisible(static_cast<bool>(actions_.ClueProperties));
    const TFont letterFont = grid_.GetLetterFont();
    ui_->MaestroBarred->setChecked(grid_.HasBars());
    // The part of the condition that depends on the puzzle alone; updateButtons adds the part that
    // depends on the item chosen.
    basicEpsAllowed_ = grid_.Pictures.empty() && !grid_.HasContinuedWords() &&
                       !grid_.IsWordSearch() && letterFont.Charset <= 1;
    ui_->EPSFont->setCurrentIndex(DefaultEpsFont(letterFont.Name, (letterFont.Style & fsBold) != 0,
                                                 (letterFont.Style & fsItalic) != 0));
}

void TExportDi::fillFormats()
{
    // buttons() returns a list of its own, so buttons can be taken out of the group and deleted
    // during the loop.
    for (QAbstractButton *button : formatButtons_->buttons()) {
        formatButtons_->removeButton(button);
        delete button;
    }
    const TFormatSet available = exporter_.AvailableFormats();
    int first = -1;
    for (int format = 0; format < static_cast<int>(ExportFormats().size()); ++format) {
        if ((available & (1u << format)) == 0)
            continue;
        auto *button = new QRadioButton(qs(ExportFormatAt(format).Name()), ui_->Formats);
        button->setObjectName(QString("Format%1").arg(format));
        ui_->Formats->layout()->addWidget(button);
        // The format index becomes the button's id, which is how CurrentFormat gets it back from
        // the group.
        formatButtons_->addButton(button, format);
        if (first < 0)
            first = format;
    }
    if (first >= 0) {
        formatButtons_->button(first)->setChecked(true);
        // setChecked emits no idClicked, so the items and the option page of the first format are
        // set up by this call.
        selectFormat(first);
    }
}

// Returns -1 while no format button is checked, which updateButtons tests for.
int TExportDi::CurrentFormat() const
{
    return formatButtons_->checkedId();
}

// The button is checked first because rebuildItems asks CurrentFormat for the format. Clicks have
// already checked it, but ApplyFormat calls this directly.
void TExportDi::selectFormat(int format)
{
    if (QAbstractButton *button = formatButtons_->button(format))
        button->setChecked(true);
    rebuildItems();
    ui_->Options->setCurrentWidget(optionsPage(*ui_->Options, ExportFormatAt(format).Name()));
    // A name for a format that offers no items; otherwise updateButtons replaces it with one that
    // includes the item.
    if (!applying_)
        ui_->NewFormatName->setText(qs(ExportFormatAt(format).Name()));
    updateButtons();
}

// The buttons are made anew for each format, since both the allowed items and the kind of button
// depend on it: check boxes where several items can be exported together, radio buttons where only
// one can.
void TExportDi::rebuildItems()
{
    for (QAbstractButton *button : itemButtons_)
        delete button;
    itemButtons_.clear();
    const int format = CurrentFormat();
    const TContentSet allowed = exporter_.AllowedItems(format);
    for (int item = 0; item < ExportItemCount; ++item) {
        if (!HasContent(allowed, static_cast<TContentItem>(item)))
            continue;
        QAbstractButton *button =
            ExportFormatAt(format).TakesSeveralItems()
                ? static_cast<QAbstractButton *>(new QCheckBox(ui_->WhatExport))
                : new QRadioButton(ui_->WhatExport);
        button->setText(ExportItemCaption(item));
        button->setObjectName(QString("Item%1").arg(item));
        // The item number goes with the button because its position in itemButtons_ differs from
        // it as soon as an item is not allowed.
        button->setProperty("item", item);
        // True for the first button alone, as the list is still empty then, so a new format starts
        // with one item chosen.
        button->setChecked(itemButtons_.empty());
        ui_->WhatExport->layout()->addWidget(button);
        // The clicked button is passed on so that updateButtons knows which of two excluding items
        // was chosen last.
        connect(button, &QAbstractButton::clicked, this, [this, button] { updateButtons(button); });
        itemButtons_.push_back(button);
    }
}

// --- Buttons and options ---------------------------------------------------------------------

void TExportDi::updateButtons(QAbstractButton *clicked)
{
    const int format = CurrentFormat();
    // Applies to a click that checks a PDF item. The partner is unchecked by setChecked, which
    // emits no clicked signal, so this does not call itself. Checking ciSolution, for instance,
    // clears ciNumberedSolution; an item without a partner gives -1, which matches no button.
    if (clicked && format == FormatIndexOfName("PDF") && clicked->isChecked()) {
        // Clues and fill-in words, and the two solutions, exclude each other.
        const int item = clicked->property("item").toInt();
        const int other = item == ciClues              ? ciFillInWords
                          : item == ciFillInWords      ? ciClues
                          : item == ciSolution         ? ciNumberedSolution
                          : item == ciNumberedSolution ? ciSolution
                                                       : -1;
        for (QAbstractButton *button : itemButtons_)
            if (button->property("item").toInt() == other)
                button->setChecked(false);
    }
    const auto checked = std::find_if(itemButtons_.begin(), itemButtons_.end(),
                                      [](QAbstractButton *b) { return b->isChecked(); });
    const bool any = checked != itemButtons_.end();
    // Exporting needs an item, a format and a grid size the format accepts. The clipboard and the
    // named save below each add a condition of their own.
    const bool canExport = any && format >= 0 && (refusedForSize_ & (1u << format)) == 0;
    ui_->FileBut->setEnabled(canExport);
    ui_->CopyBut->setEnabled(canExport && ExportFormatAt(format).CopiesToClipboard());
    ui_->SaveFormat->setEnabled(canExport && !trimmed(ui_->NewFormatName->text()).empty());
    ui_->SaveBut->setEnabled(canExport);
    if (format == FormatIndexOfName("EPS")) {
        const int item = any ? (*checked)->property("item").toInt() : 0;
        // Pictures are looked up in view 0 for the puzzle and in view 1 for the other items.
        const uint8_t view = item == ciPuzzle ? 0 : 1;
        ui_->EPSBasicPS->setEnabled(any && basicEpsAllowed_ && !grid_.HasPicturesForView(view));
        // A choice that has just become unavailable must not stay selected, so the other EPS kind
        // takes over.
        if (ui_->EPSBasicPS->isChecked() && !ui_->EPSBasicPS->isEnabled())
            ui_->EPSAdvancedPS->setChecked(true);
    }
    // The proposal joins the format's name and the caption of the first checked item with " - ".
    // It also replaces a name typed before, which is why callers that load a saved format set its
    // name afterwards.
    if (!applying_ && any)
        ui_->NewFormatName->setText(
            qs(ExportFormatAt(format).Name() + " - " + (*checked)->text().toStdString()));
}

void TExportDi::connectOptions()
{
    connect(ui_->AcScrambleSolution, &QCheckBox::toggled, ui_->AcScrambleKey, &QWidget::setEnabled);
    // Each dialog proposes a key of its own, so that no two users share one by default.
    ui_->AcScrambleKey->setValue(static_cast<int>(1000 + std::random_device()() % 9000));
    connect(ui_->PicRes, &QComboBox::currentTextChanged, this, &TExportDi::updateAntiAlias);
    connect(ui_->PicRes->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        bool number = false;
        ui_->PicRes->currentText().toInt(&number);
        if (!number) {
            const QString text = ui_->PicRes->currentText();
            // The number is restored before the message opens. The box takes the focus from the
            // field, which can emit editingFinished again, and by then the text is valid.
            ui_->PicRes->setCurrentText(QString::number(logicalDpiX()));
            ui_->PicRes->setFocus();
            RunMessageBox(this, "'" + text.toStdString() + "' is not a valid integer value",
                          caption, MB_OK | MB_ICONERROR);
        }
    });
    // GIF and millions of colours exclude each other, and the choice made last wins: here the
    // picture format gives way, and in the handler below it is the colours.
    connect(ui_->PicColors, &QComboBox::currentIndexChanged, this, [this](int colours) {
        updateAntiAlias();
        if (colours == coloursMillions && radioIndex(ui_->PicFormat) == pictureGif)
            setRadioIndex(ui_->PicFormat, 2);
    });
    for (QRadioButton *radio : radiosOf(ui_->PicFormat))
        connect(radio, &QRadioButton::clicked, this, [this] {
            const int kind = radioIndex(ui_->PicFormat);
            if (kind == pictureGif && ui_->PicColors->currentIndex() == coloursMillions)
                ui_->PicColors->setCurrentIndex(2);
            // TIFF and JPEG are written with millions of colours, so the list is set to that and
            // locked until another kind is chosen.
            const bool fullColour = kind == pictureTiff || kind == pictureJpeg;
            if (fullColour)
                ui_->PicColors->setCurrentIndex(coloursMillions);
            ui_->PicColors->setEnabled(!fullColour);
        });
    connect(ui_->RTFColumns, &QSpinBox::valueChanged, this, [this](int columns) {
        ui_->RTFWrap->setEnabled(columns > 1);
        // Wrapping makes sense with at least two columns, so it is cleared together with being
        // disabled.
        if (columns <= 1)
            ui_->RTFWrap->setChecked(false);
    });
    connect(ui_->RTFOnePara, &QCheckBox::clicked, this, &TExportDi::rtfOneParaClicked);
    connect(ui_->PDFColumns, &QSpinBox::valueChanged, this, &TExportDi::pdfColumnsChanged);
    // Clues with answers and several columns exclude each other: this sets one column, and
    // pdfColumnsChanged clears this box when there are more. PDFBelowOnly is set here too because
    // setValue emits nothing if the value was already 1.
    connect(ui_->PDFCluesWithAnswers, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            return;
        ui_->PDFColumns->setValue(1);
        ui_->PDFBelowOnly->setChecked(true);
    });
    // Centring and wrapping exclude each other; this handler and the next one settle it in favour
    // of the option chosen last.
    connect(ui_->PDFCentred, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ui_->PDFBelowOnly->setChecked(true);
    });
    connect(ui_->PDFWrap, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ui_->PDFCentred->setChecked(false);
    });
    for (QRadioButton *radio : {ui_->EPSBasicPS, ui_->EPSAdvancedPS})
        connect(radio, &QRadioButton::toggled, this, [this] {
            // The font list serves basic PostScript alone.
            ui_->EPSFont->setEnabled(ui_->EPSBasicPS->isChecked());
            ui_->EPSFontLabel->setEnabled(ui_->EPSBasicPS->isChecked());
        });
}

// Smoothing needs a resolution that is a number up to 300 and more than two colours: 300 is
// allowed, while 301, an empty field or monochrome are not. The box is unchecked when disabled,
// because CollectFormat would still read a disabled box.
void TExportDi::updateAntiAlias()
{
    bool number = false;
    const int resolution = ui_->PicRes->currentText().toInt(&number);
    const bool allowed =
        number && resolution <= 300 && ui_->PicColors->currentIndex() != coloursMonochrome;
    ui_->PicAntiAlias->setEnabled(allowed);
    if (!allowed)
        ui_->PicAntiAlias->setChecked(false);
}

// With one column there is nothing to wrap around or spread over the page, so the layout returns
// to PDFBelowOnly.
void TExportDi::pdfColumnsChanged()
{
    const bool several = ui_->PDFColumns->value() > 1;
    ui_->PDFWrap->setEnabled(several);
    ui_->PDFPageFit->setEnabled(several);
    if (several)
        ui_->PDFCluesWithAnswers->setChecked(false);
    if (!several) {
        ui_->PDFWrap->setChecked(false);
        ui_->PDFBelowOnly->setChecked(true);
    }
}

// One paragraph and columns exclude each other. Setting the column count to 1 also clears RTFWrap
// through the handler of valueChanged.
void TExportDi::rtfOneParaClicked()
{
    const bool onePara = ui_->RTFOnePara->isChecked();
    ui_->RTFSeparator->setEnabled(onePara);
    ui_->RTFSeparatorLabel->setEnabled(onePara);
    ui_->RTFColumns->setEnabled(!onePara);
    ui_->RTFColumnsLabel->setEnabled(!onePara);
    if (onePara)
        ui_->RTFColumns->setValue(1);
    // Where clues follow each other with nothing but blanks between them, the second choice of
    // RTFEndCluePeriods is selected.
    if (trimmed(ui_->RTFClueLineSeparator->text()).empty())
        setRadioIndex(ui_->RTFEndCluePeriods, 1);
}

// --- The settings list -----------------------------------------------------------------------

std::string TExportDi::FilterText() const
{
    const int format = CurrentFormat();
    if (format == FormatIndexOfName("Picture")) {
        // radioIndex gives -1 when nothing is checked; max turns that into the first picture kind.
        const TPictureKind &kind = PictureKind(std::max(0, radioIndex(ui_->PicFormat)));
        return std::string(kind.Name) + "|*." + kind.Extension;
    }
    // The second button of MetaType gives "Metafile|*.wmf", any other state "Metafile|*.emf".
    if (format == FormatIndexOfName("Metafile"))
        return std::string("Metafile|*.") + (radioIndex(ui_->MetaType) == 1 ? "wmf" : "emf");
    const TExportFormat &chosen = ExportFormatAt(format);
    return chosen.Name() + "|*." + chosen.Extension();
}

// Items are stored under the caption of their button, so changing a caption makes formats already
// saved lose that item. A format has to be selected, as its name and its filter are looked up
// first.
TExportSettings TExportDi::CollectFormat() const
{
    TExportSettings settings;
    settings.Add("format", ExportFormatAt(CurrentFormat()).Name());
    settings.Add("filter", FilterText());
    for (QAbstractButton *button : itemButtons_)
        if (button->isChecked())
            settings.Add(button->text().toStdString(), "1");
    for (QWidget *control : optionControls(ui_->Options->currentWidget()))
        if (const std::optional<std::string> value = controlValue(control))
            settings.Add(control->objectName().toStdString(), *value);
    return settings;
}

// Throws when the stored format does not suit this puzzle, so callers either report that or ignore
// it. applying_ is cleared on each path that set it; left set, it would stop the name proposals
// and the updates of the group buttons.
void TExportDi::ApplyFormat(const TExportSettings &settings)
{
    const int format = FormatIndexOfName(settings.ValueOr("format", ""));
    // Formats not available for this puzzle have no button. The check comes before any change to
    // the format or its options.
    if (!formatButtons_->button(format)) {
        ui_->ExportFormatCombo->setCurrentIndex(-1);
        throw EExportError("Export format not available for this file type");
    }
    applying_ = true;
    selectFormat(format);
    bool any = false;
    for (QAbstractButton *button : itemButtons_) {
        button->setChecked(settings.IsOn(button->text().toStdString()));
        any = any || button->isChecked();
    }
    // With no item checked, the first one is selected again so that the buttons work as after a
    // normal format change, and only then is the error thrown.
    if (!any) {
        applying_ = false;
        ui_->ExportFormatCombo->setCurrentIndex(-1);
        if (!itemButtons_.empty())
            itemButtons_.front()->setChecked(true);
        updateButtons();
        throw EExportError("Export selection not available for export file format and puzzle type");
    }
    for (QWidget *control : optionControls(ui_->Options->currentWidget())) {
        // isHidden tells whether the control itself was hidden. isVisible would be false for all
        // of them here when the default format is loaded, as the dialog is not yet on screen.
        if (control->isHidden())
            continue;
        const std::string name = control->objectName().toStdString();
        const std::optional<std::string> value = settings.Value(name);
        const bool checkable = qobject_cast<QAbstractButton *>(control) != nullptr;
        // A missing key means unchecked for a box or radio button. Another control without a
        // stored value takes its entry from optionDefaults, and without one there it keeps its
        // present value.
        if (value || checkable || optionDefaults.Value(name))
            applyValue(control, value.value_or(optionDefaults.ValueOr(name, "")));
    }
    applying_ = false;
    updateButtons();
}

// Errors from reading the file and from ApplyFormat pass through to the caller.
void TExportDi::LoadFormat(const std::string &name)
{
    ApplyFormat(TExportSettings::Load(exporter_.FormatFileName(name)));
}

// --- Exporting and saved formats -------------------------------------------------------------

void TExportDi::exportFile()
{
    reporting([this] { exporter_.ExportFormatToFile(CollectFormat()); });
}

void TExportDi::copyToClipboard()
{
    reporting([this] { exporter_.ExportByFormat(CurrentFormat(), CollectFormat(), {}); });
}

void TExportDi::storeFormat(const std::string &name)
{
    // The file is written first, so a failed save adds no name to the list.
    CollectFormat().Save(exporter_.FormatFileName(name));
    if (ui_->ExportFormatCombo->findText(qs(name)) < 0)
        ui_->ExportFormatCombo->addItem(qs(name));
    ui_->ExportFormatCombo->setCurrentIndex(ui_->ExportFormatCombo->findText(qs(name)));
    // The groups page lists the saved formats by this combo box, so it has to be rebuilt the next
    // time it is opened.
    groupsNeedReload_ = true;
}

void TExportDi::saveFormat()
{
    reporting([this] {
        const std::string name = trimmed(ui_->NewFormatName->text());
        // The name becomes a file name, so it is checked before the disk is touched. Throwing
        // inside reporting is how the message reaches the user.
        if (!IsExportName(name))
            throw EExportError(InvalidExportNameMessage);
        if (std::filesystem::exists(exporter_.FormatFileName(name)) &&
            RunMessageBox(this, "Replace existing export format?", caption,
                          MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        storeFormat(name);
    });
}

void TExportDi::saveAsDefault()
{
    // Overwrites an existing default without asking, unlike saveFormat.
    reporting([this] { storeFormat(LangSet().DefaultName); });
}

void TExportDi::chooseSavedFormat()
{
    const QString name = ui_->ExportFormatCombo->currentText();
    if (name.isEmpty())
        return;
    reporting([this, &name] {
        LoadFormat(name.toStdString());
        ui_->NewFormatName->setText(name);
    });
}

// Connected to textEdited, which setText does not emit, so names proposed by the program do not
// come through here.
void TExportDi::newFormatNameEdited()
{
    const std::string name = trimmed(ui_->NewFormatName->text());
    ui_->SaveFormat->setEnabled(!name.empty() && ui_->FileBut->isEnabled());
    // Typing the name of a saved format selects it in the list without loading it; for any other
    // name findText gives -1 and the selection is cleared.
    ui_->ExportFormatCombo->setCurrentIndex(ui_->ExportFormatCombo->findText(qs(name)));
}

// --- Export groups ---------------------------------------------------------------------------

void TExportDi::reloadGroups()
{
    // Setting the check marks emits itemChanged, and without the flag the group buttons would be
    // worked out again for each entry.
    applying_ = true;
    ui_->ExportGroupList->clear();
    for (const std::string &group : exporter_.ListGroups())
        ui_->ExportGroupList->addItem(qs(group));
    ui_->ExportGroupList->setCurrentRow(-1);
    ui_->ExportsSelectList->clear();
    // The names come from the combo box and not from the disk, so it must already hold the saved
    // formats.
    for (int i = 0; i < ui_->ExportFormatCombo->count(); ++i) {
        const QString name = ui_->ExportFormatCombo->itemText(i);
        if (name.isEmpty())
            continue;
        auto *item = new QListWidgetItem(name, ui_->ExportsSelectList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    applying_ = false;
    ui_->SaveGrpBut->setEnabled(false);
    groupsNeedReload_ = false;
    updateGroupButtons();
}

void TExportDi::groupClicked()
{
    const QListWidgetItem *group = ui_->ExportGroupList->currentItem();
    if (!group)
        return;
    std::vector<std::string> lines;
    try {
        // If the file cannot be read, lines stays empty and the group is shown with nothing
        // checked. Names in the file that match no saved format are passed over.
        lines = ReadExportListFile(exporter_.GroupFileName(group->text().toStdString()));
    } catch (const std::exception &) {
    }
    applying_ = true;
    for (int i = 0; i < ui_->ExportsSelectList->count(); ++i) {
        QListWidgetItem *item = ui_->ExportsSelectList->item(i);
        const bool listed =
            std::find(lines.begin(), lines.end(), item->text().toStdString()) != lines.end();
        item->setCheckState(listed ? Qt::Checked : Qt::Unchecked);
    }
    applying_ = false;
    // The line "Zipped" stands for the zip box, just as groupList writes it.
    ui_->ZipBox->setChecked(std::find(lines.begin(), lines.end(), "Zipped") != lines.end());
    updateGroupButtons();
}

// A group can be added when something is checked and its name is neither empty nor already listed,
// and exported as soon as something is checked. Saving also needs a selected group.
void TExportDi::updateGroupButtons()
{
    bool any = false;
    for (int i = 0; i < ui_->ExportsSelectList->count(); ++i)
        any = any || ui_->ExportsSelectList->item(i)->checkState() == Qt::Checked;
    const std::string name = trimmed(ui_->NewGroupEdit->text());
    const bool exists = !ui_->ExportGroupList->findItems(qs(name), Qt::MatchExactly).isEmpty();
    ui_->AddBut->setEnabled(any && !name.empty() && !exists);
    ui_->ExportGrpBut->setEnabled(any);
    if (!any)
        ui_->SaveGrpBut->setEnabled(false);
    else if (ui_->ExportGroupList->currentItem())
        ui_->SaveGrpBut->setEnabled(true);
    // Setting the text emits textChanged, which calls this method once more. The field is no
    // longer empty then, so it stops there and the buttons reflect the proposed name.
    if (any && ui_->ExportGroupList->count() == 0 && ui_->NewGroupEdit->text().isEmpty())
        ui_->NewGroupEdit->setText("My exports");
}

// The lines of a group file: the checked formats in list order, then "Zipped" if chosen.
// groupClicked reads the same form back, and exportGroup uses it directly, so check marks not yet
// saved count in an export.
std::vector<std::string> TExportDi::groupList() const
{
    std::vector<std::string> lines;
    for (int i = 0; i < ui_->ExportsSelectList->count(); ++i)
        if (ui_->ExportsSelectList->item(i)->checkState() == Qt::Checked)
            lines.push_back(ui_->ExportsSelectList->item(i)->text().toStdString());
    if (ui_->ZipBox->isChecked())
        lines.push_back("Zipped");
    return lines;
}

void TExportDi::addGroup()
{
    reporting([this] {
        const std::string name = trimmed(ui_->NewGroupEdit->text());
        if (name.empty())
            return;
        if (!IsExportName(name))
            throw EExportError(InvalidExportNameMessage);
        auto *item = new QListWidgetItem(qs(name), ui_->ExportGroupList);
        // saveGroup writes to the current group, so the new one has to be selected first. This
        // emits no itemClicked, so the check marks the user has set are kept for it.
        ui_->ExportGroupList->setCurrentItem(item);
        updateGroupButtons();
        if (ui_->SaveGrpBut->isEnabled())
            saveGroup();
        // Clearing the field updates the buttons again through textChanged.
        ui_->NewGroupEdit->clear();
    });
}

void TExportDi::saveGroup()
{
    reporting([this] {
        const QListWidgetItem *group = ui_->ExportGroupList->currentItem();
        if (!group)
            return;
        // Replaces the group's list with the present check marks; the save button stays off until
        // something changes.
        WriteExportListFile(exporter_.GroupFileName(group->text().toStdString()), groupList());
        ui_->SaveGrpBut->setEnabled(false);
    });
}

void TExportDi::exportGroup()
{
    reporting([this] { exporter_.ExportGroup(groupList(), {}); });
}

void TExportDi::deleteGroup()
{
    QListWidgetItem *group = ui_->ExportGroupList->currentItem();
    if (!group)
        return;
    reporting([this, group] {
        // remove throws if the file cannot be deleted, and the entry then stays in the list. A
        // file that does not exist is no error. Deleting the item takes it out of its list.
        std::filesystem::remove(exporter_.GroupFileName(group->text().toStdString()));
        delete group;
        ui_->SaveGrpBut->setEnabled(false);
    });
}

void TExportDi::deleteSavedFormat()
{
    QListWidgetItem *format = ui_->ExportsSelectList->currentItem();
    if (!format)
        return;
    // A copy, because the name is still needed for the combo box and the groups after the file is
    // gone.
    const std::string name = format->text().toStdString();
    if (RunMessageBox(this, "Delete " + name + "?", caption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    reporting([this, format, &name] {
        std::filesystem::remove(exporter_.FormatFileName(name));
        ui_->ExportFormatCombo->removeItem(ui_->ExportFormatCombo->findText(qs(name)));
        exporter_.RemoveFromGroups(name);
        // A checked format that disappears changes the selected group, so saving is offered. The
        // item's check state is read here, which is why it is deleted last.
        if (format->checkState() == Qt::Checked && ui_->ExportGroupList->currentItem())
            ui_->SaveGrpBut->setEnabled(true);
        delete format;
    });
}

bool TExportDi::eventFilter(QObject *watched, QEvent *event)
{
    // The cast is reached only for key presses, since the type is tested first. Everything except
    // the Delete key goes on to the base class.
    if (event->type() != QEvent::KeyPress ||
        static_cast<QKeyEvent *>(event)->key() != Qt::Key_Delete)
        return QDialog::eventFilter(watched, event);
    if (watched == ui_->ExportFormatCombo)
        RunMessageBox(this,
                      "To delete a saved export format select the Export Groups tab, click on the "
                      "export format and press the Delete key.",
                      caption, MB_OK | MB_ICONINFORMATION);
    else if (watched == ui_->ExportGroupList)
        deleteGroup();
    else
        deleteSavedFormat();
    // The key counts as handled, so the list does not receive it.
    return true;
}
