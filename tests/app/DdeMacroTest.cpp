#include "app/DdeMacro.h"

#include "platform/CommandChannel.h"

#include <gtest/gtest.h>

namespace {

using K = TDdeCommand::TKind;

struct MacroCase
{
    const char *text;
    std::vector<TDdeCommand> commands;
    bool complete;
};

class DdeMacroTest : public testing::TestWithParam<MacroCase>
{
};

TEST_P(DdeMacroTest, ReadsTheCommands)
{
    const TDdeMacro macro = ParseDdeMacro(GetParam().text);
    EXPECT_EQ(macro.Commands, GetParam().commands) << GetParam().text;
    EXPECT_EQ(macro.Complete, GetParam().complete) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Macros, DdeMacroTest,
    testing::Values(
        MacroCase{"[OPEN(\"/p/a.qvn\")][PRINT()][CLOSE()]",
                  {{K::Open, "/p/a.qvn", "", 0}, {K::Print, "", "", 0}, {K::Close, "", "", 0}},
                  true},
        MacroCase{"[open(\"a.qvn\", \"Cryptic\")]", {{K::Open, "a.qvn", "Cryptic", 0}}, true},
        MacroCase{"  [Open(\"a.qvn\",\"T\")]\r\n", {{K::Open, "a.qvn", "T", 0}}, true},
        MacroCase{"[EXPORT(2)]", {{K::ExportClipboard, "", "", 2}}, true},
        MacroCase{"[EXPORT(13)][EXPORT(-1)][EXPORT(x)][EXPORT(99999999999)]", {}, true},
        MacroCase{"[EXPORT(\"PDF A4\", \" /out/a.pdf \")]",
                  {{K::ExportFormat, "/out/a.pdf", "PDF A4", 0}},
                  true},
        MacroCase{"[EXPORT(\"PDF A4\")]", {}, true},
        MacroCase{"[EXPORTGROUP(\"Web\", \"/out/a.zip\")]",
                  {{K::ExportGroup, "/out/a.zip", "Web", 0}},
                  true},
        MacroCase{"[EXPORT()]", {{K::ExportDialog, "", "", 0}}, true},
        MacroCase{
            "[QUIT()][OPEN(\"a.qvn\")]", {{K::Quit, "", "", 0}, {K::Open, "a.qvn", "", 0}}, true},
        // A "[" without its "]" ends the macro; what came before still runs.
        MacroCase{"[CLOSE()][OPEN(\"a.qvn\")", {{K::Close, "", "", 0}}, false},
        MacroCase{"[CLOSE()]\n[OPEN(\"a.qvn)]\n[QUIT()]", {{K::Close, "", "", 0}}, false},
        // Unknown commands and trailing text inside the brackets are left out.
        MacroCase{"[FORMAT(C:)][OPEN(\"a\")junk][CLOSE()x]", {}, true},
        // Brackets and doubled quotes inside a file name are part of the name.
        MacroCase{"[OPEN(\"a]b[c.qvn\")]", {{K::Open, "a]b[c.qvn", "", 0}}, true},
        // So are line ends: outside quotes a line end ends the line, and an open command.
        MacroCase{"[OPEN(\"a\nb.qvn\")][PRINT()]\r\n[OPEN(\"\r\n\")]\n[CLOSE()]",
                  {{K::Open, "a\nb.qvn", "", 0},
                   {K::Print, "", "", 0},
                   {K::Open, "\r\n", "", 0},
                   {K::Close, "", "", 0}},
                  true},
        MacroCase{"[CLOSE()][OPEN(\n\"a.qvn\")]", {{K::Close, "", "", 0}}, false},
        MacroCase{"[OPEN(\"x\"\")][QUIT()][OPEN(\"\"y\")]",
                  {{K::Open, "x\")][QUIT()][OPEN(\"y", "", 0}},
                  true}));

TEST(DdeQuoteTest, HostileNamesStayOneCommand)
{
    const std::string names[] = {
        "plain.qvn",           "a\")][QUIT()][OPEN(\"b.qvn", "\"", "]]\"\"[[", "x\",\"y",
        "/tmp/sp ace/[1].qvn", "a\n\")][QUIT()]\r\n[x"};
    for (const std::string &name : names) {
        const TDdeMacro macro = ParseDdeMacro(MakeDdeOpenCommand(name, "T\"]"));
        ASSERT_EQ(macro.Commands.size(), 1u) << name;
        EXPECT_EQ(macro.Commands[0], (TDdeCommand{K::Open, name, "T\"]", 0})) << name;
    }
}

// The files that the requests of a second start open, each request read as the running copy
// reads it.
std::vector<std::string> handedOver(const std::vector<std::string> &arguments)
{
    std::vector<std::string> files;
    for (const std::string &macro : SecondStartMacros(arguments, "/start/dir")) {
        TChannelRequestReader request;
        const std::string bytes = "EXECUTE\n" + macro + '\0';
        EXPECT_EQ(request.Feed(bytes.data(), bytes.size()), TChannelRequestReader::Complete);
        const TDdeMacro parsed = ParseDdeMacro(request.Macro());
        EXPECT_TRUE(parsed.Complete);
        for (const TDdeCommand &command : parsed.Commands) {
            EXPECT_EQ(command.Kind, TDdeCommand::Open);
            files.push_back(command.File);
        }
    }
    return files;
}

TEST(SecondStartMacroTest, SecondStartHandsOverEachFileByItsWholeName)
{
    const struct
    {
        std::vector<std::string> arguments;
        std::vector<std::string> files;
    } cases[] = {
        {{}, {}},
        {{"-E"}, {}},
        {{"-e", "a.qvn"}, {"/start/dir/a.qvn"}},
        {{"a.qvn", "-E"}, {"/start/dir/a.qvn", "/start/dir/-E"}},
        {{"../up/b.xml", "/abs/c \"x\" [1].puz"}, {"/start/up/b.xml", "/abs/c \"x\" [1].puz"}},
        // Every name whole, whatever it holds: line ends, bytes that are not UTF-8, blanks, and
        // names that look like options of the program or of Qt.
        {{"a\nb.qvn", "c\r\n.puz", "\xff\xfe-\xe9.qvn", "-reverse", "-style=x.qvn"},
         {"/start/dir/a\nb.qvn", "/start/dir/c\r\n.puz", "/start/dir/\xff\xfe-\xe9.qvn",
          "/start/dir/-reverse", "/start/dir/-style=x.qvn"}},
        {{" ", " lead and trail .qvn ", ""},
         {"/start/dir/ ", "/start/dir/ lead and trail .qvn ", "/start/dir/"}},
    };
    for (const auto &test : cases)
        EXPECT_EQ(handedOver(test.arguments), test.files);
}

// The channel takes a request of a bounded size: a long list of files goes in several, each
// request whole, every file in its place.
TEST(SecondStartMacroTest, ALongListOfFilesGoesInRequestsTheChannelTakes)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < 300; ++i)
        arguments.push_back("/" + std::string(1000, 'a' + i % 26) + std::to_string(i) + ".qvn");
    EXPECT_EQ(handedOver(arguments), arguments);
}

} // namespace
