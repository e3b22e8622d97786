#include "app/ui/Main.h"

#include "app/DdeMacro.h"
#include "app/SettingsKey.h"
#include "app/StartArguments.h"
#include "app/ui/DdeServer.h"
#include "app/ui/Splash.h"
#include "common/Exceptions.h"
#include "common/StrConst.h"
#include "common/ui/CaptionedErrorBox.h"
#include "common/ui/DesktopUrlOpener.h"
#include "platform/CommandChannel.h"
#include "platform/MessageBox.h"
#include "platform/RegHive.h"
#include "platform/SettingsLock.h"
#include "platform/SystemLocale.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// How long a second start waits for the running copy to come forward.
constexpr int ActivateTimeoutMs = 10000;
// How long it waits for the running copy to open its files, which may ask the user first.
constexpr int HandOverTimeoutMs = 60000;

// The folder of the program file, without a final separator.
std::string programFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path().string() : program.parent_path().string();
}

// The service the program answers as: its file name without extension.
std::string serviceName(const char *argv0)
{
    const std::string name = std::filesystem::path(argv0 ? argv0 : "qvn").stem().string();
    return name.empty() ? "qvn" : name;
}

// The machine-wide settings lie beside the program when it was installed in a folder of its
// own (or staged by the build); otherwise the system's default place serves.
void findMachineSettings(const std::string &folder)
{
    std::error_code error;
    if (std::filesystem::exists(folder + "/machine.reg", error))
        SetRegistryFolder(HKEY_LOCAL_MACHINE, folder);
}

/// The channel of this start: claimed, or handed to the copy that runs already.
struct TChannel
{
    std::string Path;
    int ListenSocket = -1;
    bool HandedOver = false;
    /// The running copy opened every file of the command line.
    bool FilesOpened = true;
    /// Why the channel could not be had, when it could not.
    std::string Problem;
};

std::vector<std::string> commandLine(int argc, char *argv[])
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

// Qt's view of the command line: the program's name and Qt's own options, ended by a null as
// argv is. Qt keeps argc and argv for as long as the application lives.
std::vector<char *> qtCommandLine(char *program, std::vector<std::string> &options)
{
    std::vector<char *> line;
    if (program) {
        line.push_back(program);
        for (std::string &option : options)
            line.push_back(option.data());
    }
    line.push_back(nullptr);
    return line;
}

// A second start brings the running copy forward and hands it the files of its command line,
// as the desktop's file manager would; the running copy then answers for them.
void handOver(TChannel &channel, const std::vector<std::string> &arguments)
{
    const std::optional<std::string> activated =
        SendChannelRequestWhenFree(channel.Path, "ACTIVATE", "", ActivateTimeoutMs);
    channel.HandedOver = activated.has_value();
    if (!channel.HandedOver)
        return;
    std::error_code error;
    // The files after one that the running copy could not open stay closed, as they do when the
    // open dialog stops at a file.
    for (const std::string &macro :
         SecondStartMacros(arguments, std::filesystem::current_path(error).string())) {
        const std::optional<std::string> opened =
            SendChannelRequestWhenFree(channel.Path, "EXECUTE", macro, HandOverTimeoutMs);
        channel.FilesOpened = opened == "OK";
        if (!channel.FilesOpened) {
            std::fprintf(stderr, "The running copy did not open the files: %s\n",
                         opened ? opened->c_str() : "no answer");
            return;
        }
    }
}

// A copy that runs already may still be starting (a box of its start waits on the user) and
// answer late: this start waits for it as long as it runs, for two copies must never share one
// settings file. When it ends meanwhile, this start takes the channel and runs in its place.
TChannel claimChannel(const std::string &service, const std::vector<std::string> &arguments)
{
    TChannel channel;
    try {
        channel.Path = CommandChannelPath(service);
        for (int tries = 0;; ++tries) {
            const TChannelClaim claim = ClaimCommandChannel(channel.Path);
            channel.ListenSocket = claim.ListenSocket;
            if (!claim.OtherRunning)
                break;
            handOver(channel, arguments);
            if (channel.HandedOver)
                break;
            if (tries == 0)
                std::fprintf(stderr, "Waiting for the running copy of the program to finish "
                                     "starting.\n");
        }
    } catch (const std::exception &error) {
        channel.Problem = error.what();
        std::fprintf(stderr, "%s\n", error.what());
    }
    return channel;
}

