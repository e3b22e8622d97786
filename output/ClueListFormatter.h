#pragma once

#include "model/FormattedOpts.h"
#include "output/ContentItems.h"

#include <string>
#include <vector>

class TGrid;

/// What every output of clue lists shares besides the grid and the options.
struct TClueListContext
{
    /// Stands in for an entry that has no clue ("No Clue text" of the settings).
    std::string NoClueText;
};

/// One clue-list content item of the puzzle (Clues, Fill-in words, Answers, Explanations or
/// Search words) as a rich-text (RTF) fragment or, with options.Html, an HTML fragment, laid
/// out by the grid's clue properties. The fragment is meant to follow the header of
/// BuildClueRtfHeader (rich text) or to stand in a page (HTML).
std::string FormatClueList(TGrid &grid, TContentItem item, const TFormattedOpts &options,
                           const TClueListContext &context);

/// The rich-text header for clue lists: the grid's font table, with the clue font appended when
/// the table lacks it, followed by "\pard\f" index "\fs" size. fontIndex receives the clue
/// font's index in the table.
std::string BuildClueRtfHeader(const TGrid &grid, int &fontIndex);

/// Every "\fs" and digits in the rich text with the digits made twice the clue font's size.
std::string SetRtfFontSizes(const TGrid &grid, const std::string &rtf);

/// Sets the font sizes of every formatted clue of the grid to the clue font's.
void SyncClueFontSize(TGrid &grid);

/// The rich text without the first "{\par\par}" that starts in its last 13 characters.
std::string StripTrailingParagraph(const std::string &rtf);

/// The whole rich-text document of one clue-list item, both directions, as the clipboard takes
/// it: header, list and "}", with bytes 128 to 255 escaped.
std::string ClueListRtfDocument(TGrid &grid, TContentItem item, const TClueListContext &context);

/// A hint link's address for an explanation: the text itself when it is an http or https
/// address, "http://" and the text when it names no scheme; empty for any other scheme, so that
/// no script or file address reaches a page.
std::string HintUrl(const std::string &text);

/// The fill-in word lists: for lengths 2 to 50 (index 0 is length 2) the display answers in the
/// case mode, sorted; for a word search every key word in the first list.
std::vector<std::vector<std::string>> AnswersByLength(TGrid &grid, int caseMode);

/// The heading of a fill-in list: the grid's pattern with its one number placeholder replaced
/// by the length (at most 200 characters); singular drops every "(...)" part, plural only the
/// brackets.
std::string FillInHeading(const TGrid &grid, int length, bool singular);

/// The label of entry i (from 0) of a list in random order: letters of the alphabet counted
/// as A..Z, AA..ZZ, AAA... for as many entries as there are.
std::string RandomOrderLabel(const std::string &alphabet, int i);
