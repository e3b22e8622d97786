#include "app/NativeFile.h"

#include "common/Exceptions.h"
#include "common/ReadReport.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"
#include "formats/FormatRegistry.h"
#include "model/Grid.h"
#include "model/GridFileServices.h"
#include "model/GridHost.h"
#include "model/NativeFileCopy.h"
#include "model/RandomGenerator.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"

#include <cctype>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint32_t RandomSeedLimit = 0x1000000;
// The most clues a save's message names one by one.
constexpr size_t MaxNamedLostClues = 20;

std::string withExtension(const std::string &fileName, const std::string &extension)
{
    const std::string old = LowerFileExtension(fileName);
    return fileName.substr(0, fileName.size() - old.size()) + extension;
}

/// Quiet services for the scratch reading: no messages, no clue databases opened.
class ScratchServices : public TGridFileServices
{
public:
    explicit ScratchServices(TGridFileServices &real) : real_(real) {}

    std::string DefaultWordListName() const override { return real_.DefaultWordListName(); }
    std::string ClueDatabaseFolder() const override { return real_.ClueDatabaseFolder(); }
    int ScreenPixelsPerInch() const override { return real_.ScreenPixelsPerInch(); }

private:
    TGridFileServices &real_;
};

// Every failure of a reading ends in the one message the opener shows; the reason stays nested
// in it for anyone who looks.
template <typename Read> void readOrRefuse(Read read)
{
    try {
        read();
    } catch (const std::exception &) {
        std::throw_with_nested(EQvError("File could not be opened."));
    }
}

void makeTemplateRandom(TGrid &grid)
{
    grid.MakeRandomCode();
    grid.ClueSettings.RandomSeed = grid.Main().ProgramRandom().Below(RandomSeedLimit);
}

// A plain move that never replaces: the old file gains a second name, so it survives whatever
// happens to the new one.
void keepBackup(const std::string &fileName)
{
    if (access(fileName.c_str(), F_OK) != 0)
        return;
    const std::string backup = withExtension(fileName, ".BAK");
    // Through a symbolic link the file to keep is the one it points to, which the save
    // replaces; the backup takes the name the user opened.
    if (linkat(AT_FDCWD, fileName.c_str(), AT_FDCWD, backup.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        errno == EEXIST)
        return;
    // Made whole or not at all: a partial copy would pass for the first backup on every later
    // save.
    try {
        CreateFileSafely(backup, ReadFileToString(fileName, false), 0644);
    } catch (const std::system_error &) {
        throw EFileError("The backup " + backup + " could not be written");
    }
}

// The file a save writes must open again: it must be no larger than the reader takes, and it is
// read back into a scratch grid; whatever the reader refuses, the save refuses before the old
// file is touched.
void requireReadsBack(const std::string &data, TGrid &grid)
{
    if (data.size() > static_cast<size_t>(MaxNativeFileBytes))
        throw ESaveRefused(OversizedSaveMessage(data.size(), MaxNativeFileBytes));
    try {
        const TNativeFileCopy readBack(data, grid.Main());
    } catch (const EAbort &) {
        throw ESaveRefused(UnreadableSaveMessage({}));
    } catch (const std::exception &error) {
        throw ESaveRefused(UnreadableSaveMessage(error.what()));
    }
}

std::string joinedClueLines(const std::vector<std::string> &texts)
{
    std::string lines;
    for (size_t i = 0; i < texts.size() && i < MaxNamedLostClues; ++i)
        lines += "\n" + texts[i];
    if (texts.size() > MaxNamedLostClues)
        lines += "\n... and " + std::to_string(texts.size() - MaxNamedLostClues) + " more";
    return lines;
}

} // namespace

void TellCluesLeftOutOfSave(TGrid &grid, const std::vector<std::string> &texts)
{
    if (texts.empty())
        return;
    grid.Host().Tell({"These clues no longer belong to an entry of the grid and are not in the "
                      "saved file:\n" +
                          joinedClueLines(texts),
                      "Save", MB_OK | MB_ICONWARNING});
}

