#pragma once

#include "output/HttpThread.h"
#include "output/WebExporter.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;
class TGrid;

/// What the web export dialogs take from the program's settings and windows.
struct TWebDialogContext
{
    /// The template folder; its "HTML" and "Java" sub-folders hold the page templates.
    std::string TemplateDir;
    /// What the exporter takes, with the hosting service's address that uploads go to.
    TWebExportSettings Export;
    /// The page extension of the save dialog ("HTML Ext"), kept when the user chooses another.
    std::string *HtmlExt = nullptr;
    /// The proxy settings the program keeps for the session.
    TProxySettings *Proxy = nullptr;
    /// The hosting account the program keeps for the session.
    TWebAccount *Account = nullptr;
    /// Where the passwords are kept between sessions, as the user chose it.
    TPasswordKeeping *Keeping = nullptr;
    /// The puzzle window's Grid Properties and Clue properties dialogs; without them the
    /// dialog offers neither.
    std::function<void()> GridProperties;
    std::function<void()> ClueProperties;
};

/// The note that passwords are kept for this session only and the box that keeps them in a
/// file instead: shown only when no keyring answers, the box bound to the keeping choice.
void ShowPasswordKeeping(QLabel &note, QCheckBox &keepInFile, TPasswordKeeping *keeping);

/// The user interface of one web page export: a progress window, the prompts of the template
/// and the result dialog.
class TQtWebExportHost : public TWebExportHost
{
public:
    explicit TQtWebExportHost(QWidget *owner);
    ~TQtWebExportHost() override;

    TMessageOwner Owner() const override { return owner_; }
    void ShowProgress(const std::string &text) override;
    void HideProgress() override;
    std::optional<std::string> AskPrompt(const std::string &prompt) override;
    int ScreenResolution() const override;
    void ShowResult(const std::string &pageFile, bool applet,
                    const std::vector<std::string> &files) override;
    bool AgreeToReplace(const std::string &file) override;
    bool AgreeToNativeCharset() override;
    void ShowWarning(const std::string &text) override;

private:
    QWidget *owner_;
    std::unique_ptr<QDialog> progress_;
    QLabel *progressText_ = nullptr;
};

/// Asks where the page goes: a save dialog in the initial folder proposing the puzzle's name as
/// a file name; the chosen extension becomes the page extension. Empty when cancelled.
std::string ChooseOutputFile(QWidget *owner, const TGrid &grid, std::string &htmlExt,
                             const std::string &initialFolder);

/// Fills the combo with the templates (".html" files) of a folder and selects the current
/// name, else the first. Without templates the combo shows "No Templates Found" and the
/// result is false.
bool ListTemplates(const std::string &folder, QComboBox &combo, const std::string &current);

/// The page file of an export: pageFile when given, else asked for with ChooseOutputFile in the
/// folder kept under the program key's value folderValue. A page in another folder than that
/// one asks the question whether it becomes the kept folder. Empty when cancelled.
std::string ChoosePageFile(QWidget *owner, const TGrid &grid, std::string *htmlExt,
                           std::string pageFile, const char *folderValue,
                           const std::string &question);
