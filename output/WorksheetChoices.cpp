/*
 * Packs the worksheet dialog's choices into integers and back, keeps them in the registry and
 * turns them into print options. Saving goes through the two packing functions and reading through
 * their Apply counterparts, so a bit moved in one must move in its partner too, or stored values
 * are misread. The action and the template name are stored as values of their own.
 */
#include "output/WorksheetChoices.h"

#include "common/StrConst.h"
#include "platform/Registry.h"

#include <algorithm>

namespace {

constexpr int MaxColumns = 20;

int bit(bool on, int value)
{
    return on ? value : 0;
}

} // namespace

int WordPrintValue(const TWorksheetChoices &c)
{
    // Four columns with wrap, header and page fit give 4 * 65536 + 1 + 2 + 4 = 262151.
    return c.Columns * 65536 + bit(c.Wrap, 1) + bit(c.Header, 2) + bit(c.PageFit, 4) +
           bit(c.BelowOnly, 8) + bit(c.FillIn, 16);
}

void ApplyWordPrintValue(int value, TWorksheetChoices &c)
{
    // The shift keeps the sign, so a negative value ends up as one column, as does a value with
    // nothing from bit 16 up.
    c.Columns = std::clamp(value >> 16, 1, MaxColumns);
    c.Wrap = (value & 1) != 0;
    c.Header = (value & 2) != 0;
    c.PageFit = (value & 4) != 0;
    c.BelowOnly = (value & 8) != 0;
    c.FillIn = (value & 16) != 0;
}

int WordPrint2Value(const TWorksheetChoices &c)
{
    return bit(c.SolutionPage, 1) + bit(c.NumberedSolution, 2) + bit(c.Collate, 4) +
           bit(c.PrintToFile, 8) + bit(c.HeaderB, 16);
}

void ApplyWordPrint2Value(int value, TWorksheetChoices &c)
{
    c.SolutionPage = (value & 1) != 0;
    c.NumberedSolution = (value & 2) != 0;
    c.Collate = (value & 4) != 0;
    c.PrintToFile = (value & 8) != 0;
    c.HeaderB = (value & 16) != 0;
}

void ReadWorksheetChoices(TWorksheetChoices &choices)
{
    // Choices that are not reached or not stored keep what the caller had set. An absent or empty
    // template name is passed over without ending the reading.
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(ProductKey()) || registry.GetDataType("Word Print") != rdInteger)
        return;
    ApplyWordPrintValue(registry.ReadInteger("Word Print"), choices);
    if (registry.GetDataType("Def Word Template") == rdString)
        if (std::string name = registry.ReadString("Def Word Template"); !name.empty())
            choices.Template = std::move(name);
    if (registry.GetDataType("Word Print2") != rdInteger)
        return;
    ApplyWordPrint2Value(registry.ReadInteger("Word Print2"), choices);
    if (registry.GetDataType("Word print def") != rdInteger)
        return;
    // The cast would accept a number outside the enumeration, so anything but 0 to 2 leaves the
    // action unchanged.
    const int action = registry.ReadInteger("Word print def");
    if (action >= 0 && action <= static_cast<int>(TWorksheetAction::Office))
        choices.Action = static_cast<TWorksheetAction>(action);
}

void SaveWorksheetChoices(const TWorksheetChoices &choices)
{
    TRegistry registry;
    if (!registry.OpenKey(ProductKey(), true))
        return;
    registry.WriteInteger("Word Print", WordPrintValue(choices));
    registry.WriteInteger("Word Print2", WordPrint2Value(choices));
    registry.WriteInteger("Word print def", static_cast<int>(choices.Action));
    registry.WriteString("Def Word Template", choices.Template);
}

TPrintOptions WorksheetPrintOptions(const TWorksheetChoices &c)
{
    TPrintOptions o;
    o.HeaderSet = c.HeaderB ? 1 : 0;
    o.Columns = c.Columns;
    o.Puzzle = true;
    // 0 puts the grid at the left, 2 at the right with the clue columns beside it.
    o.Placement = c.BelowOnly ? 0 : 2;
    o.NumberedSolution = c.NumberedSolution;
    o.Solution = c.SolutionPage;
    o.SolutionOnSeparatePage = true;
    o.FillInWords = c.FillIn;
    o.Clues = !c.FillIn;
    o.Headers = c.Header;
    o.PageFit = c.PageFit;
    o.BelowOnly = c.BelowOnly;
    o.Copies = 1;
    return o;
}