// A channel a start made leads nowhere once the start ends: it goes with the start.
void leaveChannel(const TChannel &channel)
{
    if (channel.ListenSocket >= 0)
        ::unlink(channel.Path.c_str());
}

// Two copies must never share one settings file. A copy that ends lets go of its settings before
// its channel, so a start that finds them held has no copy to hand anything over to: it says so
// at once and ends. Settings that cannot be locked at all are told, and the start goes on only
// when the user chooses to.
bool settingsInUse(std::optional<TSettingsLock> &lock, const TChannel &channel)
{
    const std::string folder = RegistryFolder(HKEY_CURRENT_USER);
    try {
        lock.emplace(folder);
    } catch (const std::exception &error) {
        const std::string text = std::string(error.what()) +
                                 ".\r\rWithout this lock two copies of " + ProductName() +
                                 " could use the same settings at once, and one would undo what "
                                 "the other saved. Start all the same?";
        if (RunMessageBox(nullptr, text, ProductName(), MB_YESNO | MB_ICONWARNING) == IDYES)
            return false;
        leaveChannel(channel);
        return true;
    }
    if (lock->Held())
        return false;
    leaveChannel(channel);
    std::string text = ProductName() + " is already running with these settings (" + folder + ").";
    if (!channel.Problem.empty())
        text += "\r\r" + channel.Problem;
    std::fprintf(stderr, "%s\n", text.c_str());
    RunMessageBox(nullptr, text, ProductName(), MB_OK | MB_ICONERROR);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The files are taken from the command line byte for byte: a name need not be UTF-8.
    TStartArguments split = SplitStartArguments(commandLine(argc, argv));
    const std::vector<std::string> &arguments = split.Files;
    const TChannel channel = claimChannel(serviceName(argc > 0 ? argv[0] : nullptr), arguments);
    if (channel.HandedOver)
        return channel.FilesOpened ? 0 : 1;

    // A channel client that gives up before its answer is written must not end the program:
    // the write fails instead of raising SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    ApplyLocaleOfEnvironment();
    // Qt sees its own options and no file name, or it would take a file such as "-reverse" for
    // an option of its own.
    std::vector<char *> qtLine = qtCommandLine(argc > 0 ? argv[0] : nullptr, split.QtOptions);
    int qtArgumentCount = static_cast<int>(qtLine.size()) - 1;
    QApplication application(qtArgumentCount, qtLine.data());
    InstallQtPlatform();
    InstallDesktopUrlOpener();
    QApplication::setApplicationName(QString::fromStdString(ProductName()));
    QApplication::setWindowIcon(TMain::ProgramIcon());
    std::error_code noFolder;
    const std::vector<std::string> files =
        WholeFileNames(arguments, std::filesystem::current_path(noFolder).string());

    std::optional<TSettingsLock> settingsLock;
    if (settingsInUse(settingsLock, channel))
        return 1;
    const std::string folder = programFolder();
    findMachineSettings(folder);
    auto splash = std::make_unique<TSplash>();
    std::unique_ptr<TMain> mainWindow;
    try {
        mainWindow = std::make_unique<TMain>(
            folder, [&splash] { splash->Hide(); }, [&splash] { splash->Finish(); });
    } catch (const ENotInstalled &error) {
        splash->Hide();
        ShowCaptionedError(nullptr, error);
        return 1;
    } catch (const EAbort &) {
        // The user chose to end the start.
        return 1;
    } catch (const std::exception &error) {
        splash->Hide();
        RunMessageBox(nullptr, error.what(), "Error", MB_OK | MB_ICONERROR);
        return 1;
    }
    std::unique_ptr<TDdeServer> server;
    if (channel.ListenSocket >= 0) {
        server = std::make_unique<TDdeServer>(*mainWindow, channel.ListenSocket, channel.Path);
        QObject::connect(mainWindow.get(), &TMain::startupFinished, server.get(),
                         &TDdeServer::SetReady);
    }
    QTimer::singleShot(0, mainWindow.get(),
                       [&mainWindow, files] { mainWindow->StartupContinue(files); });
    const int result = QApplication::exec();
    // The main window writes the settings as it goes; the lock goes next and the channel last,
    // so that a start meanwhile waits for this copy to end rather than find its settings held.
    if (server)
        server->setParent(nullptr);
    mainWindow.reset();
    settingsLock.reset();
    server.reset();
    return result;
}
