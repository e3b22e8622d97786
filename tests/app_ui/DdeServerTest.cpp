#include "app/ui/DdeServer.h"

#include "ShellFixture.h"
#include "app/CommandChannel.h"
#include "app/DdeMacro.h"
#include "app/ui/CWWin.h"
#include "model/Grid.h"
#include "platform/ScriptedMessageBoxes.h"

#include <future>

namespace {

using app_test::RunEventsUntil;

/// A main window that serves the command channel, and a client in another thread.
class DdeServerTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        path_ = CommandChannelPath("qvn");
        const TChannelClaim claim = ClaimCommandChannel(path_);
        ASSERT_GE(claim.ListenSocket, 0);
        server_ = new TDdeServer(*main_, claim.ListenSocket, path_);
    }

    /// Sends a request from another thread while the event loop runs here.
    std::optional<std::string> send(const std::string &verb, const std::string &macro)
    {
        auto answer = std::async(std::launch::async, [this, verb, macro] {
            return SendChannelRequest(path_, verb, macro, 10000);
        });
        RunEventsUntil(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return answer.get();
    }

    std::unique_ptr<TMain> main_;
    TDdeServer *server_ = nullptr;
    std::string path_;
};

TEST_F(DdeServerTest, RequestsWaitForTheEndOfStartUp)
{
    auto answer = std::async(std::launch::async,
                             [this] { return SendChannelRequest(path_, "ACTIVATE", "", 10000); });
    RunEventsUntil([] { return false; }, 300);
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    server_->SetReady();
    RunEventsUntil(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_EQ(answer.get(), "OK");
}

TEST_F(DdeServerTest, AHostileFileNameCannotAddACommand)
{
    server_->SetReady();
    ScriptedMessageBoxes boxes;
    const std::string hostile = "x\")][QUIT()][OPEN(\"y";
    EXPECT_EQ(send("EXECUTE", MakeDdeOpenCommand(hostile)), "FAIL");
    const auto shown = boxes.ShownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Couldn't open " + hostile);
    EXPECT_EQ(shown[0].caption, "Error");
    // The QUIT inside the name did not run: the program still answers.
    EXPECT_EQ(send("ACTIVATE", ""), "OK");
}

TEST_F(DdeServerTest, OpenTakesFileNamesWithQuotesAndBrackets)
{
    server_->SetReady();
    main_->show();
    const std::string file = home_.Path("home/odd \"name\" [1].qvn").string();
    TCWWin *made = main_->NewPuzzleFromTemplate("Default", 0, 0);
    ASSERT_NE(made, nullptr);
    main_->ChooseSaveName = [&](const std::string &, const std::string &) {
        return std::optional<std::string>(file);
    };
    ASSERT_TRUE(main_->SaveWindow(*made, false));
    made->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(main_->PuzzleWindows().empty());

    ScriptedMessageBoxes boxes;
    EXPECT_EQ(send("EXECUTE", MakeDdeOpenCommand(file)), "OK");
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    ASSERT_EQ(main_->PuzzleWindows().size(), 1u);
    EXPECT_EQ(main_->PuzzleWindows()[0]->Grid().FileName, file);
    EXPECT_EQ(send("EXECUTE", "[CLOSE()]"), "OK");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main_->PuzzleWindows().empty());
}

TEST_F(DdeServerTest, BrokenMacroRunsWhatCameBeforeTheBreak)
{
    server_->SetReady();
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(send("EXECUTE", "[CLOSE()][OPEN(\"a.qvn\")"), "FAIL");
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    EXPECT_EQ(send("EXECUTE", "[NONSENSE()]"), "OK");
}

TEST_F(DdeServerTest, QuitClosesTheMainWindow)
{
    server_->SetReady();
    main_->show();
    EXPECT_EQ(send("EXECUTE", "[QUIT()][OPEN(\"never.qvn\")]"), "OK");
    EXPECT_FALSE(main_->isVisible());
}

} // namespace
