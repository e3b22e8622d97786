/*
 * Moves the word-list choices between the program's settings, one grid and the registry.
 * LoadListUsage builds the dialog's values, ApplyListUsage takes the edited values over, and
 * WriteListUsageDefaults stores the settings, so it has to run after ApplyListUsage to save the
 * new choice. Lists are matched by name against those open at the time, and names that are not
 * open drop out.
 */
#include "app/ListUsage.h"

#include "common/Stream.h"
#include "model/Grid.h"
#include "platform/Registry.h"
#include "words/Finder.h"

#include <algorithm>

namespace {

bool contains(const std::vector<std::string> &names, const std::string &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The names of the open lists among those given, in their order, each once, at most 25.
std::vector<std::string> openAmong(const std::vector<std::string> &names,
                                   const std::vector<std::string> &open)
{
    std::vector<std::string> kept;
    // The order of the conditions does not matter, but the order of names does: once 25 are kept,
    // later ones are left out.
    for (const std::string &name : names)
        if (contains(open, name) && !contains(kept, name) && kept.size() < MaxAutoFindLists)
            kept.push_back(name);
    return kept;
}

std::vector<TWordListEntry> entriesOf(const std::vector<std::string> &names,
                                      const std::vector<TWordListEntry> &open)
{
    std::vector<TWordListEntry> entries;
    for (const std::string &name : names) {
        // The open entry is copied rather than built from the name, so whatever else it holds
        // comes along. A name without an open list is skipped.
        const auto found = std::find_if(open.begin(), open.end(),
                                        [&](const TWordListEntry &e) { return e.Name == name; });
        if (found != open.end())
            entries.push_back(*found);
    }
    return entries;
}

std::string joinLines(const std::vector<std::string> &names)
{
    std::string text;
    // The separator goes before every name but the first, so two names give "A\r\nB" with no line
    // end after the last.
    for (const std::string &name : names)
        text += (text.empty() ? "" : "\r\n") + name;
    return text;
}

} // namespace

TListUsageChoice LoadListUsage(const TSettings &settings, const TGrid &grid,
                               const std::vector<TWordListEntry> &open)
{
    TListUsageChoice choice;
    for (const TWordListEntry &entry : open)
        choice.Lists.push_back(entry.Name);
    // Sorted before use, because the lists taken for "use all" and the order of Available both
    // follow from this order.
    std::sort(choice.Lists.begin(), choice.Lists.end());
    choice.AllPuzzles = settings.UseGlobalLists;
    std::vector<std::string> names = settings.GlobalLists;
    if (!choice.AllPuzzles) {
        names.clear();
        for (const TWordListEntry &entry : grid.Words.WordLists)
            names.push_back(entry.Name);
    }
    choice.InUse = openAmong(names, choice.Lists);
    // Only the shared lists decide for all puzzles; a puzzle of its own keeps its choice. With
    // none of its lists open AutoFind searches the program's first lists, and so shows this.
    choice.UseAll = choice.InUse.empty() || (!choice.AllPuzzles && grid.Words.UseDefaultLists);
    // With 30 lists open the first 25 by name are in use and the other 5 become available; with 10
    // open all are in use and none is left over.
    if (choice.UseAll) {
        const size_t inUse = std::min(choice.Lists.size(), MaxAutoFindLists);
        choice.InUse.assign(choice.Lists.begin(), choice.Lists.begin() + inUse);
    }
    for (const std::string &name : choice.Lists)
        if (!contains(choice.InUse, name))
            choice.Available.push_back(name);
    choice.DefaultList = grid.GetDefaultWordList();
    choice.AnagramList = settings.AnagramList;
    choice.SpellingList = settings.SpellingList;
    choice.CheckIntersects = settings.CheckIntersects;
    choice.Usage = settings.ListUsage;
    choice.Spell = settings.SpellData;
    return choice;
}

void ApplyListUsage(const TListUsageChoice &choice, TSettings &settings, TGrid &grid,
                    const std::vector<TWordListEntry> &open)
{
    settings.UseGlobalLists = choice.AllPuzzles;
    grid.SetModified(true);
    grid.Words.UseDefaultLists = choice.UseAll;
    // Cleared in every case, so the shared names survive only when all puzzles share an explicit
    // choice. An empty list together with UseGlobalLists is how "use all" is kept: LoadListUsage
    // finds nothing in use and turns UseAll on again.
    settings.GlobalLists.clear();
    if (choice.AllPuzzles) {
        if (!choice.UseAll)
            settings.GlobalLists = choice.InUse;
        // The grid gets the same lists as the settings, as entries instead of names; under "use
        // all" both end up empty.
        grid.Words.WordLists = entriesOf(settings.GlobalLists, open);
    } else {
        grid.Words.WordLists =
            choice.UseAll ? std::vector<TWordListEntry>() : entriesOf(choice.InUse, open);
    }
    settings.AnagramList = choice.AnagramList;
    settings.SpellingList = choice.SpellingList;
    settings.CheckIntersects = choice.CheckIntersects;
    grid.SetDefaultWordList(choice.DefaultList);
    settings.ListUsage = choice.Usage;
    settings.SpellData = choice.Spell;
    // The finder keeps its own copy of the minimum score, so it must be set along with the
    // settings. Scores from 0 to 255 pass through the mask unchanged.
    MinFindScore = static_cast<uint8_t>(choice.Usage.MinFindScore & 0xFF);
}

void WriteListUsageDefaults(TRegistry &reg, const TSettings &settings,
                            const std::string &defaultList)
{
    TMemoryStream usage;
    // The four numbers are stored without names, 16 bytes in all, so their order is part of the
    // format.
    usage.WriteInt32(settings.ListUsage.MinAnagramScore);
    usage.WriteInt32(settings.ListUsage.MaxAnagrams);
    usage.WriteInt32(settings.ListUsage.MaxMatches);
    usage.WriteInt32(settings.ListUsage.MinFindScore);
    reg.WriteBinaryData("List Usage", usage.Data());
    reg.WriteString("Anagram List", settings.AnagramList);
    reg.WriteString("Spelling List", settings.SpellingList);
    TMemoryStream spell;
    spell.WriteInt32(settings.SpellData.MinScore);
    spell.WriteInt32(settings.SpellData.MinLength);
    // The braces build the string from four single characters, so the zero bytes count: two flags
    // and two bytes of padding, which bring the value to 12 bytes.
    spell.WriteBytes(std::string{static_cast<char>(settings.SpellData.IgnoreUpperCase),
                                 static_cast<char>(settings.SpellData.IgnoreCapitalised), 0, 0});
    reg.WriteBinaryData("Spell data", spell.Data());
    reg.WriteInteger("Check Intersects", settings.CheckIntersects ? 1 : 0);
    reg.WriteInteger("Use global lists", settings.UseGlobalLists ? 1 : 0);
    // Without shared lists the two global values are not touched, and what an earlier save wrote
    // there stays in the registry.
    if (!settings.UseGlobalLists)
        return;
    reg.WriteString("Global default list", defaultList);
    reg.WriteString("Global lists", joinLines(settings.GlobalLists));
}
