#pragma once

#include "output/PrintOptions.h"

#include <string>

/// Where the worksheet goes.
enum class TWorksheetAction
{
    Print = 0,
    Pdf = 1,
    Office = 2
};

/// The worksheet dialog's choices, as the integer values "Word Print" and "Word Print2" and the
/// action "Word print def" keep them.
struct TWorksheetChoices
{
    int Columns = 4;
    bool Wrap = true;
    bool Header = true;
    bool PageFit = true;
    bool BelowOnly = false;
    bool FillIn = false;
    bool SolutionPage = false;
    bool NumberedSolution = false;
    bool Collate = false;
    bool PrintToFile = false;
    bool HeaderB = false;
    TWorksheetAction Action = TWorksheetAction::Print;
    /// The word processor's template the office document is made from; "Normal" for none.
    std::string Template = "Normal";
};

/// "Word Print": bit 0 wrap, 1 header, 2 fit on one page, 3 clues below, 4 fill-in words; the
/// column count from bit 16.
int WordPrintValue(const TWorksheetChoices &choices);
/// Takes the choices of a "Word Print" value; columns outside 1 to 20 are brought inside.
void ApplyWordPrintValue(int value, TWorksheetChoices &choices);
/// "Word Print2": bit 0 solution page, 1 numbered solution, 2 collate, 3 print to file,
/// 4 header B.
int WordPrint2Value(const TWorksheetChoices &choices);
void ApplyWordPrint2Value(int value, TWorksheetChoices &choices);

/// Reads the saved choices of the program's key; a missing value ends the reading with what was
/// read before it.
void ReadWorksheetChoices(TWorksheetChoices &choices);
/// Saves the choices as the defaults.
void SaveWorksheetChoices(const TWorksheetChoices &choices);

/// The print job of the worksheet: the puzzle with its clues or fill-in words in columns, the
/// solution on a page of its own when asked, one copy.
TPrintOptions WorksheetPrintOptions(const TWorksheetChoices &choices);