TPuzzleFileKind PuzzleFileKindOf(const std::string &fileName)
{
    const std::string extension = LowerFileExtension(fileName);
    if (extension.empty() || extension == ".qvn" || extension == ".qv4" || extension == ".bak" ||
        extension == ".ctm")
        return TPuzzleFileKind::Native;
    if (extension == ".cwd")
        return TPuzzleFileKind::OldVersion;
    if (TFormatRegistry::Program().ForFile(fileName))
        return TPuzzleFileKind::Imported;
    return TPuzzleFileKind::Unknown;
}

std::string WithNativeExtension(const std::string &fileName)
{
    return LowerFileExtension(fileName).empty() ? fileName + ".qvn" : fileName;
}

int32_t NativeFileVersionFor(const std::string &fileName)
{
    return LowerFileExtension(fileName) == ".qv4" ? OldNativeFileVersion : NativeFileVersion;
}

TNativeRead ReadNativeGrid(TStream &stream, const TNativeFileStart &start,
                           const TNativeLoadRequest &request, TMainServices &main, TGridHost &host,
                           TGridFileServices *services)
{
    TNativeRead read;
    readOrRefuse([&] {
        read.Grid = std::make_unique<TGrid>(start.Width, start.Height, main, host);
        read.Grid->FileServices = services;
        read.Grid->FileVersion = start.Version;
        read.Report = read.Grid->LoadFromStream(stream, request.ReadSquares, request.KeepSettings,
                                                request.BlankAnswers);
        read.Grid->History().Clear();
        if (request.AsTemplate)
            makeTemplateRandom(*read.Grid);
    });
    return read;
}

TReadReport ReadNativeGridInto(TGrid &grid, TStream &stream, const TNativeFileStart &start,
                               const TNativeLoadRequest &request)
{
    if (request.ReadSquares && (start.Width != grid.Width() || start.Height != grid.Height()))
        throw EQvError("File could not be opened.");
    static TGridFileServices defaults;
    ScratchServices quiet(grid.FileServices ? *grid.FileServices : defaults);
    const int64_t sectionStart = stream.Position();
    ReadNativeGrid(stream, start, request, grid.Main(), grid.Host(), &quiet);
    stream.Seek(sectionStart);
    TReadReport report;
    readOrRefuse([&] {
        grid.FileVersion = start.Version;
        report = grid.LoadFromStream(stream, request.ReadSquares, request.KeepSettings,
                                     request.BlankAnswers);
        if (request.AsTemplate)
            makeTemplateRandom(grid);
    });
    return report;
}

std::unique_ptr<TGrid> LoadNativePuzzleFile(const std::string &fileName,
                                            const TNativeLoadRequest &request, TMainServices &main,
                                            TGridHost &host, TGridFileServices *services)
{
    TMemoryStream stream(ReadNativeFile(fileName));
    if (stream.Size() == 0)
        return nullptr;
    const TNativeFileStart start = ReadNativeFileStart(stream);
    std::unique_ptr<TGrid> grid =
        std::move(ReadNativeGrid(stream, start, request, main, host, services).Grid);
    if (!request.AsTemplate)
        grid->FileName = fileName;
    return grid;
}

std::string ReadNativeFile(const std::string &fileName)
{
    return ReadBoundedFile(fileName, MaxNativeFileBytes,
                           "The file is too large to be a puzzle file");
}

std::string SaveNativePuzzleToString(TGrid &grid, const std::string &fileName)
{
    const int32_t version = NativeFileVersionFor(fileName);
    TMemoryStream stream;
    WriteNativeHeader(stream, version);
    grid.FileVersion = version;
    grid.SaveToStream(stream);
    requireReadsBack(stream.Data(), grid);
    return stream.Data();
}

void WritePuzzleFile(const std::string &fileName, const std::string &data, bool makeBackup)
{
    if (makeBackup)
        keepBackup(fileName);
    try {
        WriteFileSafely(fileName, data);
    } catch (const std::system_error &error) {
        throw EFileError(error.what());
    }
}

// The clues that the save takes off the grid are named before anything is written, so that no
// clue leaves the puzzle unseen.
void SaveNativePuzzle(TGrid &grid, const std::string &fileName, bool makeBackup)
{
    TellCluesLeftOutOfSave(grid, grid.CluesLeftOutOfSave());
    WritePuzzleFile(fileName, SaveNativePuzzleToString(grid, fileName), makeBackup);
    grid.SetModified(false);
}
