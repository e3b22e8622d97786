/*
 * Runs a child process to its end, turning a failed start, a timeout, a crash or a nonzero exit
 * code into one exception type.
 */
#include "output/OutsideProgram.h"

#include <QProcess>
#include <QStringList>

std::string RunOutsideProgram(const std::string &program, const std::vector<std::string> &arguments,
                              int timeout)
{
    QStringList list;
    for (const std::string &argument : arguments)
        list.push_back(QString::fromStdString(argument));
    QProcess process;
    process.start(QString::fromStdString(program), list);
    if (!process.waitForStarted())
        throw EOutsideProgramError("Cannot start " + program + ".");
    if (!process.waitForFinished(timeout)) {
        process.kill();
        // Collects the killed child before the QProcess object goes out of scope.
        process.waitForFinished();
        throw EOutsideProgramError(program + " did not finish in time.");
    }
    // Both tests are needed, as the exit code means something only after a normal exit. The
    // child's error output becomes part of the message.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw EOutsideProgramError(
            program + " failed: " + process.readAllStandardError().trimmed().toStdString());
    return process.readAllStandardOutput().toStdString();
}
