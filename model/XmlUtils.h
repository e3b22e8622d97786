#pragma once

#include "common/Exceptions.h"
#include "model/GridTypes.h"
#include "platform/Graphics.h"

#include <array>
#include <string>
#include <string_view>

// Conversions between the values of the puzzle model and their text forms in puzzle XML: the
// name tables, arrow sides, ranges, square types, colours and numbering schemes, and the number,
// Boolean and name forms the reader and writer share.

/// A value of a puzzle XML document that is not of its type: a coordinate, range or number that
/// is not a decimal integer, a real that is not a number.
class EXmlValueError : public EQvError
{
public:
    using EQvError::EQvError;
};

/// Numbering-scheme names, indexed by TNumberingScheme.
extern const std::array<const char *, 4> NumberingSchemeNames;
/// Square-type names, indexed by TSquareType (a covered square is written as "void").
extern const std::array<const char *, 5> SquareTypeNames;

/// The sides of a clue-square arrow: From the side of the target square that touches the clue
/// square, To the way the arrow leaves.
struct TArrowSides
{
    const char *From;
    const char *To;
};
/// Arrow sides indexed by arrow kind 1 to 12; entry 0 is unused.
extern const std::array<TArrowSides, 13> ArrowSideNames;

/// The offset from an arrow's target square to its clue square, for a from-side name; (0, 0) for
/// any other text.
TPoint ArrowSideOffset(std::string_view fromName);
/// The arrow kind 1 to 12 with exactly these side names; 0 when none has them.
int ArrowKindFromSides(std::string_view fromName, std::string_view toName);

/// Two integers A and B as a range "A-B" holds them, taken as written (A may exceed B).
struct TXmlRange
{
    int A = 0;
    int B = 0;
    bool IsSingle() const { return A == B; }
    bool operator==(const TXmlRange &other) const = default;
};
/// "A-B" (cut at the first "-") or a single integer "N" read as (N, N). Throws EXmlValueError when
/// a part is not a decimal integer.
TXmlRange ParseXmlRange(std::string_view text);
/// The range as written: always "A-B", also when both ends are equal.
std::string XmlRangeText(int a, int b);

/// The square type of a cell's type name ("letter", "block", "void", "clue"); a letter square for
/// any other text.
TSquareType CellTypeFromXml(std::string_view name);
/// The numbering scheme of its name; standard for any other text.
TNumberingScheme NumberingSchemeFromXml(std::string_view name);

/// "#" and red, green and blue as two upper-case hexadecimal digits each; a system colour gives
/// its current value. The default colour gives the text it is handed, unchanged.
std::string ColorToXml(TColor colour, const std::string &text = {});
/// A colour from "#RRGGBB" (any case, "#" optional) or "red, green, blue"; the default colour for
/// an empty text or any text that does not convert.
TColor XmlToColor(std::string_view text, TColor defaultColour);

/// A decimal integer (blanks around it allowed). Throws EXmlValueError for any other text,
/// the empty text included, and for a value beyond 32 bits.
int ParseXmlInteger(std::string_view text);
/// An integer attribute: 0 when absent or empty, else as ParseXmlInteger.
int XmlIntegerOrZero(std::string_view text);
/// A real with "." as the decimal separator. Throws EXmlValueError for any other text.
double ParseXmlReal(std::string_view text);
/// A real with "." and as few digits as the value needs: 0.7, 0.25, 1.
std::string XmlRealText(double value);
/// "true" or "1" in any case is true; anything else, absence included, is false.
bool ParseXmlBool(std::string_view text);

/// True when the text can be the name of an element: an XML name without a namespace prefix.
bool IsValidXmlElementName(std::u16string_view name);
/// UTF-16 text without the characters an XML document cannot carry (control characters other
/// than tab, line feed and carriage return, lone surrogates, U+FFFE and U+FFFF), except that a
/// vertical tab or a form feed, which break lines, becomes a line feed instead of joining the words
/// on either side.
std::u16string XmlSafeText(std::u16string_view text);
/// XmlSafeText as UTF-8, the form the document holds.
std::string XmlTextFromWide(std::u16string_view text);
/// Text of a document (UTF-8) as UTF-16, without the characters a document cannot carry: a
/// damaged file may hold them, but no document written of what was read could.
std::u16string XmlWideText(std::string_view text);
