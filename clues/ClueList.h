#pragma once

#include "clues/ClueData.h"

#include <functional>
#include <string>
#include <vector>

class TClueDatabase;

/// The database clues of one word, as a dialog lists them, and the changes to them that the
/// dialog's database menu queues and writes.
class TClueList
{
public:
    TClueRecords Records;
    /// The word the list was filled for.
    std::string Word;
    /// The database the records came from; not owned.
    TClueDatabase *Database = nullptr;
    /// The record the database menu works on; -1 for none.
    int CurrentIndex = -1;
    /// The editor was opened on an existing record (CurrentIndex).
    bool Editing = false;
    /// Database lines queued for adding and for deleting.
    std::vector<std::string> Adds;
    std::vector<std::string> Deletes;
    /// Called after queued changes were written.
    std::function<void(TClueList &)> OnChanged;

    int Count() const { return static_cast<int>(Records.size()); }
    void Clear() { Records.clear(); }

    /// Deletes a record's line from the database.
    void DeleteRecord(int index);
    /// Takes a record the editor saved: an edited record takes its answer, clue, citation and
    /// date, and its old line gives way to the new one when they differ; any other record is
    /// added. Editing ends.
    void ApplyEdit(const TClueData &saved);
    /// Writes the queued lines to the database and raises OnChanged; nothing without any.
    /// The queues are empty afterwards, also when writing failed.
    void SaveChanges();
};

/// The hint of the selected record in a list filled for a word; empty when it shows none. It
/// shows when the clue is cut off in the list (clueCut), has a citation, or is stored in
/// another form than the word. Its text is the clue, wrapped at 60 columns when it is longer or
/// more follows; then "Solution: " and the stored form when that differs; then the citation in
/// square brackets and the short date.
std::string ClueHintText(const TClueData &record, const std::string &word, bool clueCut);
