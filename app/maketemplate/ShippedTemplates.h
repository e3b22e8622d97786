#pragma once

#include <string>
#include <vector>

class TGrid;

/// One template the program ships: its name (the file name without ".ctm"), its size, and what
/// makes its kind of puzzle differ from the house style every template shares.
struct TShippedTemplate
{
    std::string Name;
    int Width = 15;
    int Height = 15;
    void (*MakeKind)(TGrid &grid) = nullptr;
};

/// The templates of the new-puzzle wizard's buttons, and the default template.
const std::vector<TShippedTemplate> &ShippedTemplates();

/// The settings every shipped template starts from: the default word list as the base of
/// fills with a minimum score that keeps out the rarest words, the clue-list headings and their
/// single letters, the alphabet, and the fonts.
void ApplyHouseStyle(TGrid &grid);

/// Writes every shipped template into the folder as "<name>.ctm".
void WriteShippedTemplates(const std::string &folder);
