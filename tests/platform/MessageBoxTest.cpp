#include "platform/ScriptedMessageBoxes.h"
#include "platform/SilentMessageBoxes.h"

#include <gtest/gtest.h>
#include <thread>

TEST(MessageBox, ScriptedAnswersAreGivenInOrderAndRecorded)
{
    ScriptedMessageBoxes user({IDNO, IDCANCEL});
    EXPECT_EQ(RunMessageBox(nullptr, "Save changes?", "Save", MB_YESNOCANCEL), IDNO);
    int fromWorker = 0;
    std::thread worker([&] { fromWorker = RunMessageBox(nullptr, "Stop?", "Fill", MB_OKCANCEL); });
    worker.join();
    EXPECT_EQ(fromWorker, IDCANCEL);
    // The script held two answers, both used by now; an OK box still returns IDOK and is recorded
    // as the third.
    EXPECT_EQ(RunMessageBox(nullptr, "Done", "Fill", MB_OK), IDOK);
    ASSERT_EQ(user.ShownBoxes().size(), 3u);
    EXPECT_EQ(user.ShownBoxes()[1].caption, "Fill");
}

TEST(MessageBox, SilentBoxesShowNothingAnswerWhatChangesNothingAndKeepTheFirstText)
{
    ScriptedMessageBoxes user;
    {
        const SilentMessageBoxes silent;
        EXPECT_EQ(silent.FirstText(), "");
        const std::pair<unsigned, int> answers[] = {
            {MB_OK | MB_ICONERROR, IDOK},
            {MB_OKCANCEL, IDCANCEL},
            {MB_YESNO, IDNO},
            {MB_YESNOCANCEL, IDCANCEL},
            {MB_RETRYCANCEL, IDCANCEL},
            {MB_ABORTRETRYIGNORE, IDABORT},
        };
        for (const auto &[style, answer] : answers)
            EXPECT_EQ(RunMessageBox(nullptr, "Box " + std::to_string(style), "C", style), answer);
        // The first row has style MB_OK | MB_ICONERROR, 0 + 16, hence "Box 16"; the five later
        // boxes do not replace it.
        EXPECT_EQ(silent.FirstText(), "Box 16");
    }
    EXPECT_TRUE(user.ShownBoxes().empty());
    RunMessageBox(nullptr, "After", "C", MB_OK);
    EXPECT_EQ(user.ShownBoxes().size(), 1u) << "the handler before is back";
}
