#pragma once

#include <string>
#include <vector>

/// The answers of a clue database's lines, as words for a word list: the first field of each
/// non-empty line, an empty field left out, and an answer that repeats the one just taken
/// (exactly) left out too; an answer given again after others is taken again.
std::vector<std::string> ClueDatabaseHeadWords(const std::string &text);
