/*
 * Runs the office suite as a child process to count pages, fill a template and show or print a
 * document. Page counting converts to PDF and reads the number from pdfinfo; template filling runs
 * a Basic macro that is first written into the profile folder. Both jobs share that profile and
 * wait for the child, with failures reported as EOutsideProgramError. Opening a document uses the
 * user's ordinary profile and does not wait. The child's results are judged by the files it leaves
 * behind.
 */
#include "output/OfficeProgram.h"

#include "output/OutsideProgram.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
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

QString fileUrl(const std::string &path)
{
    return QUrl::fromLocalFile(QFileInfo(qs(path)).absoluteFilePath()).toString();
}

// The office program's macro that makes a document from a template with the worksheet in
// place of the template's own text. It takes its files from the environment, so no name can
// become part of the macro's code.
constexpr char TemplateMacroModule[] =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE script:module PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "module.dtd">
<script:module xmlns:script="http://openoffice.org/2000/script" script:name="QuorvaneWorksheet" script:language="StarBasic">
Sub ApplyTemplate
  On Error Goto Finished
  Dim load(1) As New com.sun.star.beans.PropertyValue
  load(0).Name = &quot;Hidden&quot; : load(0).Value = True
  load(1).Name = &quot;AsTemplate&quot; : load(1).Value = True
  document = StarDesktop.loadComponentFromURL(Environ(&quot;QV_WORKSHEET_TEMPLATE&quot;), &quot;_blank&quot;, 0, load())
  document.getText().setString(&quot;&quot;)
  Dim none() As New com.sun.star.beans.PropertyValue
  document.getText().createTextCursor().insertDocumentFromURL(Environ(&quot;QV_WORKSHEET_BODY&quot;), none())
  Dim store(0) As New com.sun.star.beans.PropertyValue
  store(0).Name = &quot;FilterName&quot; : store(0).Value = &quot;writer8&quot;
  document.storeToURL(Environ(&quot;QV_WORKSHEET_OUTPUT&quot;), store())
  document.close(True)
Finished:
  StarDesktop.terminate()
End Sub
</script:module>
)";

// The index of the Basic library. The name QuorvaneWorksheet must be the same here, in the
// module's script:name, in the .xba file name and in the macro URL that ApplyTemplate passes, so
// the four change together.
constexpr char TemplateMacroLibrary[] =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE library:library PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "library.dtd">
<library:library xmlns:library="http://openoffice.org/2000/library" library:name="Standard" library:readonly="false" library:passwordprotected="false">
 <library:element library:name="QuorvaneWorksheet"/>
</library:library>
)";

void writeTextFile(const QString &path, const char *text)
{
    QDir().mkpath(QFileInfo(path).path());
    try {
        WriteFileSafely(path.toStdString(), text);
    } catch (const std::exception &) {
        // Turned into the exception type of the other failures here, so a caller of ApplyTemplate
        // needs one handler for them.
        throw EOutsideProgramError("Cannot prepare the office program's profile.");
    }
}

} // namespace

std::string TOfficeProgram::Locate()
{
    // The names are tried in this order, so soffice wins when both are on the PATH.
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path.toStdString();
    }
    return {};
}

std::string TOfficeProgram::UserTemplateFolder()
{
    // With the usual configuration folder on Linux this is ~/.config/libreoffice/4/user/template.
    // The folder is not created or checked here; ListTemplates gives an empty list for one that
    // does not exist.
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/libreoffice/4/user/template"))
        .toStdString();
}

std::vector<std::string> TOfficeProgram::ListTemplates(const std::string &folder)
{
    std::vector<std::string> names;
    const QStringList files =
        QDir(qs(folder))
            .entryList({QStringLiteral("*.ott"), QStringLiteral("*.OTT")}, QDir::Files, QDir::Name);
    // Only the last extension is dropped, so "letter.v2.ott" is listed as "letter.v2".
    for (const QString &file : files)
        names.push_back(QFileInfo(file).completeBaseName().toStdString());
    return names;
}

TOfficeProgram::TOfficeProgram(std::string program, std::string profileFolder)
    : program_(std::move(program)), profileFolder_(std::move(profileFolder))
{
}

