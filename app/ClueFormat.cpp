/*
 * Moves clue-list settings between a grid, the program settings and the flat record that a dialog
 * edits. Loading splits the stored alignment and length codes into separate flags, and applying
 * joins them again, so the two directions must change together. The check is separate and applying
 * does not call it. Writing the defaults reads the settings, not the dialog record, so it stores
 * new widths only after they have been applied.
 */
#include "app/ClueFormat.h"

#include "app/Settings.h"
#include "model/Grid.h"
#include "platform/Registry.h"

namespace {

// These numbers are the values held in the grid's NumberAlign, so renumbering them would change
// the meaning of existing settings.
enum TNumberAlign : uint8_t
{
    naNormal = 0,
    naRight = 1,
    naCluesLeft = 2,
    naHidden = 3
};

// Several flags may be set at once, so the order of the tests decides: hidden wins over
// right-aligned, and that over left-aligned.
uint8_t numberAlign(const TClueFormatChoice &choice)
{
    if (choice.HideNumbers)
        return naHidden;
    if (choice.RightAligned)
        return naRight;
    return choice.AlignLeft ? naCluesLeft : naNormal;
}

} // namespace

TClueFormatChoice LoadClueFormat(const TGrid &grid, const TSettings &settings)
{
    const TCluePropRec &props = grid.ClueSettings.ClueProps;
    TClueFormatChoice choice;
    choice.NumberGap = props.NumberGap;
    choice.ClueGap = props.ClueGap;
    choice.BoldNumbers = props.BoldNumbers;
    choice.RightAligned = props.NumberAlign == naRight;
    // This is also true for right-aligned and hidden numbers. It does no harm on the way back,
    // because numberAlign tests those two flags first.
    choice.AlignLeft = props.NumberAlign != naNormal;
    choice.Period = props.NumberPeriod;
    choice.HideNumbers = props.NumberAlign == naHidden;
    choice.AcrossHeading = props.AcrossHeading;
    choice.DownHeading = props.DownHeading;
    choice.HeadingStyle = props.HeadingStyle;
    choice.HeadingCentred = props.HeadingCentred;
    choice.OneLetterWords = grid.Words.MinWordLength == 1;
    choice.ClueOrder = props.ClueOrder;
    // ShowLengths holds 0 for no lengths, 1 for all and 2 for compound answers only, so 2 sets
    // both this flag and the next.
    choice.SolutionLengths = props.ShowLengths != 0;
    choice.OnlyIfCompound = props.ShowLengths == 2;
    // A zero character means no letter and becomes an empty text, which CheckClueFormat refuses.
    choice.AcrossLetter = props.AcrossLetter ? std::string(1, props.AcrossLetter) : "";
    choice.DownLetter = props.DownLetter ? std::string(1, props.DownLetter) : "";
    choice.LinkText = props.LinkText;
    choice.Alphabet = grid.Alphabet;
    choice.FillInText = grid.ClueSettings.FillInText;
    choice.ClueGutter = settings.ClueGutter;
    choice.ClueWidth = settings.ClueWidth;
    choice.ColumnSpace = settings.ColumnSpace;
    return choice;
}

TClueFormatProblem CheckClueFormat(const TClueFormatChoice &choice)
{
    if (choice.AcrossLetter.size() != 1 || choice.DownLetter.size() != 1 ||
        choice.AcrossLetter == choice.DownLetter)
        return TClueFormatProblem::SingleLetters;
    // The limit itself is refused: 50 + 5 = 55 passes, while 90 + 6 = 96 does not.
    if (choice.ClueWidth + choice.ClueGutter >= MaxClueColumnsPercent)
        return TClueFormatProblem::NoAnswerSpace;
    return TClueFormatProblem::None;
}

void ApplyClueFormat(const TClueFormatChoice &choice, TGrid &grid, TSettings &settings)
{
    grid.ClueSettings.FillInText = choice.FillInText;
    grid.SetModified(true);
    TCluePropRec &props = grid.ClueSettings.ClueProps;
    props.NumberGap = choice.NumberGap;
    props.ClueGap = choice.ClueGap;
    props.BoldNumbers = choice.BoldNumbers;
    props.NumberAlign = numberAlign(choice);
    props.NumberPeriod = choice.Period;
    props.AcrossHeading = choice.AcrossHeading;
    props.DownHeading = choice.DownHeading;
    props.HeadingStyle = choice.HeadingStyle;
    props.HeadingCentred = choice.HeadingCentred;
    // OnlyIfCompound counts only while SolutionLengths is set; without it the result is 0.
    props.ShowLengths = choice.SolutionLengths ? (choice.OnlyIfCompound ? 2 : 1) : 0;
    props.ClueOrder = choice.ClueOrder;
    props.LinkText = choice.LinkText;
    props.AcrossLetter = choice.AcrossLetter.empty() ? 0 : choice.AcrossLetter[0];
    props.DownLetter = choice.DownLetter.empty() ? 0 : choice.DownLetter[0];
    grid.SetAllowOneLetterWords(choice.OneLetterWords);
    // Compared before it is assigned, so that applying an unchanged alphabet keeps the grid's
    // present code.
    if (choice.Alphabet != grid.Alphabet) {
        grid.Alphabet = choice.Alphabet;
        grid.MakeRandomCode();
    }
    // Comes after the one-letter-word rule is set, since that rule can change which words there
    // are to number.
    grid.RenumberAndShowStats();
    settings.ClueGutter = choice.ClueGutter;
    settings.ClueWidth = choice.ClueWidth;
    settings.ColumnSpace = choice.ColumnSpace;
}

void WriteClueFormatDefaults(TRegistry &reg, const TSettings &settings)
{
    reg.WriteInteger("Clue Gutter", settings.ClueGutter);
    reg.WriteInteger("Clue Width", settings.ClueWidth);
    reg.WriteInteger("Column Space", settings.ColumnSpace);
}
