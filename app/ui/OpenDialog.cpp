/*
 * Builds and runs the file dialogs for opening puzzles, saving one and picking an image. The Open
 * dialog's filter is put together from a fixed table and the registered formats that can read, and
 * the dialog gains an extra row for choosing a settings template. Each function that shows a
 * dialog runs it modally and hands back plain strings, with an empty or absent result standing for
 * cancel.
 */
#include "app/ui/OpenDialog.h"

#include "formats/FormatRegistry.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>

namespace {

// The program's own files, which the opener reads without the format registry.
const TOpenFilter nativeFilters[] = {{"Quorvane files", "*.qvn"},
                                     {"Version 4-5 files", "*.QV4"},
                                     {"Version 1-3.11 files", "*.CWD"},
                                     {"Backup files", "*.BAK", false}};

// The native entries come first, so they also lead the filter list. Formats without fcRead are
// skipped, and a format may add several filters.
std::vector<TOpenFilter> openFilters()
{
    std::vector<TOpenFilter> filters(std::begin(nativeFilters), std::end(nativeFilters));
    for (const auto &format : TFormatRegistry::Program().Formats())
        if (format->Can(fcRead))
            for (const TOpenFilter &filter : format->OpenFilters())
                filters.push_back(filter);
    return filters;
}

} // namespace

QString PuzzleOpenFilter()
{
    const std::vector<TOpenFilter> filters = openFilters();
    QStringList crosswordPatterns, lines;
    for (const TOpenFilter &filter : filters) {
        // A filter with IsCrosswordFile off, such as the backup files, keeps its own line but
        // stays out of the combined one, so backups are listed only when asked for.
        if (filter.IsCrosswordFile)
            crosswordPatterns << QString::fromStdString(filter.Pattern);
        lines << QString::fromStdString(filter.Caption + " (" + filter.Pattern + ")");
    }
    // The combined line goes in last because its patterns are known only after the loop, yet it
    // must be first to be the dialog's initial filter. It reads "Crossword files (*.qvn *.QV4
    // *.CWD ...)", and ";;" separates the lines as Qt expects.
    lines.prepend("Crossword files (" + crosswordPatterns.join(' ') + ")");
    return lines.join(";;");
}

TMyOpenDi::TMyOpenDi(QWidget *parent, const std::vector<std::string> &templateNames)
    : QFileDialog(parent, QStringLiteral("Open Crossword File"), QDir::currentPath(),
                  PuzzleOpenFilter())
{
    setObjectName("OpenDialog");
    // The extra box needs the dialog's own layout.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    setDefaultSuffix("qvn");
    templates_ = new QComboBox(this);
    templates_->setObjectName("TemplateBox");
    templates_->addItem(QStringLiteral("Itself"));
    for (const std::string &name : templateNames)
        templates_->addItem(QString::fromStdString(name));
    auto *label = new QLabel(QStringLiteral("Open with &settings from:"), this);
    label->setBuddy(templates_);
    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        // Rows count from 0, so rowCount() is the first row below the dialog's own controls.
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(templates_, row, 1);
    }
}

std::string TMyOpenDi::TemplateName() const
{
    // The test is on the index, not the text: 0 is "Itself" and -1 is no selection, and both give
    // the empty name.
    return templates_->currentIndex() <= 0 ? std::string()
                                           : templates_->currentText().toStdString();
}

TOpenChoice ShowOpenDialog(QWidget *parent, const std::vector<std::string> &templateNames)
{
    TMyOpenDi dialog(parent, templateNames);
    TOpenChoice choice;
    // On cancel the choice goes back with no files, which is how the caller can tell.
    if (dialog.exec() != QDialog::Accepted)
        return choice;
    for (const QString &file : dialog.selectedFiles())
        choice.Files.push_back(file.toStdString());
    choice.TemplateName = dialog.TemplateName();
    return choice;
}

std::optional<std::string> ShowSaveAsDialog(QWidget *parent, const std::string &suggestedName,
                                            const std::string &folder)
{
    QFileDialog dialog(
        parent, QStringLiteral("Save As"), QString::fromStdString(folder),
        QStringLiteral("Quorvane (*.qvn);;XML puzzle (*.xml);;Quorvane 4-5.1 (*.QV4)"));
    dialog.setObjectName("SaveDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("qvn");
    // A name typed without extension takes the chosen type's.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &filter) {
                         // The signal comes only when the type is changed, so the "qvn" set above
                         // serves a user who leaves the first type selected.
                         dialog.setDefaultSuffix(filter.contains("*.xml")   ? "xml"
                                                 : filter.contains("*.QV4") ? "QV4"
                                                                            : "qvn");
                     });
    dialog.selectFile(QString::fromStdString(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

std::string AskImageFile(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Insert image"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Any image file (*.wmf *.emf *.bmp *.gif *.png *.jpg)"),
                           QStringLiteral("Picture (*.wmf *.emf)"),
                           QStringLiteral("Bitmap (*.bmp)")});
    dialog.setDefaultSuffix(QStringLiteral("wmf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdString();
}
