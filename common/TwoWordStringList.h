#pragma once

#include "common/NonAnsiStringList.h"

#include <string>

/// The two strings of one item of a TTwoWordStringList.
struct TStringRec
{
    std::string First;
    std::string Second;
};

/// An ordinal string list whose items each hold a second string, kept with the item when the
/// list is sorted.
class TTwoWordStringList : public TOrdinalStringList<std::string>
{
public:
    /// Adds first as `Add` does and stores second with the item at the returned index; in a
    /// sorted list that ignores duplicates that is the existing equal item, whose second string
    /// is replaced.
    int AddPair(std::string first, std::string second);
    TStringRec GetPair(int index) const;
};
