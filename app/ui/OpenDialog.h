#pragma once

#include <QFileDialog>
#include <optional>
#include <string>
#include <vector>

class QComboBox;

/// What the user chose in the Open dialog.
struct TOpenChoice
{
    std::vector<std::string> Files;
    /// The template whose settings the files take; empty for the files' own ("Itself").
    std::string TemplateName;
};

/// The Open dialog: the file dialog with a box below it that chooses settings from a template.
class TMyOpenDi : public QFileDialog
{
    Q_OBJECT

public:
    TMyOpenDi(QWidget *parent, const std::vector<std::string> &templateNames);

    /// The chosen template, or empty for "Itself".
    std::string TemplateName() const;

private:
    QComboBox *templates_ = nullptr;
};

/// The filter of the Open dialog: all puzzle files first, then the program's own files and
/// each file type of the formats the program reads.
QString PuzzleOpenFilter();

/// Shows the Open dialog modally.
TOpenChoice ShowOpenDialog(QWidget *parent, const std::vector<std::string> &templateNames);

/// Shows the Save As dialog with a suggested name; nothing when cancelled.
std::optional<std::string> ShowSaveAsDialog(QWidget *parent, const std::string &suggestedName,
                                            const std::string &folder);

/// The open dialog of Edit > "Insert image file..."; the chosen file, empty when cancelled.
std::string AskImageFile(QWidget *parent);
