/*
 * Checks that ClueDatabaseHeadWords lists the answers of a CSV text in file order, with immediate
 * repeats taken once.
 */
#include "clues/ClueHeadWords.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

TEST(ClueHeadWords, OnlyARepeatOfTheWordJustTakenIsLeftOut)
{
    const struct
    {
        // Lines without an answer do not interrupt a repeat: OTTER is listed once although a blank
        // line separates its records.
        const char *text;
        Words words;
    } cases[] = {
        {"ICE CREAM,Cold dessert\r\nICE CREAM,Cone filler\r\nTIGER,Big cat\r\nICE CREAM,Sundae "
         "base\r\n",
         {"ICE CREAM", "TIGER", "ICE CREAM"}},
        {",No answer\nOTTER,Swimmer\n\nOTTER,Again after a blank line\n", {"OTTER"}},
        {"\"SMITH, JOHN\",Name,,\nEMU\n", {"SMITH, JOHN", "EMU"}},
        {"\"UNCLOSED,quote\nLAST,line without end", {"LAST"}},
    };
    for (const auto &test : cases)
        EXPECT_EQ(ClueDatabaseHeadWords(test.text), test.words) << test.text;
}

} // namespace
