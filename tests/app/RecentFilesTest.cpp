/*
 * Checks three small helpers: the list of recently used files, the short form of a file name for
 * display, and the symbols a sudoku of a given size starts with. The list keeps state between
 * calls, so the order of its Add and Remove calls matters; the other two depend on their
 * arguments.
 */
#include "app/RecentFiles.h"

#include "app/SharedResources.h"
#include "model/Grid.h"

#include <gtest/gtest.h>

namespace {

TEST(RecentFilesTest, MostRecentFirstAtMostFive)
{
    TRecentFiles recent;
    for (const char *name : {"/p/1.qvn", "/p/2.qvn", "/p/3.qvn", "/p/4.qvn", "/p/5.qvn"})
        recent.Add(name);
    // A name already in the list moves to the front instead of appearing twice.
    recent.Add("/p/3.qvn");
    EXPECT_EQ(recent.Names(), (std::vector<std::string>{"/p/3.qvn", "/p/5.qvn", "/p/4.qvn",
                                                        "/p/2.qvn", "/p/1.qvn"}));
    recent.Add("/p/6.qvn");
    EXPECT_EQ(recent.Names().size(), 5u);
    // The sixth name pushed out 1.qvn, the oldest, which leaves 2.qvn last.
    EXPECT_EQ(recent.Names().back(), "/p/2.qvn");
    // Names that differ in letter case are different files here.
    recent.Add("/p/6.QVN");
    EXPECT_EQ(recent.Names()[0], "/p/6.QVN");
    EXPECT_EQ(recent.Names()[1], "/p/6.qvn");
    recent.Remove("/p/6.qvn");
    EXPECT_EQ(recent.Names()[1], "/p/3.qvn");
}

// The extension goes, and so does the folder if it is the current one, with or without a final
// slash. Long paths lose their middle; a single long folder name is cut after 15 characters.
TEST(ShortDisplayNameTest, Cases)
{
    const struct
    {
        const char *file;
        const char *current;
        const char *shown;
    } cases[] = {
        {"/home/ann/big.qvn", "/home/ann", "big"},
        {"/home/ann/big.qvn", "/home/ann/", "big"},
        {"/tmp/big.qvn", "/home", "/tmp/big"},
        {"/home/ann/Puzzles/Sunday/big.qvn", "/srv", "/home/ann/.../big"},
        {"/abcdefghijklmnopq/big.qvn", "/srv", "/abcdefghijklmn.../big"},
        {"Untitled", "/srv", "Untitled"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShortDisplayName(c.file, c.current), c.shown) << c.file;
}

// Up to 9 the digits start at 1, 16 and 36 start at 0, and 17 uses letters only. Beyond 36 there
// are no more symbols, so 40 gets fewer than it asks for.
TEST(DefaultSudokuSymbolsTest, Cases)
{
    EXPECT_EQ(DefaultSudokuSymbols(9), "123456789");
    EXPECT_EQ(DefaultSudokuSymbols(4), "1234");
    EXPECT_EQ(DefaultSudokuSymbols(16), "0123456789ABCDEF");
    EXPECT_EQ(DefaultSudokuSymbols(17), "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(DefaultSudokuSymbols(36), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(DefaultSudokuSymbols(40).size(), 36u);
}

} // namespace
