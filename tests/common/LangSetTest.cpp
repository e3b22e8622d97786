/*
 * Checks how config.ini replaces the built-in product name, language, window width and style
 * names, and what is derived from them: the registry keys, the title and the name of the language
 * program. Each load starts again from the built-in values and then applies the keys it accepts
 * one by one, so a bad entry does not affect its neighbours. The settings are shared by the whole
 * process, which is why the fixture ends each test by loading from a folder without a config.ini.
 */
#include "common/LangSet.h"

#include "ScratchFolder.h"
#include "common/StrConst.h"

#include <gtest/gtest.h>

namespace {

using streams_test::ScratchFolder;

/// Loads a config.ini with the given text from a scratch program folder; the built-in values
/// come back afterwards.
class LangSetTest : public testing::Test
{
protected:
    void TearDown() override { LoadLanguageSettings(empty_.File("")); }

    // The file is written anew on each call, so a test can load several texts in turn and keys
    // from an earlier one do not linger.
    void load(const std::string &config)
    {
        folder_.Write("config.ini", config);
        LoadLanguageSettings(folder_.File(""));
    }

    ScratchFolder folder_;
    // Nothing is ever written here; loading from it is how the tests get back to the built-in
    // values.
    ScratchFolder empty_;
};

TEST_F(LangSetTest, WithoutConfigIniTheBuiltInValuesHold)
{
    // Italian is loaded first so that the checks show the second load undoing it, and not merely
    // values that were never touched.
    load("Language=IT\n");
    LoadLanguageSettings(empty_.File(""));
    EXPECT_EQ(ProductName(), "Quorvane");
    EXPECT_EQ(ProductKeyRoot(), "\\Software\\Quorvane");
    EXPECT_EQ(ProductKey(), "\\Software\\Quorvane\\8");
    EXPECT_EQ(ProductTitle(), "Quorvane 8");
    EXPECT_EQ(LangSet().Language, "EN");
    EXPECT_EQ(LangSet().SmallestWindowWidth, 600);
    EXPECT_EQ(LanguageProgram(), "qvn");
    EXPECT_EQ(LangSet().DefaultName, "Default");
    EXPECT_EQ(LangSet().StandardName, "Standard");
    EXPECT_EQ(LangSet().ShapeName, "Shape");
    EXPECT_EQ(LangSet().AmericanName, "");
    EXPECT_EQ(LangSet().LangName, "");
    EXPECT_EQ(DirectionName(0), "Down");
    EXPECT_EQ(DirectionName(1), "Across");
}

TEST_F(LangSetTest, AFullFileSetsEveryValue)
{
    load("ProgNameRoot=Cruciverba\r\n"
         "SmallestWindowWidth=720\r\n"
         "Language=IT\r\n"
         "LangName=Italiano\r\n"
         "Default=Predefinito\r\n"
         "Standard=Normale\r\n"
         "Shape=Forma\r\n"
         "American=Americano\r\n"
         "AcrossSingular=Orizzontale\r\n"
         "DownSingular=Verticale\r\n");
    EXPECT_EQ(ProductName(), "Cruciverba");
    EXPECT_EQ(ProductKeyRoot(), "\\Software\\Cruciverba");
    EXPECT_EQ(ProductKey(), "\\Software\\Cruciverba\\8");
    EXPECT_EQ(ProductTitle(), "Cruciverba 8");
    EXPECT_EQ(LangSet().SmallestWindowWidth, 720);
    EXPECT_EQ(LangSet().Language, "IT");
    // The program name gets the language in small letters as a suffix; for EN it stays plain
    // "qvn".
    EXPECT_EQ(LanguageProgram(), "qvn_it");
    EXPECT_EQ(LangSet().LangName, "Italiano");
    EXPECT_EQ(LangSet().DefaultName, "Predefinito");
    EXPECT_EQ(LangSet().StandardName, "Normale");
    EXPECT_EQ(LangSet().ShapeName, "Forma");
    EXPECT_EQ(LangSet().AmericanName, "Americano");
    // Direction 1 is across and 0 is down.
    EXPECT_EQ(DirectionName(1), "Orizzontale");
    EXPECT_EQ(DirectionName(0), "Verticale");
}

TEST_F(LangSetTest, EachPresentKeyAppliesOnItsOwn)
{
    // Lines here end in a bare line feed and above in carriage return and line feed; both are
    // accepted.
    load("ProgNameRoot=Crossword Maker\nSmallestWindowWidth=700\n");
    EXPECT_EQ(ProductKey(), "\\Software\\Crossword Maker\\8");
    EXPECT_EQ(LangSet().SmallestWindowWidth, 700);
    EXPECT_EQ(LangSet().Language, "EN");
    EXPECT_EQ(LanguageProgram(), "qvn");
    EXPECT_EQ(LangSet().DefaultName, "Default");
    EXPECT_EQ(LangSet().StandardName, "Standard");

    // Without ProgNameRoot the product name and settings key stay.
    load("Language=DE\n");
    EXPECT_EQ(ProductName(), "Quorvane");
    EXPECT_EQ(ProductKey(), "\\Software\\Quorvane\\8");
    EXPECT_EQ(LangSet().Language, "DE");
    EXPECT_EQ(LanguageProgram(), "qvn_de");

    // A bad width keeps 600 and drops none of the keys after it.
    load("SmallestWindowWidth=wide\nLanguage=FR\nDefault=Par défaut\n");
    EXPECT_EQ(LangSet().SmallestWindowWidth, 600);
    EXPECT_EQ(LangSet().Language, "FR");
    EXPECT_EQ(LangSet().DefaultName, "Par défaut");
}

TEST_F(LangSetTest, KeysMatchWithoutRegardToCaseButNameBlanksCount)
{
    // The key must match in full apart from case, so a blank before or after its name makes it
    // another key and EN stays. Blanks around the value are trimmed and its case is kept. The
    // first of two equal keys wins, a line without an equals sign is skipped, and the value starts
    // after the first one, so "pt=br" is kept whole.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"language=es\n", "es"},           {"LANGUAGE=ES\n", "ES"},
        {" Language=FR\n", "EN"},          {"Language =FR\n", "EN"},
        {"Language=  IT\t\r\n", "IT"},     {"Language=IT\nLanguage=DE\n", "IT"},
        {"Language\nLanguage=PL\n", "PL"}, {"Language=pt=br\n", "pt=br"},
    };
    for (const auto &[config, language] : cases) {
        load(config);
        EXPECT_EQ(LangSet().Language, language) << config;
    }
}

