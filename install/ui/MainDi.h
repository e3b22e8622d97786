#pragma once

#include "install/InstallChoices.h"
#include "install/Setup.h"

#include <QDialog>
#include <exception>
#include <functional>
#include <memory>

class QGroupBox;

namespace Ui {
class MainInstallDi;
}

/// The installer's window: leads the user from the welcome page through the folder, the
/// installation itself, the variety of English and the shortcuts to the finished page, driving
/// the install engine. Closing it before the last page asks, and puts back what was installed.
class TMainInstallDi : public QDialog, public IInstallUi
{
    Q_OBJECT

public:
    /// sourceFolder: the folder the program files come from; installerFile: the installer itself.
    TMainInstallDi(const std::string &sourceFolder, const std::string &installerFile,
                   QWidget *parent = nullptr);
    ~TMainInstallDi() override;

    void ShowProgress(const std::string &fileName, int position) override;
    TReplaceAnswer AskReplace(const std::string &fileName) override;
    TReplaceListAnswer AskReplaceList(const std::string &listName) override;

    bool Finished() const { return finished_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void FormCreate();
    void ShowPage(QGroupBox *page);
    void OKBtnClick();
    void InstallClick();
    void EnglishVarietyClick();
    void ShortcutsClick();
    void showNotices();
    void copyPageText();
    void Button1Click();
    void CancelBtnClick();
    void setNext(const QString &caption, void (TMainInstallDi::*action)());
    /// Fixes the dialog's size at what its largest page needs, so that no page's texts are cut.
    void fitLargestPage();
    void startProgram();
    void setInstalling(bool installing);
    void failInstallation(const std::exception &error);

    std::unique_ptr<Ui::MainInstallDi> ui_;
    std::string sourceFolder_;
    std::unique_ptr<TBack> back_;
    TInstallDetection detection_;
    void (TMainInstallDi::*next_)() = nullptr;
    bool installing_ = false;
    bool finished_ = false;
};
