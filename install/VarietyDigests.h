#pragma once

#include <filesystem>
#include <set>
#include <string>

/// The digests of what the main program's first start can make of the default word list as
/// installed: it rescores the list for the variety of English chosen, with the same code, so
/// each variety's rescoring is the program's own content and not a change of the user's. The
/// copies are rescored in the scratch folder; a list that cannot be read as a word list gives
/// none.
std::set<std::string> VarietyRescoringDigests(const std::filesystem::path &list,
                                              const std::filesystem::path &scratchFolder);
