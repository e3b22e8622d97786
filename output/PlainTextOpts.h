#pragma once

#include <cstdint>
#include <string>

/// The options of the plain-text rendering of a puzzle.
struct TPlainTextOpts
{
    /// Clue numbers right-aligned in a column.
    bool AlignRight = false;
    char BlockChar = '#';
    char VoidChar = '.';
    bool WithAnswers = false;
    /// 0 as shown, 1 upper, 2 lower, 3 initial capital, 4 initial capitals.
    uint8_t AnswerCase = 0;
    /// 0 Windows code page; any other value makes the text UTF-8.
    uint8_t Charset = 0;
    /// Replaces the tab between number, clue and answer; "TB" (any case) stands for a tab.
    std::string Separator = "TB";
};
