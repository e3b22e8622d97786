#include "output/OfficeProgram.h"

#include "output/OutsideProgram.h"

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
        throw EOutsideProgramError("Cannot make a temporary folder for the worksheet.");
    QDir().mkpath(qs(profileFolder_));
    RunOutsideProgram(program_,
                      {"-env:UserInstallation=" +
                           QUrl::fromLocalFile(qs(profileFolder_)).toString().toStdString(),
                       "--headless", "--norestore", "--convert-to", "pdf", "--outdir",
                       output.path().toStdString(), documentFile},
                      ConversionTimeout);
    const QString pdf = output.filePath(QFileInfo(qs(documentFile)).completeBaseName() + ".pdf");
    if (!QFileInfo::exists(pdf))
        throw EOutsideProgramError("The office program did not lay out the worksheet.");
    const QString info = QString::fromStdString(
        RunOutsideProgram("pdfinfo", {pdf.toStdString()}, ConversionTimeout));
    const QRegularExpressionMatch pages =
        QRegularExpression(R"(^Pages:\s+(\d+))", QRegularExpression::MultilineOption).match(info);
    if (!pages.hasMatch())
        throw EOutsideProgramError("Cannot count the pages of the worksheet.");
    return pages.captured(1).toInt();
}

void TOfficeProgram::Open(const std::string &documentFile, TOfficeAction action) const
{
    const QString option = action == TOfficeAction::View    ? "--view"
                           : action == TOfficeAction::Print ? "-p"
                                                            : "--writer";
    if (!QProcess::startDetached(qs(program_), {"--norestore", option, qs(documentFile)}))
        throw EOutsideProgramError("Cannot start " + program_ + ".");
}
