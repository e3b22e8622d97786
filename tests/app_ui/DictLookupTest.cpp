/*
 * Checks how a dictionary look-up hands its word on: to a program as one argument, to a web
 * address in encoded form, or, for a command without %s, as keys, which this desktop answers with
 * a message box. The program is a real shell script that the fixture writes; it records its
 * arguments in a file, which the test reads back once it appears.
 */
#include "ShellFixture.h"
#include "app/ui/DictLookupServices.h"
#include "common/OSProcs.h"
#include "platform/ScriptedMessageBoxes.h"

#include <fstream>

namespace {

namespace fs = std::filesystem;

class DictLookupTest : public app_test::ShellTest
{
protected:
    // A program that writes each argument it was given on a line of its own, into a file
    // beside it; the file appears whole, however slowly a busy machine runs the program.
    std::string recorder()
    {
        // The space in the script's name makes the quotes round its path in the command necessary.
        // Renaming the finished .part file keeps a half-written list from being read.
        const fs::path script = home_.Write("bin/record args", "#!/bin/sh\n"
                                                               "for a in \"$@\"; do\n"
                                                               "  printf '%s\\n' \"$a\"\n"
                                                               "done > \"$0.part\"\n"
                                                               "mv \"$0.part\" \"$0.out\"\n");
        fs::permissions(script, fs::perms::owner_all, fs::perm_options::add);
        return script.string();
    }

    // Runs events until the output file exists, then returns one entry per line, so an argument
    // holding a line break would come back as two. If the file never appears, the list is empty.
    std::vector<std::string> recorded(const std::string &script)
    {
        const std::string out = script + ".out";
        EXPECT_TRUE(app_test::RunEventsUntil([&] { return fs::exists(out); }));
        std::ifstream in(out);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

TEST_F(DictLookupTest, TheWordReachesTheProgramAsExactlyOneArgument)
{
    const std::string script = recorder();
    // A shell would split this word at its spaces, run both touch commands and redirect output;
    // the leading dash also makes it look like an option.
    const std::string word = "-rf a b;$(touch hacked) `touch hacked` \"q\" 'x' | > < &";
    TDictLookupServices services(nullptr);
    ScriptedMessageBoxes boxes;
    LookUpWord(TDict("Recorder", "\"" + script + "\" --look %s", script), word, services);
    EXPECT_EQ(recorded(script), (std::vector<std::string>{"--look", word}));
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    // A touch that ran would leave its file in its working directory, so both the script's folder
    // and the test's own are checked.
    EXPECT_FALSE(fs::exists(home_.Path("bin/hacked")));
    EXPECT_FALSE(fs::exists("hacked"));
}

TEST_F(DictLookupTest, WebLookUpsGoToTheUrlOpenerAndKeysNeedX11)
{
    std::vector<std::string> opened;
    const UrlOpener previous =
        SetUrlOpener([&opened](const std::string &address) { opened.push_back(address); });
    TDictLookupServices services(nullptr);
    ScriptedMessageBoxes boxes;
    LookUpWord(TDict("Web", "https://example.org/look?w=%s", ""), "sea lion", services);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/look?w=sea%20lion"});
    LookUpWord(TDict("Keys", "/usr/bin/true", "/usr/bin/true"), "x", services);
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "Keys can be sent to other programs only on an X11 "
                                          "desktop; this desktop runs offscreen.");
    SetUrlOpener(previous);
}

} // namespace