// Works in two runs: the office program lays the document out as a PDF in a temporary folder, then
// pdfinfo reports on that PDF. Each run has its own ConversionTimeout, so a call can take about
// twice that long. The temporary folder goes with its object, also when an exception leaves the
// method.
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
    // The converter names its result after the document with the extension replaced:
    // "sheet.v2.odt" gives "sheet.v2.pdf", hence completeBaseName and not baseName, which would
    // stop at "sheet".
    const QString pdf = output.filePath(QFileInfo(qs(documentFile)).completeBaseName() + ".pdf");
    // The office program can end without an error code and still have written nothing, so the file
    // itself is looked for.
    if (!QFileInfo::exists(pdf))
        throw EOutsideProgramError("The office program did not lay out the worksheet.");
    const QString info = QString::fromStdString(
        RunOutsideProgram("pdfinfo", {pdf.toStdString()}, ConversionTimeout));
    // MultilineOption lets ^ match at each line start, since the Pages line stands in the middle
    // of the report. "Pages:          3" captures "3".
    const QRegularExpressionMatch pages =
        QRegularExpression(R"(^Pages:\s+(\d+))", QRegularExpression::MultilineOption).match(info);
    if (!pages.hasMatch())
        throw EOutsideProgramError("Cannot count the pages of the worksheet.");
    return pages.captured(1).toInt();
}

// A profile is filled with the office program's defaults at its first start, which would
// replace a macro library written before it.
void TOfficeProgram::initProfile() const
{
    // The library index serves as the mark of a profile that has been started before; the slow
    // first start is then skipped.
    if (QFileInfo::exists(qs(profileFolder_) + QStringLiteral("/user/basic/Standard/script.xlb")))
        return;
    QDir().mkpath(qs(profileFolder_));
    // Starts the program just to fill the profile and end. RunOutsideProgram returns after the
    // child has finished, so installTemplateMacro cannot write while the defaults are still being
    // laid down.
    RunOutsideProgram(program_,
                      {"-env:UserInstallation=" + fileUrl(profileFolder_).toStdString(),
                       "--headless", "--norestore", "--terminate_after_init"},
                      ConversionTimeout);
}

// Overwrites the module and the index at each call, so a changed macro text also reaches a profile
// that already exists. The new index lists this one module alone.
void TOfficeProgram::installTemplateMacro() const
{
    const QString library = qs(profileFolder_) + QStringLiteral("/user/basic/Standard/");
    writeTextFile(library + QStringLiteral("QuorvaneWorksheet.xba"), TemplateMacroModule);
    writeTextFile(library + QStringLiteral("script.xlb"), TemplateMacroLibrary);
}

void TOfficeProgram::ApplyTemplate(const std::string &templateFile, const std::string &bodyFile,
                                   const std::string &outputFile) const
{
    initProfile();
    installTemplateMacro();
    // An earlier result has to go first; otherwise it would pass the size check at the end even if
    // the macro had failed.
    QFile::remove(qs(outputFile));
    // Starts from a copy of this process's environment, so the child keeps PATH, HOME and the
    // like. The three added names must match the Environ calls in the macro, and they are set for
    // the child alone.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QV_WORKSHEET_TEMPLATE"), fileUrl(templateFile));
    environment.insert(QStringLiteral("QV_WORKSHEET_BODY"), fileUrl(bodyFile));
    environment.insert(QStringLiteral("QV_WORKSHEET_OUTPUT"), fileUrl(outputFile));
    QProcess process;
    process.setProcessEnvironment(environment);
    // QProcess is used directly because RunOutsideProgram has no way to pass an environment. The
    // last argument names library, module and Sub, in that order.
    process.start(qs(program_),
                  {QStringLiteral("-env:UserInstallation=") + fileUrl(profileFolder_),
                   QStringLiteral("--headless"), QStringLiteral("--norestore"),
                   QStringLiteral("macro:///Standard.QuorvaneWorksheet.ApplyTemplate")});
    if (!process.waitForStarted())
        throw EOutsideProgramError("Cannot start " + program_ + ".");
    if (!process.waitForFinished(ConversionTimeout)) {
        process.kill();
        // Waits for the killed child to be gone before the QProcess object is destroyed by the
        // exception.
        process.waitForFinished();
        throw EOutsideProgramError(program_ + " did not finish in time.");
    }
    // The macro jumps to Finished on an error and terminates the program as it does after success,
    // so the exit code would tell nothing. The size is 0 for a missing file as well as for an
    // empty one, and both count as failure.
    if (!QFileInfo(qs(outputFile)).size())
        throw EOutsideProgramError("The office program could not make the document from the "
                                   "template " +
                                   templateFile + ".");
}

// No profile is passed, so the document opens in the user's own office setup. The exception covers
// a program that could not be started; what happens to the document afterwards is not known here.
void TOfficeProgram::Open(const std::string &documentFile, TOfficeAction action) const
{
    const QString option = action == TOfficeAction::View    ? "--view"
                           : action == TOfficeAction::Print ? "-p"
                                                            : "--writer";
    if (!QProcess::startDetached(qs(program_), {"--norestore", option, qs(documentFile)}))
        throw EOutsideProgramError("Cannot start " + program_ + ".");
}
