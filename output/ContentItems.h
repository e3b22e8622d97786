#pragma once

#include <cstdint>

/// What an output shows of a puzzle; bit n of a content set is item n.
enum TContentItem : uint8_t
{
    ciPuzzle = 0,
    ciSolution = 1,
    ciNumberedSolution = 2,
    ciClues = 3,
    ciFillInWords = 4,
    ciAnswers = 5,
    ciExplanations = 6,
    ciCodeGrid = 7,
    ciCodeSolution = 8,
    ciKeyWordGrid = 9,
    ciKeyWordSolution = 10,
    ciWordList = 11,
    ciSearchWords = 12,
    ciPuzzleData = 13,
    ciPuzzleInfo = 14
};

/// A set of content items.
using TContentSet = uint32_t;

constexpr TContentSet ContentBit(TContentItem item)
{
    return TContentSet{1} << item;
}

constexpr bool HasContent(TContentSet set, TContentItem item)
{
    return (set & ContentBit(item)) != 0;
}
