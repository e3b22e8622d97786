// The square-properties command: the dialog on a preview square, and what OK does to the
// squares.
#include "common/Stream.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/PropSquare.h"
#include "model/UndoGroup.h"

namespace {

// The newest square record, which carries every property a square has.
constexpr int SnapshotFileVersion = 6;

// A square of another kind than the preview's becomes a clue square, or stops being one, when
// the user changed the type to or from clue square.
TSquare &convertForType(TGrid &grid, TSquare &square, const TPropSquare &preview)
{
    if (!preview.ChangedType)
        return square;
    if (preview.SquareType == stClue && square.SquareType != stClue)
        return grid.ConvertToClueSquare(square);
    if (preview.SquareType != stClue && square.SquareType == stClue)
        return grid.ConvertToPlainSquare(static_cast<TClueSquare &>(square));
    return square;
}

} // namespace

void TGrid::EditSquareProperties()
{
    if (RefuseInViewMode())
        return;
    const bool numbersBefore = Numbering.NumbersWhileEditing;
    TPropSquare preview(*this);
    preview.LoadSquare(GetCursorSquare());
    unsigned differing = 0;
    if (HasSelection)
        ForEachSelected(
            [&](TSquare &square) { MarkDifferingProperties(square, preview, differing); });
    preview.TextColourShown = preview.TextColourShown && (differing & spTextColour) == 0;
    preview.BackgroundShown = preview.BackgroundShown && (differing & spBackground) == 0;
    preview.ClearChangeFlags();
    if (!host_.EditSquareProperties(preview, differing))
        return;
    // One undo takes back the whole dialog.
    const TUndoGroup group(*history_);
    SetModified(true);
    if (HasSelection) {
        ForEachSelected([&](TSquare &square) {
            PushPropertiesUndo(square);
            ApplyPropertiesToSquare(square, preview);
        });
        HasSelection = false;
    } else {
        PushPropertiesUndo(GetCursorSquare());
        TSquare &square = convertForType(*this, GetCursorSquare(), preview);
        // A void takes its rectangle first, then the properties; any other square takes them
        // first and, coming out of a void, its rectangle after.
        const bool wasVoid = square.SquareType == stVoid;
        if (preview.SquareType == stVoid)
            MakeVoid(square);
        TSquare &target = GetCursorSquare();
        target.Assign(preview);
        if (wasVoid && preview.SquareType != stVoid)
            UpdateSquareRect(target);
        UpdateWordStarts(target.Position());
        RedrawSquare(target);
    }
    // A type change moves grid lines; key words are drawn over the squares they cross, so a
    // changed square can change how a whole word shows.
    if (preview.ChangedType || !KeyWords.empty())
        host_.InvalidateGrid();
    ShowCursor();
    const bool numbers =
        (Numbering.Scheme != nsNone || HasCustomNumbers()) && main_.EditWithNumbers();
    if (numbers == numbersBefore) {
        RenumberAndShowStats();
        return;
    }
    Numbering.NumbersWhileEditing = numbers;
    Renumber();
    host_.ApplyZoom();
}

void TGrid::ApplyPropertiesToSquare(TSquare &selected, const TPropSquare &preview)
{
    selected.SetSelected(false);
    TSquare &square = convertForType(*this, selected, preview);
    const TPoint p = square.Position();
    if (preview.ChangedType && square.SquareType == stVoid && preview.SquareType != stVoid) {
        preview.ApplyTo(square);
        UpdateSquareRect(square);
    } else if (preview.ChangedType && preview.SquareType == stVoid) {
        MakeVoid(square);
        preview.ApplyTo(*SquareAt(p));
    } else {
        preview.ApplyTo(square);
        RedrawSquare(square);
    }
    UpdateWordStarts(p);
}

void TGrid::MarkDifferingProperties(const TSquare &square, const TPropSquare &preview,
                                    unsigned &differing) const
{
    differing |= preview.DifferingProperties(square);
}

void TGrid::PushPropertiesUndo(TSquare &square)
{
    if (!history_->Recording)
        return;
    auto snapshot = std::make_shared<TSquareSnapshot>();
    snapshot->Type = square.SquareType;
    TMemoryStream record;
    square.SaveToStream(record, SnapshotFileVersion);
    snapshot->Record = record.Data();
    if (square.SquareType == stClue) {
        TMemoryStream clue;
        static_cast<const TClueSquare &>(square).SaveToStream(clue, false);
        snapshot->ClueRecord = clue.Data();
    }
    history_->PushProperties(square.Col(), square.Row(), std::move(snapshot));
}

void TGrid::RestoreSquareSnapshot(TSquare &current, const TSquareSnapshot &snapshot)
{
    const TPoint p = current.Position();
    TSquare *square = &current;
    if (snapshot.Type == stClue && square->SquareType != stClue)
        square = &ConvertToClueSquare(*square);
    else if (snapshot.Type != stClue && square->SquareType == stClue)
        square = &ConvertToPlainSquare(static_cast<TClueSquare &>(*square));
    const bool wasVoid = square->SquareType == stVoid;
    if (snapshot.Type == stVoid && !wasVoid) {
        MakeVoid(*square);
        square = SquareAt(p);
    }
    TMemoryStream record(snapshot.Record);
    square->LoadFromStream(record, SnapshotFileVersion);
    if (snapshot.Type == stClue) {
        TMemoryStream clue(snapshot.ClueRecord);
        static_cast<TClueSquare &>(*square).LoadFromStream(clue, false);
    }
    if (wasVoid && snapshot.Type != stVoid)
        UpdateSquareRect(*square);
    UpdateWordStarts(p);
    host_.InvalidateGrid();
}
