#include "output/OfficeProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// A layout takes seconds, the first one in a new profile several more; a program that takes
// longer than this is taken to be stuck.
constexpr int ConversionTimeout = 120'000;

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// Runs a program to its end and returns its standard output; throws EOfficeError when it cannot
// start, fails or runs too long (it is then stopped).
QByteArray runToEnd(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        throw EOfficeError("Cannot start " + program.toStdString() + ".");
    if (!process.waitForFinished(ConversionTimeout)) {
        process.kill();
        process.waitForFinished();
        throw EOfficeError(program.toStdString() + " did not finish in time.");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw EOfficeError(program.toStdString() +
                           " failed: " + process.readAllStandardError().trimmed().toStdString());
    return process.readAllStandardOutput();
}

} // namespace

std::string TOfficeProgram::Locate()
{
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path.toStdString();
    }
    return {};
}

TOfficeProgram::TOfficeProgram(std::string program, std::string profileFolder)
    : program_(std::move(program)), profileFolder_(std::move(profileFolder))
{
}

int TOfficeProgram::CountPages(const std::string &documentFile) const
{
    const QTemporaryDir output;
    if (!output.isValid())
        throw EOfficeError("Cannot make a temporary folder for the worksheet.");
    QDir().mkpath(qs(profileFolder_));
    runToEnd(qs(program_),
             {"-env:UserInstallation=" + QUrl::fromLocalFile(qs(profileFolder_)).toString(),
              "--headless", "--norestore", "--convert-to", "pdf", "--outdir", output.path(),
              qs(documentFile)});
    const QString pdf = output.filePath(QFileInfo(qs(documentFile)).completeBaseName() + ".pdf");
    if (!QFileInfo::exists(pdf))
        throw EOfficeError("The office program did not lay out the worksheet.");
    const QString info = QString::fromUtf8(runToEnd("pdfinfo", {pdf}));
    const QRegularExpressionMatch pages =
        QRegularExpression(R"(^Pages:\s+(\d+))", QRegularExpression::MultilineOption).match(info);
    if (!pages.hasMatch())
        throw EOfficeError("Cannot count the pages of the worksheet.");
    return pages.captured(1).toInt();
}

void TOfficeProgram::Open(const std::string &documentFile, TOfficeAction action) const
{
    const QString option = action == TOfficeAction::View    ? "--view"
                           : action == TOfficeAction::Print ? "-p"
                                                            : "--writer";
    if (!QProcess::startDetached(qs(program_), {"--norestore", option, qs(documentFile)}))
        throw EOfficeError("Cannot start " + program_ + ".");
}
