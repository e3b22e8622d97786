/*
 * Runs the modal dialog that edits a puzzle's texts, metadata and custom fields. The constructor
 * copies what it needs out of the grid, Info() gathers the widgets' contents into one record, and
 * EditPuzzleInfo stores that record after OK, so cancelling stores nothing. The custom fields live
 * in custom_; the list widget mirrors custom_.Lines() row for row, so a change to the one must be
 * carried over to the other.
 */
#include "app/ui/InfoDi.h"

#include "model/Grid.h"
#include "platform/qt/RichTextBridge.h"
#include "ui_InfoDi.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QUrl>

namespace {

QString qstr(const std::u16string &text)
{
    return QString::fromStdU16String(text);
}

std::u16string u16(const QString &text)
{
    return text.toStdU16String();
}

} // namespace

TInfoDi::TInfoDi(QWidget *parent, const TGrid &grid, std::function<void()> showStatistics)
    : QDialog(parent), ui_(std::make_unique<Ui::InfoDi>()), custom_(grid.Info.CustomMetadata),
      fileName_(grid.FileName)
{
    ui_->setupUi(this);
    ui_->PageControl->setCurrentWidget(ui_->InfoPage);
    showInfo(grid);
    // insert puts the sign at the cursor; setText would wipe out a name already typed.
    connect(ui_->CopyrightButton, &QPushButton::clicked, this,
            [this] { ui_->Copy->insert(QString(QChar(0xA9))); });
    connect(ui_->ExplorerButton, &QPushButton::clicked, this, &TInfoDi::openFileFolder);
    connect(ui_->StatisticsButton, &QPushButton::clicked, this, std::move(showStatistics));
    connect(ui_->NameEdit, &QLineEdit::textChanged, this, &TInfoDi::customFieldChanged);
    connect(ui_->ValueEdit, &QLineEdit::textChanged, this, &TInfoDi::customFieldChanged);
    connect(ui_->AddButton, &QPushButton::clicked, this, &TInfoDi::addCustomField);
    connect(ui_->CustomList, &QListWidget::itemClicked, this, &TInfoDi::customFieldClicked);
    connect(ui_->CustomList, &QListWidget::itemDoubleClicked, this,
            &TInfoDi::customFieldDoubleClicked);
    for (QPlainTextEdit *edit : {ui_->Description, ui_->Instructions})
        edit->installEventFilter(this);
}

TInfoDi::~TInfoDi() = default;

void TInfoDi::showInfo(const TGrid &grid)
{
    const TPuzzleInfo info = ReadPuzzleInfo(grid);
    const QFont clueFont = QFontOf(grid.ClueSettings.ClueFont);
    for (QWidget *edit :
         {static_cast<QWidget *>(ui_->Title), static_cast<QWidget *>(ui_->Author),
          static_cast<QWidget *>(ui_->Copy), static_cast<QWidget *>(ui_->Description),
          static_cast<QWidget *>(ui_->Instructions)})
        edit->setFont(clueFont);
    ui_->FileName->setText(QString::fromStdString(grid.FileName));
    ui_->TemName->setText(QString::fromStdString(grid.TemplateName));
    ui_->Title->setText(qstr(info.Title));
    ui_->Author->setText(qstr(info.Author));
    ui_->Copy->setText(qstr(info.Copyright));
    ui_->Description->setPlainText(qstr(info.Description));
    ui_->Instructions->setPlainText(qstr(info.Instructions));
    ui_->DateEdit->setText(qstr(info.Date));
    ui_->idEdit->setText(qstr(info.Identifier));
    ui_->EditorEdit->setText(qstr(info.Editor));
    ui_->PubEdit->setText(qstr(info.Publisher));
    ui_->RIghtsEdit->setText(qstr(info.Rights));
    showCustomFields();
    // A name with "Untitled" anywhere in it is taken for a grid without a file, so "Untitled2"
    // switches the folder button off as well.
    ui_->ExplorerButton->setEnabled(grid.FileName.find("Untitled") == std::string::npos);
}

