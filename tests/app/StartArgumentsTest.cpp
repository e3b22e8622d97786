#include "app/StartArguments.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

// A session manager's restart and a desktop's window options go to Qt; what follows them, and
// any name that only looks like an option of Qt, is a file, byte for byte.
TEST(StartArgumentsTest, QtTakesItsLeadingOptionsWithTheirValuesAndTheRestAreFiles)
{
    const struct
    {
        Arguments line;
        Arguments qt;
        Arguments files;
    } cases[] = {
        {{}, {}, {}},
        {{"-session", "1234abc"}, {"-session", "1234abc"}, {}},
        {{"-session", "1234abc_567", "-name", "Quorvane"},
         {"-session", "1234abc_567", "-name", "Quorvane"},
         {}},
        {{"-display", ":1", "-style", "fusion", "-E", "a.qvn"},
         {"-display", ":1", "-style", "fusion"},
         {"-E", "a.qvn"}},
        {{"-qwindowgeometry", "800x600+0+0", "-title", "Setter", "-x.puz"},
         {"-qwindowgeometry", "800x600+0+0", "-title", "Setter"},
         {"-x.puz"}},
        // Behind the first file everything is a file, options of Qt or not.
        {{"a.qvn", "-session", "1234abc"}, {}, {"a.qvn", "-session", "1234abc"}},
        {{"-E", "-platform", "xcb"}, {}, {"-E", "-platform", "xcb"}},
        // Names a file manager may hand over: no value follows, or the value is in the name.
        {{"-reverse", "-style=x.qvn"}, {}, {"-reverse", "-style=x.qvn"}},
        {{"-session"}, {}, {"-session"}},
        {{"-x.puz", "\xff\xfe-\xe9.qvn"}, {}, {"-x.puz", "\xff\xfe-\xe9.qvn"}},
    };
    for (const auto &c : cases) {
        const TStartArguments split = SplitStartArguments(c.line);
        EXPECT_EQ(split.QtOptions, c.qt) << ::testing::PrintToString(c.line);
        EXPECT_EQ(split.Files, c.files) << ::testing::PrintToString(c.line);
    }
}

} // namespace
