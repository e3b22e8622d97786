#include "install/StartUp.h"

#include "common/Exceptions.h"
#include "common/LangSet.h"
#include "common/OSProcs.h"
#include "platform/CommandChannel.h"
#include "platform/RegHive.h"
#include "platform/SettingsLock.h"

#include <algorithm>

namespace {

// How long a running main program has to answer.
constexpr int AnswerTimeoutMs = 3000;

bool answers(const std::string &service)
{
    try {
        return SendChannelRequest(CommandChannelPath(service), "ACTIVATE", "", AnswerTimeoutMs)
            .has_value();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

TInstallerJob ChooseInstallerJob(const std::vector<std::string> &arguments)
{
    if (!arguments.empty() && arguments[0] == "-uninsttmp")
        return TInstallerJob::UninstallFromCopy;
    const bool blank = arguments.empty() || std::all_of(arguments[0].begin(), arguments[0].end(),
                                                        [](char c) { return c == ' '; });
    return blank ? TInstallerJob::StartUninstall : TInstallerJob::Install;
}

void RefuseWhileProgramRuns()
{
    // The built-in program name, whatever config.ini says, and this edition's; and a copy that
    // no channel reaches still holds the lock of the settings.
    if (answers("qvn") || (LanguageProgram() != "qvn" && answers(LanguageProgram())) ||
        TSettingsLock::HeldElsewhere(RegistryFolder(HKEY_CURRENT_USER)))
        throw ECaptionedError("Close Quorvane before installing", "Install");
}