TPuzzleInfo TInfoDi::Info() const
{
    // The values go to the fields of TPuzzleInfo by position. The first ten have the same type, so
    // two swapped lines would still compile and store texts under the wrong heading.
    return {u16(ui_->Title->text()),
            u16(ui_->Author->text()),
            u16(ui_->Copy->text()),
            u16(ui_->Description->toPlainText()),
            u16(ui_->Instructions->toPlainText()),
            u16(ui_->DateEdit->text()),
            u16(ui_->idEdit->text()),
            u16(ui_->EditorEdit->text()),
            u16(ui_->PubEdit->text()),
            u16(ui_->RIghtsEdit->text()),
            custom_.Lines()};
}

bool TInfoDi::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto *edit = qobject_cast<QPlainTextEdit *>(watched))
            edit->selectAll();
    // The event is passed on after the selection is made, so the box still does its own focus
    // handling.
    return QDialog::eventFilter(watched, event);
}

void TInfoDi::customFieldChanged()
{
    // Typing in either box may also rewrite a listed field. Then just that row is redrawn, its
    // number being the index in custom_.Lines().
    const TCustomFieldEditor::TChange change =
        custom_.Changed(u16(ui_->NameEdit->text()), u16(ui_->ValueEdit->text()));
    if (change.UpdatedLine)
        ui_->CustomList->item(static_cast<int>(*change.UpdatedLine))
            ->setText(qstr(custom_.Lines()[*change.UpdatedLine]));
    ui_->AddButton->setEnabled(change.AddEnabled);
}

void TInfoDi::addCustomField()
{
    custom_.Add(u16(ui_->NameEdit->text()), u16(ui_->ValueEdit->text()));
    showCustomFields();
    {
        // Unblocked, clearing the name would run customFieldChanged with an empty name beside the
        // old value, and that call may alter a field. The Add button is therefore set by hand
        // afterwards.
        const QSignalBlocker nameBlocker(ui_->NameEdit);
        const QSignalBlocker valueBlocker(ui_->ValueEdit);
        ui_->NameEdit->clear();
        ui_->ValueEdit->clear();
    }
    ui_->AddButton->setEnabled(false);
}

void TInfoDi::customFieldClicked(QListWidgetItem *item)
{
    const auto [name, value] = custom_.Split(static_cast<size_t>(ui_->CustomList->row(item)));
    // The boxes are filled one after the other; blocking keeps the new name from being reported
    // together with the previous value.
    const QSignalBlocker nameBlocker(ui_->NameEdit);
    const QSignalBlocker valueBlocker(ui_->ValueEdit);
    ui_->NameEdit->setText(qstr(name));
    ui_->ValueEdit->setText(qstr(value));
}

void TInfoDi::customFieldDoubleClicked(QListWidgetItem *item)
{
    // The order matters. The field is copied to the boxes and its row read while item still
    // exists, because showCustomFields clears the list and destroys it. customFieldChanged comes
    // last: the boxes were filled with signals blocked, so the Add button has yet to be worked out
    // against the shortened list.
    customFieldClicked(item);
    custom_.Remove(static_cast<size_t>(ui_->CustomList->row(item)));
    showCustomFields();
    customFieldChanged();
}

void TInfoDi::showCustomFields()
{
    ui_->CustomList->clear();
    for (const std::u16string &line : custom_.Lines())
        ui_->CustomList->addItem(qstr(line));
}

void TInfoDi::openFileFolder() const
{
    // A relative file name is resolved against the current folder.
    const QString folder = QFileInfo(QString::fromStdString(fileName_)).absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool EditPuzzleInfo(QWidget *owner, TGrid &grid, const std::function<void()> &showStatistics)
{
    TInfoDi dialog(owner, grid, showStatistics);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    StorePuzzleInfo(grid, dialog.Info());
    return true;
}
