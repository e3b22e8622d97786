/*
 * Checks the bit mask that remembers which hints the user has silenced. A hint is asked about
 * twice: before its box, where an empty answer means the box must be shown, and after it, where
 * the way it was closed gives the answer and may set the hint's bit. ShownHintsMask is shared by
 * the whole process, so the fixture clears it around each test.
 */
#include "common/HintMask.h"

#include "ScratchFolder.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

namespace {

class HintMaskTest : public testing::Test
{
protected:
    void SetUp() override { ShownHintsMask = 0; }
    void TearDown() override { ShownHintsMask = 0; }
};

} // namespace

TEST_F(HintMaskTest, AnswersBeforeAnyBoxIsShown)
{
    struct Case
    {
        const char *name;
        int32_t mask;
        int32_t bit;
        bool otherOpen;
        std::optional<int> answer;
    };
    // Only the hint's own bit counts: with 0x40000 set, hint 1024 is still shown. An open box
    // makes any hint skip, silenced or not.
    const Case cases[] = {
        {"a fresh hint is shown", 0, 1024, false, std::nullopt},
        {"another bit silenced", 0x40000, 1024, false, std::nullopt},
        {"the hint's bit silenced", 1024 | 0x40000, 1024, false, HintSkipped},
        {"silenced while another box is open", 1024, 1024, true, HintSkipped},
        {"another box open", 0, 1024, true, HintSkipped},
        {"the highest bit in use", 1 << 28, 1 << 28, false, HintSkipped},
    };
    for (const Case &c : cases) {
        ShownHintsMask = c.mask;
        EXPECT_EQ(HintAnswerWithoutBox(c.bit, c.otherOpen), c.answer) << c.name;
        // Asking must not change the mask, so a hint skipped because of another open box can still
        // appear later.
        EXPECT_EQ(ShownHintsMask, c.mask) << c.name;
    }
}

TEST_F(HintMaskTest, AnswersAfterTheBoxEnds)
{
    // Neither OK nor Cancel sets the bit, so the hint would be shown again next time.
    EXPECT_EQ(HintAnswerAfterBox(0x800000, THintEnd::Ok), HintOk);
    EXPECT_EQ(HintAnswerAfterBox(0x800000, THintEnd::Cancel), HintCancel);
    EXPECT_EQ(ShownHintsMask, 0);
    EXPECT_FALSE(AnyHintSilenced());

    EXPECT_EQ(HintAnswerAfterBox(0x800000, THintEnd::DontShowAgain), HintSkipped);
    EXPECT_EQ(ShownHintsMask, 0x800000);
    EXPECT_TRUE(AnyHintSilenced());
}

// A silenced hint never answers OK again (a caller that acts only on OK, like the question
// whether to keep an export folder, stops acting), until all hints are shown again.
TEST_F(HintMaskTest, ASilencedHintStaysSilentUntilReEnabled)
{
    const int32_t bit = 0x400000;
    // The check is whether the optional is empty, not which answer it holds; empty means the box
    // has to be shown.
    ASSERT_FALSE(HintAnswerWithoutBox(bit, false));
    EXPECT_EQ(HintAnswerAfterBox(bit, THintEnd::DontShowAgain), HintSkipped);
    EXPECT_EQ(HintAnswerWithoutBox(bit, false), HintSkipped);
    ReEnableAllHints();
    EXPECT_FALSE(AnyHintSilenced());
    EXPECT_FALSE(HintAnswerWithoutBox(bit, false));
}

TEST_F(HintMaskTest, TheMaskGoesToTheRegistryAndBack)
{
    streams_test::ScratchFolder folder;
    SetRegistryFolder(HKEY_CURRENT_USER, folder.File("user"));
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane\\8", true));
        // The 99 is a marker that shows that reading sets the mask to 0, and does not just leave
        // it, when the value is missing or is a string.
        ShownHintsMask = 99;
        ReadShownHints(reg);
        EXPECT_EQ(ShownHintsMask, 0) << "missing value";
        reg.WriteString("Shown hints", "12");
        ShownHintsMask = 99;
        ReadShownHints(reg);
        EXPECT_EQ(ShownHintsMask, 0) << "value of another type";
        // Two bits far apart, 10 and 28, must both survive being stored.
        ShownHintsMask = 1024 | (1 << 28);
        WriteShownHints(reg);
    }
    // The key is closed by then, and the unloaded hive has to be read from its file again, so the
    // mask below does not come from memory.
    UnloadRegistryHives();
    ShownHintsMask = 0;
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane\\8", false));
    ReadShownHints(reg);
    EXPECT_EQ(ShownHintsMask, 1024 | (1 << 28));
    UnloadRegistryHives();
}
