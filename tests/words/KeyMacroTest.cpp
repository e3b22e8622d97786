/*
 * Compares the key strokes and error text that ParseKeyMacro gives for a macro with a table of
 * expected ones, and checks which virtual keys count as extended. Named and Typed build the
 * expected strokes.
 */
#include "words/KeyMacro.h"

#include <gtest/gtest.h>

namespace {

TKeyStroke Named(int key, unsigned modifiers = kmNone)
{
    return {TKeyStroke::NamedKey, key, 0, modifiers};
}

TKeyStroke Typed(char c, unsigned modifiers = kmNone)
{
    return {TKeyStroke::TypedCharacter, 0, c, modifiers};
}

struct MacroCase
{
    const char *Macro;
    std::vector<TKeyStroke> Keys;
    // A case that leaves this out expects parsing to report no error.
    const char *Error = "";
};

TEST(KeyMacroTest, MacrosGiveTheirKeys)
{
    // A modifier goes with one key, so @EP holds Alt for E alone. An unclosed {ENTER or the
    // unknown 12-letter name gives no key and no error, while the 14-letter name ends the macro:
    // the a before it stays and the b after it is lost.
    const MacroCase cases[] = {
        {"", {}},
        {"^v{ENTER}", {Typed('v', kmControl), Named(vkReturn)}},
        {"{+}", {Typed('+')}},
        {"{PGDN}", {Named(vkNext)}},
        {"{pgdn}", {Named(vkNext)}},
        {"@EP{ENTER}", {Typed('E', kmAlt), Typed('P'), Named(vkReturn)}},
        // Shift waits while Control is held, and goes with the next key.
        {"^+xy", {Typed('x', kmControl), Typed('y', kmShift)}},
        {"{CLEAREDIT}^v", {Typed('v', kmControl)}},
        {"{SLOW}{STARTPAUSE3}^v", {Typed('v', kmControl)}},
        {"{IFSTART}+{INS}{ENTER}", {Named(vkInsert, kmShift), Named(vkReturn)}},
        {"~a", {Named(vkReturn), Typed('a')}},
        {"{{}{}}{~}{@}{^}", {Typed('{'), Typed('}'), Typed('~'), Typed('@'), Typed('^')}},
        {"{x}", {}},
        {"{F1}{f12}{bksp}{DOWN}", {Named(112), Named(123), Named(vkBack), Named(vkDown)}},
        {"^a^v{ENTER}", {Typed('a', kmControl), Typed('v', kmControl), Named(vkReturn)}},
        {"{ENTER", {}},
        {"a{ABCDEFGHIJKLMN}b", {Typed('a')}, "No closing brace"},
        {"{ABCDEFGHIJKL}", {}},
    };
    for (const MacroCase &c : cases) {
        const TKeyMacro macro = ParseKeyMacro(c.Macro);
        EXPECT_EQ(macro.Keys, c.Keys) << c.Macro;
        EXPECT_EQ(macro.Error, c.Error) << c.Macro;
    }
}

TEST(KeyMacroTest, PageKeysArrowsInsertAndDeleteAreExtended)
{
    for (const TVirtualKey key :
         {vkPrior, vkNext, vkEnd, vkHome, vkLeft, vkUp, vkRight, vkDown, vkInsert, vkDelete})
        EXPECT_TRUE(IsExtendedVirtualKey(key)) << key;
    // 112 is the code the macro table expects for {F1}.
    for (const int key : {int(vkReturn), int(vkTab), int(vkBack), int(vkEscape), 112, int('V')})
        EXPECT_FALSE(IsExtendedVirtualKey(key)) << key;
}

} // namespace
