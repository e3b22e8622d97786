#pragma once

#include <string>
#include <string_view>
#include <vector>

// The standard form of a clue database, which a tidy and a conversion write.

/// The record in the standard form: trimmed, split by the separator, every field trimmed, the
/// date field normalised, each field quoted as a record stores it and joined by commas, without
/// trailing commas. Empty for an empty record, one that is just the separator, and one that is
/// just a double quote.
std::string ReformatDatabaseLine(std::string_view line, char separator);

/// The text without the carriage returns that do not stand before a line feed.
std::string WithoutStrayCarriageReturns(std::string_view text);

/// Sorts lines without regard to case in the locale's order, lines that differ only in case
/// next to each other in byte order.
void SortTidiedLines(std::vector<std::string> &lines);

/// Of the sorted lines with the same answer and clue (with ignoreFormat after their punctuation
/// and case were dropped), one remains in the place of the first: the first, or a later copy
/// that is longer than the one kept, or else dated later.
std::vector<std::string> MergeTidiedCopies(std::vector<std::string> sorted, bool ignoreFormat);
