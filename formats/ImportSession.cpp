#include "formats/ImportSession.h"

#include "common/Exceptions.h"
#include "common/Stream.h"
#include "formats/ImportedPuzzle.h"
#include "model/Grid.h"
#include "model/XmlPuzzle.h"
#include "platform/MessageBox.h"

namespace {

// No puzzle file of another program comes near this; a larger file is refused before it is
// read, so a wrong file never fills the memory.
constexpr int64_t MaxImportFileBytes = 16 * 1024 * 1024;

} // namespace

TImportSession::TImportSession(TImportTarget &target, const TImportRequest &request)
    : target_(target), request_(request)
{
}

TImportSession::~TImportSession()
{
    if (grid_ && !finished_)
        target_.DiscardImport(*grid_);
    if (importing_)
        target_.SetImporting(false);
}

TGrid &TImportSession::Begin(int width, int height, int maxSide)
{
    CheckImportSize(width, height, maxSide);
    target_.SetImporting(true);
    importing_ = true;
    grid_ = &target_.NewGridForImport(request_, width, height);
    grid_->History().Recording = false;
    return *grid_;
}

TImportResult TImportSession::Finish()
{
    grid_->Numbering.Scheme = nsStandard;
    grid_->Kind = pkCrossword;
    handOver();
    grid_->RenumberAndShowStats();
    return result();
}

TImportResult TImportSession::FinishAsRead()
{
    handOver();
    return result();
}

// A file may bring texts that other files cannot give back, and links that name the wrong
// members or go round in a loop (a grid saved with them would not open again): both are mended
// before the puzzle is the user's, and a puzzle too large to be saved is not opened.
void TImportSession::handOver()
{
    TidyImportedPuzzle(*grid_);
    linksDropped_ = grid_->RepairLinks();
    RequireImportSaves(*grid_, request_.FileName);
    grid_->History().Recording = true;
    grid_->History().Clear();
    finished_ = true;
}

void TImportSession::NoteUnplacedClues(const TXmlReadReport &report)
{
    unplacedClues_.insert(unplacedClues_.end(), report.UnplacedClues.begin(),
                          report.UnplacedClues.end());
    unplacedCount_ += report.UnplacedCount;
    unreadPictures_.insert(unreadPictures_.end(), report.UnreadPictures.begin(),
                           report.UnreadPictures.end());
}

void TImportSession::NoteReport(const TReadReport &report)
{
    report_.Append(report);
}

TImportResult TImportSession::result() const
{
    TImportResult result{grid_, report_};
    std::string text;
    if (unplacedCount_ > 0) {
        text = "These clues of the file have no place in the grid and were left out:\n";
        for (const std::string &clue : unplacedClues_)
            text += "\n" + clue;
        if (unplacedCount_ > unplacedClues_.size())
            text += "\n... and " + std::to_string(unplacedCount_ - unplacedClues_.size()) + " more";
    }
    if (!unreadPictures_.empty()) {
        text += std::string(text.empty() ? "" : "\n\n") +
                "The pictures of these squares are in a format the program cannot read and were "
                "left out:\n";
        for (const std::string &picture : unreadPictures_)
            text += "\n" + picture;
    }
    if (linksDropped_)
        text += std::string(text.empty() ? "" : "\n\n") +
                "Links between clues that did not form proper groups were removed; the clues "
                "keep their texts.";
    if (!text.empty())
        result.Report.Add({text, ImportCaption, MB_OK | MB_ICONWARNING});
    return result;
}

void RefuseImport(const std::string &text)
{
    throw ECaptionedError(text, ImportCaption);
}

void CheckImportSize(int width, int height, int maxSide)
{
    if (width < 1 || height < 1 || width > maxSide || height > maxSide)
        RefuseImport("The puzzle's grid is " + std::to_string(width) + " x " +
                     std::to_string(height) + " squares; puzzles of 1 to " +
                     std::to_string(maxSide) + " squares a side can be opened");
}

void RefuseTruncatedImport()
{
    RefuseImport("The file is damaged: it ends before the puzzle is complete");
}

std::string ReadImportFile(const std::string &fileName)
{
    TFileStream file(fileName, TFileStream::Mode::Read);
    if (file.Size() > MaxImportFileBytes)
        RefuseImport("The file is too large to be a puzzle file");
    return file.ReadBytes(static_cast<size_t>(file.Size()));
}
