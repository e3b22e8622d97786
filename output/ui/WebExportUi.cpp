/*
 * Gives the web export its user interface: TQtWebExportHost shows progress, questions and results,
 * and free functions serve the export dialogs. ChoosePageFile settles where the page goes: without
 * a name it asks through ChooseOutputFile, starting in the folder remembered in the registry, and
 * then offers to remember a different folder. An empty file name from either means that the user
 * cancelled. ShowPasswordKeeping and ListTemplates fill controls that the caller passes in.
 */
#include "output/ui/WebExportUi.h"

#include "common/StrConst.h"
#include "model/Grid.h"
#include "output/WebTemplate.h"
#include "output/ui/UploadDi.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

namespace {

// A folder as the remembered folders are compared: without "." and ".." steps, doubled or
// final "/", and in upper case, so that the default folder written with a final "/" is the
// folder the file dialog gives back without one.
std::string folderKey(const std::string &folder)
{
    // "/Out/./web/" becomes "/OUT/WEB". Normalising keeps a final "/", hence the loop, which stops
    // at one character so that the root stays "/".
    std::string text = std::filesystem::path(folder).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

TQtWebExportHost::TQtWebExportHost(QWidget *owner) : owner_(owner)
{
}

TQtWebExportHost::~TQtWebExportHost() = default;

void TQtWebExportHost::ShowProgress(const std::string &text)
{
    // The window is made on the first call; later calls only change its text, until HideProgress.
    if (!progress_) {
        progress_ = std::make_unique<QDialog>(owner_);
        progress_->setObjectName("WebExportProgress");
        progress_->setWindowTitle("Export");
        progressText_ = new QLabel(progress_.get());
        progressText_->setMinimumWidth(260);
        (new QVBoxLayout(progress_.get()))->addWidget(progressText_);
        progress_->show();
    }
    progressText_->setText(QString::fromStdString(text));
    // Lets the window paint without a return to the event loop. User input is left waiting, so a
    // click cannot start something else in the middle of the export.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TQtWebExportHost::HideProgress()
{
    // Deletes the label with its parent, so the bare pointer must be cleared too.
    progress_.reset();
    progressText_ = nullptr;
}

std::optional<std::string> TQtWebExportHost::AskPrompt(const std::string &prompt)
{
    bool answered = false;
    const QString answer = QInputDialog::getText(owner_, "Export", QString::fromStdString(prompt),
                                                 QLineEdit::Normal, {}, &answered);
    // Cancel gives nullopt, while an empty text confirmed with OK is an answer.
    if (!answered)
        return std::nullopt;
    return answer.toStdString();
}

int TQtWebExportHost::ScreenResolution() const
{
    return owner_ ? owner_->logicalDpiX() : 96;
}

void TQtWebExportHost::ShowResult(const std::string &pageFile, bool applet,
                                  const std::vector<std::string> &files)
{
    TUploadDi dialog(owner_, pageFile, applet, files);
    dialog.exec();
}

bool TQtWebExportHost::AgreeToReplace(const std::string &file)
{
    return RunMessageBox(owner_, "A file named " + file + " already exists. Replace it?", "Export",
                         MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool TQtWebExportHost::AgreeToNativeCharset()
{
    return RunMessageBox(nullptr,
                         "The default font for your language probably uses a non-West European\r"
                         "character set. Would you like the exported crossword to use your\r"
                         "native character set? \r\rOtherwise it will use the West European "
                         "character set.",
                         "Languages", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TQtWebExportHost::ShowWarning(const std::string &text)
{
    RunMessageBox(owner_, text, "Web Export", MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
}

std::string ChooseOutputFile(QWidget *owner, const TGrid &grid, std::string &htmlExt,
                             const std::string &initialFolder)
{
    // A given extension must start with its dot: ".HTM" becomes ".htm" for the proposed name, and
    // substr(1) below gives the dialog "htm".
    std::string extension = htmlExt.empty() ? ".html" : htmlExt;
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string name = std::filesystem::path(GetPuzzleName(grid)).filename().string();
    const std::string proposed = name.empty() ? "" : SafeFileName(name) + extension;
    QFileDialog dialog(owner, "Save As", QString::fromStdString(initialFolder),
                       "HTML file (*.html *.htm)");
    dialog.setObjectName("WebPageFileDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromStdString(extension.substr(1)));
    dialog.selectFile(QString::fromStdString(proposed));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const std::string file = dialog.selectedFiles().first().toStdString();
    const std::string chosen = std::filesystem::path(file).extension().string();
    // The caller learns the extension in fact chosen; on Cancel, or for a name without one,
    // htmlExt keeps its value.
    if (!chosen.empty())
        htmlExt = chosen;
    return file;
}

void ShowPasswordKeeping(QLabel &note, QCheckBox &keepInFile, TPasswordKeeping *keeping)
{
    const bool shown = keeping && !keeping->KeyringAnswers;
    note.setVisible(shown);
    keepInFile.setVisible(shown);
    if (!shown)
        return;
    // Set before connecting, so showing the value does not write it back. The connection holds the
    // bare pointer, so the object behind it must outlive the check box.
    keepInFile.setChecked(keeping->KeepInFile);
    QObject::connect(&keepInFile, &QCheckBox::toggled,
                     [keeping](bool checked) { keeping->KeepInFile = checked; });
}

bool ListTemplates(const std::string &folder, QComboBox &combo, const std::string &current)
{
    // Undoes the editable state that an earlier call without templates left behind.
    combo.setEditable(false);
    combo.clear();
    QStringList names;
    for (const QFileInfo &file :
         QDir(QString::fromStdString(folder)).entryInfoList(QDir::Files, QDir::Name)) {
        // The five characters cut off are ".html" in whatever case: "Blue.HTML" is listed as
        // "Blue".
        if (file.fileName().endsWith(".html", Qt::CaseInsensitive))
            names << file.fileName().chopped(5);
    }
    if (names.isEmpty()) {
        // Only an editable box can show a text that is none of its items.
        combo.setEditable(true);
        combo.setEditText("No Templates Found");
        return false;
    }
    combo.addItems(names);
    const int at = combo.findText(QString::fromStdString(current));
    combo.setCurrentIndex(at >= 0 ? at : 0);
    return true;
}

std::string ChoosePageFile(QWidget *owner, const TGrid &grid, std::string *htmlExt,
                           std::string pageFile, const char *folderValue,
                           const std::string &question)
{
    TRegistry reg;
    const bool open = reg.OpenKey(ProductKey(), true);
    // A key that did not open or a value of another type counts as nothing remembered.
    const std::string remembered =
        open && reg.GetDataType(folderValue) == rdString ? reg.ReadString(folderValue) : "";
    if (pageFile.empty()) {
        // htmlExt may be null, so the dialog works on a copy, written back only where there is
        // somewhere to put it.
        std::string extension = htmlExt ? *htmlExt : ".html";
        pageFile = ChooseOutputFile(owner, grid, extension, remembered);
        if (htmlExt)
            *htmlExt = extension;
        if (pageFile.empty())
            return {};
    }
    const std::string folder = std::filesystem::path(pageFile).parent_path().string();
    // Asked only when the folder really differs: "/Out/web/" and "/out/web" count as the same. A
    // page file passed in skips the file dialog but still comes here.
    if (open && folderKey(folder) != folderKey(remembered) &&
        RunMessageBox(owner, question, "Export", MB_YESNO | MB_ICONQUESTION) == IDYES)
        reg.WriteString(folderValue, folder);
    return pageFile;
}