TEST_F(LangSetTest, WidthsAreReadAsWholeNumbers)
{
    // Both $300 and 0x300 are hexadecimal, 3 times 256, or 768. The whole text must be a number:
    // "12px" and "1e3" give the built-in 600, as does 99999999999, which does not fit in 32 bits.
    // A negative number is taken as it stands.
    const std::vector<std::pair<std::string, int>> cases = {
        {"800", 800}, {"$300", 768}, {"0x300", 768}, {"-5", -5},           {"+640", 640},
        {"", 600},    {"12px", 600}, {"1e3", 600},   {"99999999999", 600},
    };
    for (const auto &[text, width] : cases) {
        load("SmallestWindowWidth=" + text + "\n");
        EXPECT_EQ(LangSet().SmallestWindowWidth, width) << text;
    }
}

TEST_F(LangSetTest, NamesThatWouldLeaveTheirFolderAreRefused)
{
    // The product name becomes part of a registry key, so path separators, dot names and control
    // characters are refused and the built-in name stays.
    for (const std::string name : {"", "..", ".", "../../etc", "a/b", "a\\b", "bad\x01name"}) {
        load("ProgNameRoot=" + name + "\nDefault=" + name + "\nStandard=" + name + "\n");
        EXPECT_EQ(ProductName(), "Quorvane") << name;
        EXPECT_EQ(ProductKey(), "\\Software\\Quorvane\\8") << name;
        // Empty is the exception: it is refused as a product name but accepted for the default and
        // standard names, as the last test shows.
        if (!name.empty()) {
            EXPECT_EQ(LangSet().DefaultName, "Default") << name;
            EXPECT_EQ(LangSet().StandardName, "Standard") << name;
        }
    }
    load("Language=./\n");
    // The language is kept as written, but its dot and slash are left out of the program name, so
    // only the underscore remains after "qvn".
    EXPECT_EQ(LangSet().Language, "./");
    EXPECT_EQ(LanguageProgram(), "qvn_");
}

TEST_F(LangSetTest, EmptyValuesReplaceNamesButNotDirections)
{
    // The two blanks after DownSingular are trimmed away, so it counts as empty like
    // AcrossSingular, and both directions keep their built-in names.
    load("Default=\nAmerican=\nAcrossSingular=\nDownSingular=  \n");
    EXPECT_EQ(LangSet().DefaultName, "");
    EXPECT_EQ(LangSet().AmericanName, "");
    EXPECT_EQ(DirectionName(1), "Across");
    EXPECT_EQ(DirectionName(0), "Down");
}

} // namespace
