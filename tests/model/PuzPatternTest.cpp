// The block patterns of real published puzzles, rebuilt through the editing operations, must
// give the entries that the files' clue lists carry.
#include "GridFixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

struct PuzPattern
{
    int Width = 0;
    int Height = 0;
    int ClueCount = 0;
    std::string Solution; // row by row; '.' (and ':' in diagramless files) are blocks
};

// Only the few header fields the test needs, read straight from the file.
bool readPuz(const std::filesystem::path &path, PuzPattern &pattern)
{
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 0x34)
        return false;
    pattern.Width = static_cast<uint8_t>(data[0x2C]);
    pattern.Height = static_cast<uint8_t>(data[0x2D]);
    pattern.ClueCount = static_cast<uint8_t>(data[0x2E]) | static_cast<uint8_t>(data[0x2F]) << 8;
    const size_t cells = static_cast<size_t>(pattern.Width) * pattern.Height;
    if (pattern.Width == 0 || pattern.Height == 0 || data.size() < 0x34 + cells)
        return false;
    pattern.Solution = data.substr(0x34, cells);
    return true;
}

bool isBlock(char c)
{
    return c == '.' || c == ':';
}

std::vector<std::filesystem::path> puzFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(QV_TESTDATA_DIR "/puz"))
        if (entry.path().extension() == ".puz")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool isHalfTurnSymmetric(const PuzPattern &p)
{
    const size_t n = p.Solution.size();
    for (size_t i = 0; i < n; ++i)
        if (isBlock(p.Solution[i]) != isBlock(p.Solution[n - 1 - i]))
            return false;
    return true;
}

void expectEntriesOfFile(GridFixture &f, const PuzPattern &pattern, const std::string &name)
{
    TGrid &g = *f.Grid;
    g.RenumberAndShowStats();
    EXPECT_EQ(g.TotalWordCount(false), pattern.ClueCount) << name;
    // The clue list runs through the numbered squares in order, an across clue before a down
    // clue: every numbered square carries one or two clues and the numbers run 1, 2, 3 ...
    int clues = 0;
    int number = 0;
    for (int i = 0; i < g.SquareCount(); ++i) {
        const TSquare &s = g.SquareAtIndex(i);
        EXPECT_EQ(s.IsLetterSquare(), !isBlock(pattern.Solution[i])) << name;
        if (!s.IsNumbered()) {
            EXPECT_EQ(s.NumberText, "") << name;
            continue;
        }
        EXPECT_EQ(s.NumberText, std::to_string(++number)) << name;
        clues += s.StartsAcross() + s.StartsDown();
    }
    EXPECT_EQ(clues, pattern.ClueCount) << name;
    EXPECT_EQ(g.CountWords(wdAcross, false) + g.CountWords(wdDown, false), clues);
}

TEST(PuzPatterns, BlocksLaidSquareBySquareGiveTheFilesEntries)
{
    int checked = 0;
    for (const auto &path : puzFiles()) {
        PuzPattern pattern;
        if (!readPuz(path, pattern))
            continue;
        GridFixture f(pattern.Width, pattern.Height);
        for (int i = 0; i < f.Grid->SquareCount(); ++i) {
            TSquare &s = f.Grid->SquareAtIndex(i);
            if (isBlock(pattern.Solution[i]))
                f.Grid->MakeBlock(s);
            else
                f.Grid->SetLetter(pattern.Solution[i], s);
        }
        expectEntriesOfFile(f, pattern, path.filename().string());
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

TEST(PuzPatterns, HalfTheBlocksWithHalfTurnSymmetryGiveTheWholePattern)
{
    int checked = 0;
    for (const auto &path : puzFiles()) {
        PuzPattern pattern;
        if (!readPuz(path, pattern) || !isHalfTurnSymmetric(pattern))
            continue;
        GridFixture f(pattern.Width, pattern.Height);
        f.Grid->SetSymmetry(symNormal);
        // Only the blocks of the second half are laid; the symmetry lays their partners.
        for (int i = f.Grid->SquareCount() - 1; i >= f.Grid->SquareCount() / 2; --i)
            if (isBlock(pattern.Solution[i]))
                f.Grid->ApplySymmetric(f.Grid->SquareAtIndex(i), &TGrid::MakeBlock);
        expectEntriesOfFile(f, pattern, path.filename().string());
        // No command closed a group, so one undo takes every block out again.
        f.Grid->Undo();
        EXPECT_EQ(f.Grid->CountBlocks(), 0);
        EXPECT_EQ(f.Grid->TotalWordCount(false), pattern.Width + pattern.Height);
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

TEST(PuzPatterns, StatisticsLineOfAFifteenGrid)
{
    for (const auto &path : puzFiles()) {
        PuzPattern pattern;
        if (path.filename() != "nyt_locked.puz" || !readPuz(path, pattern))
            continue;
        GridFixture f(pattern.Width, pattern.Height);
        int blocks = 0;
        for (int i = 0; i < f.Grid->SquareCount(); ++i)
            if (isBlock(pattern.Solution[i])) {
                f.Grid->MakeBlock(f.Grid->SquareAtIndex(i));
                ++blocks;
            }
        f.Grid->RenumberAndShowStats();
        char percent[16];
        std::snprintf(percent, sizeof percent, "%.2f", blocks * 100.0 / 225);
        EXPECT_EQ(f.Main.LastStatus(), std::to_string(blocks) + " blocks (" + percent + "%), " +
                                           std::to_string(pattern.ClueCount) + " words");
    }
}

} // namespace
