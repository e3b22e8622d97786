#pragma once

#include "common/LargeBuffer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

/// The locale's case-insensitive comparison of two 8-bit texts in the system's ANSI code page:
/// the collation of the user's default language, letters compared without regard to case but
/// with their accents. Returns a negative number, 0 or a positive number. Hyphens and
/// apostrophes count only when the texts are otherwise equal, so "co-op" sorts beside "coop".
int LocaleCompareText(const std::string &a, const std::string &b);

/// True when LocaleCompareText finds the two texts equal.
bool LocaleSameText(const std::string &a, const std::string &b);

/// A key whose byte order (std::string comparison) is the order of LocaleCompareText, ties
/// broken by the texts' bytes: sorting many texts by their keys compares each text with the
/// collator once instead of at every comparison.
std::string LocaleSortKey(const std::string &text);

/// The order in which a stable sort by LocaleCompareText puts count texts: their indexes, texts
/// that compare equal in the order given. The same order as that sort, found much faster: most
/// texts are ordered by a key made once for each, and the comparison decides only among texts
/// whose keys are equal and for the few texts whose characters the keys cannot stand for.
TLargeBuffer<uint32_t> LocaleSortOrder(size_t count,
                                       const std::function<std::string_view(size_t)> &textAt);
