#pragma once

#include <QPageLayout>
#include <cstdint>
#include <string>
#include <vector>

/// What one print job prints and how.
struct TPrintOptions
{
    bool PageFit = false;
    bool BelowOnly = false;
    /// 1 (or less) the normal layout; 2 or more the worksheet layout with that many columns.
    int32_t Columns = 1;
    int32_t Copies = 1;
    bool Puzzle = false;
    /// 0 left, 1 centred, 2 right (the worksheet layout only).
    uint8_t Placement = 0;
    bool NumberedSolution = false;
    bool CodeGrid = false;
    bool Solution = false;
    bool SolutionOnSeparatePage = false;
    bool SeparatePages = false;
    bool CodeSolution = false;
    bool FillInWords = false;
    bool CluesWithAnswers = false;
    bool Clues = false;
    bool HashedBlocks = false;
    bool PrintToFile = false;
    bool Collate = false;
    bool Headers = false;
    bool HeadersOnEachPage = false;
    /// 0 set A, 1 set B, 2 set A on the first page and set B on later pages.
    uint8_t HeaderSet = 0;
};

/// The settings of the program that printing reads.
struct TPrintSettings
{
    /// Margins in hundredths of a millimetre.
    int32_t TopMargin = 2500;
    int32_t BottomMargin = 2300;
    int32_t LeftMargin = 2400;
    int32_t RightMargin = 2300;
    /// "No Clue text": printed for an entry without a clue; a blank when empty.
    std::string NoClueText;
    /// "Uppercase answers".
    bool UppercaseAnswers = false;
    /// Percentages of the printable width: the gap before the answer column, the clue column
    /// with answers, the gap between the Across and Down columns.
    int32_t ClueGutter = 5;
    int32_t ClueWidth = 50;
    int32_t ColumnSpace = 6;
    /// The default page headers (three rich texts a set, set B after set A when it differs).
    std::vector<std::string> DefaultHeaders;
    /// The paper of PDF files and of the print preview: the printer's, with the edges it cannot
    /// print on as the margins.
    QPageLayout Paper{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()};
};
