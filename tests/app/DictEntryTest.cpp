/*
 * Checks how SetDictProgramLine splits a dictionary's command line into the program to start and
 * the line kept as typed. A finder passed in by the tests stands for the search of the system, so
 * results do not depend on what is installed. Refused and repeated lines are checked against an
 * entry that was filled beforehand.
 */
#include "app/DictEntry.h"

#include "common/Exceptions.h"
#include "words/Dict.h"

#include <gtest/gtest.h>

namespace {

// Bare program names are found where the desktop would start them from.
std::string findInBin(const std::string &name)
{
    // An empty result means not found; the entry then keeps the name from the line, as
    // "unknown-tool" shows below.
    return name == "dict" || name == "goldendict" ? "/usr/bin/" + name : std::string();
}

TEST(DictEntry, ProgramLinesGiveTheProgramTheyStart)
{
    // Quotes or a space end the program, but an unquoted path ending in .EXE keeps its spaces, and
    // an https address stays whole with its %s.
    const struct
    {
        const char *line, *program;
    } cases[] = {
        {"\"/opt/My Dictionary/dict\" --word %s", "/opt/My Dictionary/dict"},
        {"goldendict %s", "/usr/bin/goldendict"},
        {"unknown-tool %s", "unknown-tool"},
        {"/usr/local/bin/lookup %s", "/usr/local/bin/lookup"},
        {"C:\\Program Files\\Dict\\dict.EXE", "C:\\Program Files\\Dict\\dict.EXE"},
        {"https://dictionary.example.org/?q=%s", "https://dictionary.example.org/?q=%s"},
        {"www.example.org/find %s", "www.example.org/find"},
        {"dict", "/usr/bin/dict"},
    };
    for (const auto &c : cases) {
        TDict dict;
        SetDictProgramLine(dict, c.line, findInBin);
        EXPECT_EQ(dict.ProgramFile, c.program) << c.line;
        EXPECT_EQ(dict.ProgramLine, c.line);
    }
}

TEST(DictEntry, BadLinesLeaveTheEntryAsItWas)
{
    const struct
    {
        const char *line, *message;
    } cases[] = {
        {"", "You must specify a name for the executable for a dictionary"},
        {"x", "You must specify a name for the executable for a dictionary"},
        {"\"/opt/dict %s", "\"Exe name\" entry is not a valid command line"},
    };
    for (const auto &c : cases) {
        TDict dict("Mine", "goldendict %s", "/usr/bin/goldendict");
        try {
            SetDictProgramLine(dict, c.line, findInBin);
            // Reached only when nothing was thrown; the checks after the catch run either way.
            ADD_FAILURE() << c.line << " was taken";
        } catch (const EQvError &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(dict.ProgramLine, "goldendict %s");
        EXPECT_EQ(dict.ProgramFile, "/usr/bin/goldendict");
    }
}

// The same line again changes nothing, so a program found once keeps its place.
TEST(DictEntry, AnUnchangedLineKeepsItsProgram)
{
    // findInBin does not know "tool", so a fresh lookup would lose /opt/tool.
    TDict dict("Mine", "tool %s", "/opt/tool");
    SetDictProgramLine(dict, "tool %s", findInBin);
    EXPECT_EQ(dict.ProgramFile, "/opt/tool");
}

} // namespace
