#include "app/ui/Main.h"

#include "app/SettingsKey.h"
#include "app/ui/Splash.h"
#include "common/StrConst.h"
#include "platform/MessageBox.h"
#include "platform/RegHive.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <memory>

namespace {

// The folder of the program file, without a final separator.
std::string programFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path().string() : program.parent_path().string();
}

// The machine-wide settings lie beside the program when it was installed in a folder of its
// own (or staged by the build); otherwise the system's default place serves.
void findMachineSettings(const std::string &folder)
{
    std::error_code error;
    if (std::filesystem::exists(folder + "/machine.reg", error))
        SetRegistryFolder(HKEY_LOCAL_MACHINE, folder);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    InstallQtPlatform();
    QApplication::setApplicationName(QString::fromStdString(ProductName()));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    const std::string folder = programFolder();
    findMachineSettings(folder);
    auto splash = std::make_unique<TSplash>();
    std::unique_ptr<TMain> mainWindow;
    try {
        mainWindow = std::make_unique<TMain>(
            folder, [&splash] { splash->Hide(); }, [&splash] { splash->Finish(); });
    } catch (const ENotInstalled &) {
        return 1;
    } catch (const std::exception &error) {
        splash->Hide();
        RunMessageBox(nullptr, error.what(), "Error", MB_OK | MB_ICONERROR);
        return 1;
    }
    QTimer::singleShot(0, mainWindow.get(),
                       [&mainWindow, arguments] { mainWindow->StartupContinue(arguments); });
    const int result = QApplication::exec();
    mainWindow.reset();
    return result;
}
