// Changing the clues of a database: deleting and adding records, and merging another database.
#include "clues/ClueData.h"
#include "clues/ClueDatabase.h"
#include "clues/ClueLine.h"
#include "clues/ClueRecordReader.h"
#include "clues/DatabaseEdit.h"
#include "clues/DatabaseFile.h"
#include "common/Exceptions.h"
#include "common/OSProcs.h"
#include "common/TextUtils.h"
#include "platform/MessageBox.h"

#include <algorithm>

namespace {

// An added line must be one well-formed record, or the database could not be read again.
void RequireRecord(const std::string &line)
{
    const TRecordExtent extent = FindRecordEnd(line, 0, ',', true);
    if (extent.Status != TRecordStatus::Complete || extent.Next != line.size() ||
        extent.StrayCarriageReturn || extent.Quotes % 2 != 0)
        throw EDatabaseException("Not a clue database line: " + line.substr(0, 1024));
}

void DeleteLine(TDatabaseEdit &edit, const std::string &line)
{
    TClueData record;
    record.ParseLine(line);
    for (const TDatabaseEdit::TRecord &found : edit.Find(record.GetHash()))
        if (SameAnswerAndClue(found.Text, record.Answer, record.Clue, false))
            edit.Blank(found);
}

// Adds a line, unless a record of the same answer, clue, citation and extras is as recent as
// it; older such records give way to it (in place when it fits there), and records of the same
// answer and clue with another citation are blanked.
void MergeLine(TDatabaseEdit &edit, const TClueLineToAdd &add)
{
    TClueData record;
    record.ParseLine(add.Line);
    bool placed = false;
    for (const TDatabaseEdit::TRecord &found : edit.Find(record.GetHash())) {
        if (!SameAnswerAndClue(found.Text, record.Answer, record.Clue, false))
            continue;
        TClueData old;
        old.ParseLine(found.Text);
        if (!old.SameCitationAndExtras(record)) {
            edit.Blank(found);
        } else if (record.Date > old.Date || add.Replace) {
            const bool fits =
                (!old.Date.empty() || record.Date.empty()) && found.Text.size() == add.Line.size();
            if (fits && !placed)
                edit.Overwrite(found, add.Line);
            else
                edit.Blank(found);
            placed = placed || fits;
        } else {
            placed = true;
        }
    }
    if (!placed)
        edit.Append(add.Line);
}

} // namespace

void TClueDatabase::AddAndDeleteClues(const std::vector<TClueLineToAdd> &adds,
                                      const std::vector<std::string> &deletes, bool merge)
{
    for (const TClueLineToAdd &add : adds)
        RequireRecord(add.Line);
    for (int attempt = 0; attempt < 2; ++attempt) {
        CheckIndex();
        try {
            applyEdits(adds, deletes, merge);
            return;
        } catch (const EStaleClueIndex &) {
            identity_.reset();
        }
    }
    throw EFileError("The clue database \"" + fileName_ + "\" changed while it was read");
}

void TClueDatabase::applyEdits(const std::vector<TClueLineToAdd> &adds,
                               const std::vector<std::string> &deletes, bool merge)
{
    const TOpenFile file(fileName_, true);
    if (file.Identity() != identity_)
        throw EStaleClueIndex();
    TDatabaseEdit edit(file, identity_->Size, entries_);
    for (const std::string &line : deletes)
        DeleteLine(edit, line);
    for (const TClueLineToAdd &add : adds) {
        if (merge)
            MergeLine(edit, add);
        else
            edit.Append(add.Line);
    }
    if (!edit.Changed())
        return;
    TReplacementFile out(fileName_);
    edit.WriteTo(out);
    out.Commit();
    const TOpenFile written(fileName_);
    setIndexed(edit.TakeEntries(), written.Identity(), written.Stamp());
    // The change is made once the database is replaced: an index that cannot be written then
    // does not undo it, nor may it be reported as a failure of the change.
    storeIndex();
}

void TClueDatabase::MergeFile(const std::string &otherFileName)
{
    const TOpenFile other(otherFileName);
    const uint64_t size = other.Identity().Size;
    if (static_cast<int64_t>(TotalPhysicalMemory()) - 6000000 < static_cast<int64_t>(2 * size))
        throw ECaptionedError("The database is too large for the available memory", "Clue Database",
                              MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
    std::vector<std::string> lines;
    TClueRecordReader reader(other.Descriptor(), ',', TRecordReading::Strict);
    TClueRecord record;
    while (reader.Next(record))
        if (TrimBlanksAndControls(record.Text).size() > 2)
            lines.emplace_back(record.Text);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());

    CheckIndex();
    std::vector<bool> present(lines.size(), false);
    const TOpenFile own(fileName_, true);
    TClueRecordReader ownReader(own.Descriptor(), ',', TRecordReading::Strict);
    while (ownReader.Next(record)) {
        const auto found = std::lower_bound(lines.begin(), lines.end(), record.Text);
        if (found != lines.end() && *found == record.Text)
            present[static_cast<size_t>(found - lines.begin())] = true;
    }
    std::vector<TClueLineToAdd> adds;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!present[i])
            adds.push_back({std::move(lines[i]), false});
    if (!adds.empty())
        AddAndDeleteClues(adds, {}, false);
}
