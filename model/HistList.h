#pragma once

#include "model/GridTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TGrid;
class TSquare;

/// Undo actions: how to put a square back.
enum THistAction : uint8_t
{
    haClueSquare = 1,  // it was a clue square
    haVoid = 2,        // it was void or covered by a picture
    haTopBar = 3,      // its top bar was toggled
    haLeftBar = 4,     // its left bar was toggled
    haEmptyLetter = 7, // it was an empty letter square
    haProperties = 8,  // its properties changed: the record's snapshot holds them as they were
    haBlock = 32,      // it was a block
};

/// How to put the square back as it is now: its kind, or the letter it holds.
uint8_t UndoActionFor(const TSquare &square);

/// A square as it was before its properties changed: its kind and its records as a puzzle file
/// holds them (the clue-square record too for a clue square), which carry every property.
struct TSquareSnapshot
{
    TSquareType Type = stLetter;
    std::string Record;
    std::string ClueRecord;
};

/// One undo record: a square's position, how to restore it, and whether it closes a group.
struct THistRecord
{
    uint16_t X = 0; // wide enough for every grid the program builds
    uint16_t Y = 0;
    uint8_t Action = 0; // a THistAction, or the letter the square held
    uint8_t GroupEnd = 0;
    /// For haProperties only.
    std::shared_ptr<const TSquareSnapshot> Snapshot{};
};

/// The undo history of one grid: square states recorded before each change, in groups that
/// one Undo takes back together. A command's records form a group through a `TUndoGroup`;
/// records pushed outside any (letters typed one by one, a block set with the space bar) run on
/// in one open group until the run is ended.
class THistList
{
public:
    static constexpr int InitialCapacity = 50;
    static constexpr int CapacityStep = 300;
    static constexpr int MaxCapacity = 6050;

    explicit THistList(TGrid &grid) : grid_(grid) { records_.reserve(InitialCapacity); }

    bool Recording = true;

    int Count() const { return static_cast<int>(records_.size()); }
    int Capacity() const { return capacity_; }
    const THistRecord &Record(int i) const { return records_.at(i); }
    /// Forgets every record (the grid's shape changed under them).
    void Clear();

    /// Appends a record unless recording is off; marks the puzzle modified.
    void Push(int x, int y, uint8_t action);
    /// Appends a haProperties record holding the square's state, unless recording is off.
    void PushProperties(int x, int y, std::shared_ptr<const TSquareSnapshot> snapshot);
    void PushTopBarToggle(const TSquare &square);
    void PushLeftBarToggle(const TSquare &square);
    /// Ends the open run of edits made outside any group, so that the next edit is an undo step
    /// of its own: the user moved the cursor by hand, or a fill began or ended. Inside a group it
    /// does nothing, as the command's records stay one step.
    void EndTypingRun();
    /// Takes back one group, or only shows where the next group lies (see the grid's Undo).
    void Undo();

private:
    friend class TUndoGroup;

    void beginGroup();
    void endGroup();
    void startGroupOnFirstRecord();
    /// Closes the group the newest record belongs to.
    void closeNewestGroup();
    void makeRoom();
    /// Tells the grid's window when the history has just become empty or stopped being empty.
    void emptinessChanged();

    TGrid &grid_;
    std::vector<THistRecord> records_;
    int capacity_ = InitialCapacity;
    /// How many `TUndoGroup`s are open; the outermost one's records make the group.
    int openGroups_ = 0;
    /// Whether the open group has recorded anything yet.
    bool groupRecorded_ = false;
};
