#include "common/Charsets.h"
#include "common/LocaleCompare.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

/// The order a stable sort by the comparison itself gives: what the keys must reproduce.
std::vector<uint32_t> ComparedOrder(const std::vector<std::string> &texts)
{
    std::vector<uint32_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return LocaleCompareText(texts[a], texts[b]) < 0;
    });
    return order;
}

std::vector<uint32_t> KeyedOrder(const std::vector<std::string> &texts)
{
    const TLargeBuffer<uint32_t> order =
        LocaleSortOrder(texts.size(), [&](size_t i) { return std::string_view(texts[i]); });
    return std::vector<uint32_t>(order.begin(), order.end());
}

/// The characters of the text that the code page holds.
std::string InCodePage(std::u16string_view text, int codePage)
{
    std::string bytes;
    for (const char16_t c : text) {
        bool inexact = false;
        const std::string byte = WideToCodePage(std::u16string(1, c), codePage, false, &inexact);
        if (!inexact && byte.size() == 1)
            bytes += byte;
    }
    return bytes;
}

/// Short texts that tie often: case, accents, hyphens, apostrophes and blanks on a few letters,
/// characters that sort as two (ae, sharp s, fractions), the middle dot of the contraction l·l,
/// ignorable ones (soft hyphen, controls), and any byte at all now and then.
std::vector<std::string> TrickyTexts(int codePage, std::mt19937 &random)
{
    const std::string few = InCodePage(u"eE\u00E9\u00C9\u00EA-' l\u00B7", codePage);
    const std::string many =
        InCodePage(u"aAbBcChHlLeE\u00E9\u00C9\u00EA-' 1\u00E6\u00C6\u00DF\u00B7\u00AD"
                   u"\u00BD\u00E5\u00F8\u00F6\u0161\u010D\u0131\u0130\u0451\u0001",
                   codePage);
    std::vector<std::string> texts;
    for (int i = 0; i < 4000; ++i) {
        const std::string &alphabet = i % 2 == 0 ? few : many;
        std::string text;
        const size_t length = 1 + random() % (i % 2 == 0 ? 3 : 5);
        for (size_t k = 0; k < length; ++k)
            text += random() % 8 == 0 ? static_cast<char>(1 + random() % 255)
                                      : alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    return texts;
}

struct TLocale
{
    uint16_t langId;
    int codePage;
};

class LocaleSortOrderTest : public testing::Test
{
protected:
    void TearDown() override
    {
        SetUserDefaultLangId(0x0409);
        SetSystemAnsiCodePage(1252);
    }
};

} // namespace

TEST_F(LocaleSortOrderTest, GivesTheOrderOfAStableSortByTheComparison)
{
    // English, Danish (aa, æ, ø, å), Czech (ch), Spanish (traditional ch and ll), Turkish
    // (dotless i), Swedish, Lithuanian (y among the i's) and Russian, each in its code page.
    const std::vector<TLocale> locales = {{0x0409, 1252}, {0x0406, 1252}, {0x0405, 1250},
                                          {0x040A, 1252}, {0x041F, 1254}, {0x041D, 1252},
                                          {0x0427, 1257}, {0x0419, 1251}};
    std::mt19937 random(11);
    for (const TLocale &locale : locales) {
        SetUserDefaultLangId(locale.langId);
        SetSystemAnsiCodePage(locale.codePage);
        const std::vector<std::string> texts = TrickyTexts(locale.codePage, random);
        EXPECT_EQ(KeyedOrder(texts), ComparedOrder(texts))
            << std::hex << locale.langId << " " << std::dec << locale.codePage;
    }
}

TEST_F(LocaleSortOrderTest, SortsARealWordListAsTheComparisonDoes)
{
    // The British list in Latin-1: possessives tie with plurals by their letters, and names
    // with common words by case.
    std::ifstream in("/usr/share/dict/british-english");
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);)
        words.push_back(WideToCodePage(Utf8ToWide(line), 1252, false));
    ASSERT_GT(words.size(), 50000u);
    std::shuffle(words.begin(), words.end(), std::mt19937(5));
    words.resize(60000);
    EXPECT_EQ(KeyedOrder(words), ComparedOrder(words));
}

TEST_F(LocaleSortOrderTest, EmptyAndEqualTextsKeepTheirOrder)
{
    const std::vector<std::string> texts = {"b", "", "B", "a", "", "b"};
    EXPECT_EQ(KeyedOrder(texts), std::vector<uint32_t>({1, 4, 3, 0, 2, 5}));
}
