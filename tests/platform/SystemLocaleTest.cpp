/*
 * Checks how a locale name is turned into a Windows ANSI code page and language identifier. One
 * test uses a fixed table, another compares the code pages with the C library's list of supported
 * locales, and the last sets environment variables and applies them to the process-wide settings.
 * Because those settings outlive a test, that one puts them back at its end.
 */
#include "platform/SystemLocale.h"

#include "platform/CodePage.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

// The encoding after the dot does not pick the page: ru_RU.KOI8-R gives 1251 just as plain ru_RU
// does. A modifier can, as sr_RS gives 1251 but sr_RS@latin 1250. An unknown or empty name falls
// back to 1252 and 0x0409, while hi_IN gets 1252 and keeps its own language.
TEST(SystemLocale, NamesGiveTheirCodePageAndLanguage)
{
    const struct
    {
        const char *name;
        int codePage;
        uint16_t langId;
    } cases[] = {
        {"pl_PL.UTF-8", 1250, 0x0415}, {"ru_RU.KOI8-R", 1251, 0x0419},
        {"ru_RU", 1251, 0x0419},       {"tr_TR.UTF-8", 1254, 0x041F},
        {"el_GR@euro", 1253, 0x0408},  {"de_DE@euro", 1252, 0x0407},
        {"en_GB.UTF-8", 1252, 0x0809}, {"sr_RS", 1251, 0x7C1A},
        {"sr_RS@latin", 1250, 0x241A}, {"uz_UZ@cyrillic", 1251, 0x0843},
        {"vi_VN", 1258, 0x042A},       {"ja_JP.EUC-JP", 932, 0x0411},
        {"zh_TW", 950, 0x0404},        {"zh_CN.GB18030", 936, 0x0804},
        {"he_IL", 1255, 0x040D},       {"th_TH", 874, 0x041E},
        {"C", 1252, 0x0409},           {"POSIX", 1252, 0x0409},
        {"C.UTF-8", 1252, 0x0409},     {"", 1252, 0x0409},
        {"xx_YY", 1252, 0x0409},       {"hi_IN", 1252, 0x0439},
    };
    for (const auto &c : cases) {
        const TLocaleSettings settings = LocaleSettingsOf(c.name);
        EXPECT_EQ(settings.AnsiCodePage, c.codePage) << c.name;
        EXPECT_EQ(settings.LangId, c.langId) << c.name;
    }
}

// The C library's own list of locales names the 8-bit character set each used before UTF-8;
// where that set has a Windows counterpart, it is the page the locale gets here.
TEST(SystemLocale, CodePagesAgreeWithTheCLibrarysLegacyCharsets)
{
    const std::map<std::string, int> counterparts = {
        {"ISO-8859-1", 1252}, {"ISO-8859-15", 1252}, {"ISO-8859-2", 1250}, {"ISO-8859-5", 1251},
        {"KOI8-R", 1251},     {"KOI8-U", 1251},      {"KOI8-T", 1251},     {"CP1251", 1251},
        {"PT154", 1251},      {"RK1048", 1251},      {"ISO-8859-6", 1256}, {"ISO-8859-7", 1253},
        {"ISO-8859-8", 1255}, {"CP1255", 1255},      {"ISO-8859-9", 1254}, {"ISO-8859-13", 1257},
        {"TIS-620", 874},     {"EUC-JP", 932},       {"EUC-KR", 949},      {"GB2312", 936},
        {"GBK", 936},         {"GB18030", 936},      {"BIG5", 950},        {"BIG5-HKSCS", 950},
        {"EUC-TW", 950},
    };
    std::ifstream supported("/usr/share/i18n/SUPPORTED");
    ASSERT_TRUE(supported) << "the locales package lists its locales there";
    int checked = 0;
    for (std::string line; std::getline(supported, line);) {
        std::istringstream fields(line);
        std::string name, charset;
        if (!(fields >> name >> charset))
            continue;
        // Character sets absent from the table, UTF-8 among them, have nothing to compare and are
        // passed over.
        const auto found = counterparts.find(charset);
        if (found == counterparts.end())
            continue;
        EXPECT_EQ(LocaleSettingsOf(name).AnsiCodePage, found->second) << name << " " << charset;
        ++checked;
    }
    // Without a minimum the test would also pass if a changed list format made every line be
    // skipped.
    EXPECT_GT(checked, 150);
}

TEST(SystemLocale, TheEnvironmentDecidesAtStart)
{
    // The rows show the precedence: LC_ALL beats LC_CTYPE, which beats LANG. An empty value counts
    // as not set, so the first row reaches LANG and the last one gets the defaults.
    const struct
    {
        const char *all;
        const char *ctype;
        const char *lang;
        int codePage;
        uint16_t langId;
    } cases[] = {
        {"", "", "pl_PL.UTF-8", 1250, 0x0415},
        {"", "ru_RU.UTF-8", "pl_PL.UTF-8", 1251, 0x0419},
        {"el_GR.UTF-8", "ru_RU.UTF-8", "pl_PL.UTF-8", 1253, 0x0408},
        {"", "", "", 1252, 0x0409},
    };
    for (const auto &c : cases) {
        setenv("LC_ALL", c.all, 1);
        setenv("LC_CTYPE", c.ctype, 1);
        setenv("LANG", c.lang, 1);
        ApplyLocaleOfEnvironment();
        EXPECT_EQ(SystemAnsiCodePage(), c.codePage) << c.all << "|" << c.ctype << "|" << c.lang;
        EXPECT_EQ(UserDefaultLangId(), c.langId);
    }
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        unsetenv(variable);
    // Clearing the variables does not change settings already applied, so the defaults are set
    // explicitly for tests that run later in this process.
    SetSystemAnsiCodePage(1252);
    SetUserDefaultLangId(0x0409);
}

} // namespace
