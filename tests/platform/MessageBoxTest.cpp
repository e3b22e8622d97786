#include "platform/ScriptedMessageBoxes.h"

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
    EXPECT_EQ(RunMessageBox(nullptr, "Done", "Fill", MB_OK), IDOK);
    ASSERT_EQ(user.ShownBoxes().size(), 3u);
    EXPECT_EQ(user.ShownBoxes()[1].caption, "Fill");
}
