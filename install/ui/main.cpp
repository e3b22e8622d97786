/*
 * Runs the installer program, which also serves as the uninstaller. Once the start-up check has
 * passed and old journal copies are removed, the command line decides between the wizard, the
 * start of an uninstall and the uninstall run from a copy. The language settings are loaded before
 * the chosen job begins.
 */
#include "common/Exceptions.h"
#include "common/LangSet.h"
#include "install/InstallJournal.h"
#include "install/StartUp.h"
#include "install/Uninstall.h"
#include "install/ui/MainDi.h"
#include "install/ui/UninstallDoneBox.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <filesystem>
#include <unistd.h>

namespace {

// Reads the link the kernel keeps to the running executable, which does not depend on argv[0] or
// the working directory. A failed read gives an empty string.
std::string programFile()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

// The size test keeps the root folder: "/opt/app//" becomes "/opt/app", while "/" stays "/".
std::string withoutFinalSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// The pointers lead into the strings of arguments, which must outlive the call, and execv needs
// the closing null. On success it does not return; on failure control goes back to the caller.
void replaceProcess(const std::string &program, const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
}

bool askUser(const TReadNotice &question)
{
    return RunMessageBox(nullptr, question.Text, question.Caption, question.Style) == IDYES;
}

void tell(const TReadNotice &notice)
{
    RunMessageBox(nullptr, notice.Text, notice.Caption, notice.Style);
}

// A phase of the uninstaller that stops tells the user why.
template <typename Phase> void tellingWhyItStops(Phase phase)
{
    try {
        phase();
    } catch (const ECaptionedError &error) {
        tell({error.what(), error.Caption(), error.Style()});
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object comes before the check below, since a refusal is already shown in a
    // message box.
    QApplication application(argc, argv);
    InstallQtPlatform();
    try {
        RefuseWhileProgramRuns();
    } catch (const ECaptionedError &error) {
        tell({error.what(), error.Caption(), error.Style()});
        return 1;
    }
    // What an installation that was killed set aside is of no use once its record is on disk.
    RemoveAbandonedJournalCopies();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string self = programFile();
    const std::string folder = std::filesystem::path(self).parent_path().string();
    switch (ChooseInstallerJob(arguments)) {
    case TInstallerJob::UninstallFromCopy: {
        // In this job the folder comes from the command line, because the running file is the copy
        // and its own folder is not the program's.
        const std::string programFolder = arguments.size() > 1 ? arguments[1] : "";
        LoadLanguageSettings(withoutFinalSlash(programFolder));
        tellingWhyItStops([&] { ShowUninstallDone(RunUninstall(programFolder, self, askUser)); });
        return 0;
    }
    case TInstallerJob::Install: {
        LoadLanguageSettings(folder);
        // The window lives on this stack frame, so it stays valid until the event loop ends.
        TMainInstallDi wizard(folder, self);
        wizard.show();
        return QApplication::exec();
    }
    case TInstallerJob::StartUninstall:
        LoadLanguageSettings(folder);
        tellingWhyItStops([&] { StartUninstall(self, folder, replaceProcess, askUser); });
        return 0;
    }
    return 0;
}
