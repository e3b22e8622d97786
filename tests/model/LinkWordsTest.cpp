/*
 * Tests how entries are linked into one group. A small grid of five entries fills the available
 * list, entries move from there to the list to link, and the number text, format and preview
 * follow from that second list. SetLinks then writes the group into the clues of the grid. The
 * available list is a snapshot, so FillWordList has to run again after a change to the grid or its
 * settings before the change shows.
 */
#include "model/LinkWords.h"

#include "GridFixture.h"
#include "model/LinkChain.h"

#include <gtest/gtest.h>

namespace {

// Entries: 1 Across ABCDE, 1 Down AFI, 2 Down CGK, 3 Down EHM, 4 Across IJKLM.
struct LinkFixture : GridFixture
{
    TLinkWords Words;

    LinkFixture() : GridFixture({"ABCDE", "F#G#H", "IJKLM"}), Words(*Grid)
    {
        // The letters have to be set before FillWordList, which builds them into the texts: ABCDE
        // becomes ABCDE (1A).
        Grid->ClueSettings.ClueProps.AcrossLetter = 'A';
        Grid->ClueSettings.ClueProps.DownLetter = 'D';
        Grid->ClueSettings.ClueProps.AcrossHeading = "Across";
        Grid->ClueSettings.ClueProps.DownHeading = "Down";
        Words.FillWordList();
    }

    std::vector<std::string> Texts(const std::vector<TLinkWordItem> &items) const
    {
        std::vector<std::string> texts;
        for (const TLinkWordItem &item : items)
            texts.push_back(item.Text);
        return texts;
    }

    int IndexOf(const std::string &text) const
    {
        for (size_t i = 0; i < Words.Available.size(); ++i)
            if (Words.Available[i].Text == text)
                return static_cast<int>(i);
        return -1;
    }

    // Moves the words one call at a time, because a single Include of several reverses their
    // order. The index is looked up afresh for each word, since every move shortens Available and
    // shifts what follows.
    void Pick(std::initializer_list<const char *> texts)
    {
        for (const char *text : texts)
            Words.Include({IndexOf(text)});
    }
};

TEST(LinkWords, AvailableEntriesAreSortedWithNumberAndDirection)
{
    LinkFixture f;
    EXPECT_EQ(
        f.Texts(f.Words.Available),
        (std::vector<std::string>{"ABCDE (1A)", "AFI (1D)", "CGK (2D)", "EHM (3D)", "IJKLM (4A)"}));
    f.Grid->SetLetter(UnfilledLetterCode, f.At(2, 1));
    f.Words.FillWordList();
    EXPECT_EQ(f.Words.Available[0].Text, "A?CDE (1A)") << "unfilled squares show as ?";
    f.Grid->ClueSettings.ClueProps.AcrossLetter = 0;
    f.Words.FillWordList();
    EXPECT_EQ(f.Words.Available[0].Text, "A?CDE (1)") << "a grid without direction letters";
}

TEST(LinkWords, MovingKeepsOrderAndSelection)
{
    LinkFixture f;
    EXPECT_EQ(f.Words.Include({0, 2}), 0);
    EXPECT_EQ(f.Texts(f.Words.ToLink), (std::vector<std::string>{"CGK (2D)", "ABCDE (1A)"}))
        << "several words arrive in reverse order";
    // After the first move AFI, EHM and IJKLM remain, so index 2 is IJKLM. Two words are left once
    // it goes, and the selection falls back from 2 to 1.
    EXPECT_EQ(f.Words.Include({2}), 1) << "the index is kept to the last item";
    EXPECT_EQ(f.Words.ChangeOrder(2, 1), 2) << "the last cannot move down";
    EXPECT_EQ(f.Words.ChangeOrder(2, -1), 1);
    EXPECT_EQ(f.Texts(f.Words.ToLink),
              (std::vector<std::string>{"CGK (2D)", "IJKLM (4A)", "ABCDE (1A)"}));
    EXPECT_EQ(f.Words.Exclude({0}), 0);
    EXPECT_EQ(f.Words.Available.front().Text, "AFI (1D)");
    EXPECT_EQ(f.Words.Available.back().Text, "EHM (3D)") << "put back in sorted order";
}

TEST(LinkWords, PreviewOfAGroup)
{
    LinkFixture f;
    EXPECT_FALSE(f.Words.CanSetLinks());
    f.Pick({"ABCDE (1A)", "CGK (2D)"});
    EXPECT_TRUE(f.Words.CanSetLinks());
    EXPECT_EQ(f.Words.NumberText, "1/2") << "square 2 starts no across entry";
    EXPECT_EQ(f.Words.Format, "5,3");
    EXPECT_EQ(f.Words.JoinedLetters, "abcdecgk");
    EXPECT_EQ(f.Words.Preview, "abcde cgk");
    // A format of 8 covers all the letters of 5 + 3 as one word, so the space in the preview goes.
    f.Words.UpdateFormatting("8");
    EXPECT_EQ(f.Words.Preview, "abcdecgk");

    LinkFixture mixed;
    mixed.Pick({"IJKLM (4A)", "AFI (1D)"});
    EXPECT_EQ(mixed.Words.NumberText, "4/1D") << "square 1 starts both entries";
    mixed.Words.Exclude({0, 1});
    EXPECT_TRUE(mixed.Words.NumberText.empty());
    EXPECT_TRUE(mixed.Words.Preview.empty());
}

TEST(LinkWords, SettingLinksMakesAGroupWithReferenceTexts)
{
    LinkFixture f;
    f.Grid->ClueSettings.ClueProps.LinkText = "See";
    f.Pick({"ABCDE (1A)", "CGK (2D)", "IJKLM (4A)"});
    f.Words.SetLinks("1/2/4", "5,3,5");
    EXPECT_TRUE(f.Words.LinksSet);
    EXPECT_TRUE(f.Grid->Modified());
    const TClue *head = f.At(1, 1).Clue(wdAcross);
    ASSERT_TRUE(head && head->Link);
    EXPECT_EQ(head->Link->GroupLabel, "1/2/4");
    EXPECT_EQ(head->Format, "5,3,5");
    EXPECT_EQ(head->DisplayAnswer, "abcde cgk ijklm");
    const TClue *third = f.At(1, 3).Clue(wdAcross);
    ASSERT_TRUE(third && third->Link);
    // Positions in a group count from 0, so the third entry has index 2.
    EXPECT_EQ(LinkChainIndex(*f.Grid, *third->Link), 2);
    EXPECT_FALSE(third->Link->HasNext());
    EXPECT_EQ(third->Answer, "IJKLM") << "a clue made for the entry";
    f.Grid->FillLinkTexts();
    EXPECT_EQ(f.At(3, 1).Clue(wdDown)->Link->ReferenceText, "See 1 Across");
    f.Words.FillWordList();
    EXPECT_EQ(f.Texts(f.Words.Available), (std::vector<std::string>{"AFI (1D)", "EHM (3D)"}))
        << "linked entries are not offered again";
}

TEST(LinkWords, DownHeadWithItsOwnPattern)
{
    LinkFixture f;
    // Two patterns parted by a bar. The head AFI runs down, so the second is used and %s becomes
    // its number, 1.
    f.Grid->ClueSettings.ClueProps.LinkText = "See|See %s down";
    f.Pick({"AFI (1D)", "IJKLM (4A)"});
    f.Words.SetLinks(f.Words.NumberText, f.Words.Format);
    f.Grid->FillLinkTexts();
    EXPECT_EQ(f.At(1, 3).Clue(wdAcross)->Link->ReferenceText, "See 1 down");
}

} // namespace
