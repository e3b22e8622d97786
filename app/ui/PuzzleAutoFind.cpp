// AutoFind from the puzzle window: the slot under the cursor goes to the AutoFind dialog, or
// as a pattern or expression to the Find Word dialog; a chosen word is written into the grid.

#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "model/AutoFindSlot.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"
#include "words/WordList.h"
#include "words/ui/AutoFindDi.h"

#include <algorithm>

namespace {

// The lists searched when the puzzle chooses none: the main window's first ones.
constexpr size_t DefaultListCount = 15;

} // namespace

std::vector<TWordListEntry> TCWWin::autoFindLists()
{
    TGrid &grid = *grid_;
    const TSettings &settings = main_.Settings;
    const std::vector<TWordListEntry> open = main_.OpenWordLists();
    const auto byName = [&open](const std::string &name) {
        const auto found = std::find_if(open.begin(), open.end(),
                                        [&](const TWordListEntry &e) { return e.Name == name; });
        return found == open.end() ? TWordListEntry{} : *found;
    };
    if (settings.UseGlobalLists) {
        grid.Words.UseDefaultLists = false;
        grid.Words.WordLists.clear();
        for (const std::string &name : settings.GlobalLists)
            if (const TWordListEntry entry = byName(name); entry.List)
                grid.Words.WordLists.push_back(entry);
    }
    if (grid.Words.WordLists.empty())
        grid.Words.UseDefaultLists = true;
    if (!grid.Words.UseDefaultLists)
        return grid.Words.WordLists;
    return {open.begin(), open.begin() + std::min(open.size(), DefaultListCount)};
}

// Any length (mode 1) searches the selected run through the cursor when there is one, and
// previews the matches there; open-ended (2) and vowel or consonant marks search the slot.
void TCWWin::openFindWordForSlot(const TAutoFindSlot &slot, int mode)
{
    TSelectedRun run;
    const bool inRun = mode == 1 && GetSelectedRun(*grid_, grid_->Cursor, run);
    const std::string &letters = inRun ? run.Letters : slot.Pattern;
    const std::string search = mode == 2   ? OpenEndedPattern(letters)
                               : mode == 1 ? AnyLengthExpression(letters, inRun)
                                           : SlotPatternText(letters);
    main_.ShowFindWord(grid_.get(), search, static_cast<int>(letters.size()), inRun);
}

void TCWWin::AutoFind(TWordDirection d, int mode)
{
    if (!grid_ || filler_ || grid_->RefuseInViewMode())
        return;
    TAutoFindSlot slot;
    switch (ReadAutoFindSlot(*grid_, d, mode, main_.Settings.AutofindAlternatives, slot)) {
    case TAutoFindSlotResult::TooShort:
        return;
    case TAutoFindSlotResult::TooLong:
        RunMessageBox(this, "Word is too long for AutoFind", "AutoFind", MB_OK | MB_ICONERROR);
        return;
    case TAutoFindSlotResult::Found:
        break;
    }
    if (mode == 3)
        return;
    const int length = static_cast<int>(slot.Pattern.size());
    if (!UsesAutoFindDialog(slot, mode)) {
        openFindWordForSlot(slot, mode);
        return;
    }
    grid_->SelectWordAtCursor(slot.Direction, false);
    TAutoFindRequest request;
    request.Grid = grid_.get();
    request.Slot = slot;
    request.Lists = autoFindLists();
    const std::string defaultName = grid_->GetDefaultWordList();
    for (size_t i = 0; i < request.Lists.size(); ++i)
        if (request.Lists[i].Name == defaultName)
            request.DefaultTab = static_cast<int>(i);
    request.Vowels = main_.Settings.Vowels;
    request.MinScore = main_.Settings.ListUsage.MinFindScore & 0xFF;
    request.Cap = main_.Settings.ListUsage.MaxMatches;
    request.CheckIntersects = main_.Settings.CheckIntersects;
    if (slot.Complete)
        request.AddWordText = grid_->GetDisplayAnswer(slot.Start, slot.Direction);
    const TAutoFindChoice choice = main_.GetAutoFindDialog().ShowForSlot(request);
    grid_->ClearPreviewLetters(true);
    grid_->ClearSelection();
    if (!choice.Word.empty() && choice.List) {
        const std::string letters = choice.List->NormalizeWord(choice.Word);
        grid_->PlaceWord(slot.Start, slot.Direction, false, &letters, true, choice.Word);
    }
    if (choice.OpenInFindWord)
        main_.ShowFindWord(grid_.get(), choice.Pattern, length, false);
}
