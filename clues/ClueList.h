#pragma once

#include "clues/ClueData.h"

#include <string>

class TClueDatabase;

/// The database clues of one word, as a dialog lists them.
class TClueList
{
public:
    TClueRecords Records;
    /// The word the list was filled for.
    std::string Word;
    /// The database the records came from; not owned.
    TClueDatabase *Database = nullptr;

    int Count() const { return static_cast<int>(Records.size()); }
    void Clear() { Records.clear(); }
};
