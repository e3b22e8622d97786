#pragma once

#include <cstdint>
#include <string>

struct TPlainTextOpts;
struct TWebPageOptions;

/// The options with which the clue-list renderings format a clue list as rich text or HTML.
/// A rendering makes one, sets what it needs and drops it afterwards.
struct TFormattedOpts
{
    /// Rich text: the clue font's index in the font table; HTML: 1 puts the list in a font tag.
    int32_t Font = 0;
    /// The clues of a direction run on in one paragraph, joined by Separator ("RTFOnePara").
    bool OnePara = false;
    bool Html = false;
    /// -1 both directions, 1 across only, 0 down only.
    int32_t Direction = -1;
    /// HTML: a clue ends with a line break instead of an empty paragraph.
    bool SmallSpacing = false;
    /// When not empty, every clue is followed by it and the entry's answer; already escaped for
    /// rich text.
    std::string AnswerSeparator;
    /// The web exporter's options: bit 0 of their flags asks for hint links.
    const TWebPageOptions *WebOptions = nullptr;
    /// The plain-text options: their answer case is used for answers and fill-in words.
    const TPlainTextOpts *PlainTextOptions = nullptr;
    /// Joins run-on clues: a blank, an en dash (Windows-1252) and a blank ("RTFSeparator").
    std::string Separator = " \x96 ";
    /// Joins the clues of one row or column when clues go by position ("RTFClueLineSeparator").
    std::string RowSeparator = " ";
    /// A period at the end of each clue: 0 as it is, 1 added, 2 removed ("RTFEndCluePeriods").
    uint8_t EndPeriods = 0;
};

/// The options of the whole-puzzle rich-text document: the clue-list options and the layout of
/// the clues beside the grid pictures.
struct TRTFOpts : TFormattedOpts
{
    /// The text wraps round the grid picture ("RTFWrap").
    bool Wrap = false;
    /// Clue columns ("RTFColumns").
    int32_t Columns = 1;
    /// The picture frame is placed at the right margin.
    bool WrapSection = false;
    /// The clues start below the grid pictures.
    bool BelowOnly = false;
};
