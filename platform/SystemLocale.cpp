/*
 * Turns a POSIX locale name into an ANSI code page and a language identifier. The name is first
 * rewritten as an ICU locale; ICU then fills in the script the language is usually written in, and
 * the script picks the page, with Latin script decided further by language.
 * ApplyLocaleOfEnvironment feeds the environment's locale through this path into the program's
 * settings.
 */
#include "platform/SystemLocale.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unicode/uloc.h>

namespace {

constexpr uint16_t EnglishLangId = 0x0409;

struct TLanguagePage
{
    const char *Language;
    int CodePage;
};

// Latin-script languages whose letters lie outside the West-European page.
constexpr std::array<TLanguagePage, 19> LatinPages = {{
    {"bs", 1250}, {"cs", 1250}, {"dsb", 1250}, {"hr", 1250}, {"hsb", 1250},
    {"hu", 1250}, {"pl", 1250}, {"ro", 1250},  {"sk", 1250}, {"sl", 1250},
    {"sr", 1250}, {"tk", 1250}, {"az", 1254},  {"ku", 1254}, {"tr", 1254},
    {"lt", 1257}, {"lv", 1257}, {"mi", 1257},  {"vi", 1258},
}};

struct TScriptPage
{
    const char *Script;
    int CodePage;
};

// Latin script is missing here on purpose: codePageOf sends it to latinPage, since its languages
// are spread over several pages.
constexpr std::array<TScriptPage, 9> ScriptPages = {{
    {"Cyrl", 1251},
    {"Grek", 1253},
    {"Hebr", 1255},
    {"Arab", 1256},
    {"Thai", 874},
    {"Jpan", 932},
    {"Kore", 949},
    {"Hans", 936},
    {"Hant", 950},
}};

// The ICU locale of a POSIX name: language, the script a "@latin" or "@cyrillic" modifier
// names, and territory; the codeset plays no part.
std::string icuLocaleOf(std::string_view name)
{
    const size_t at = name.find('@');
    const std::string_view modifier = at == std::string_view::npos ? "" : name.substr(at + 1);
    // Without a '@' or a '.', find gives npos, the largest size_t, so min picks whichever mark
    // comes first and substr stops at the end. "pl_PL.UTF-8" gives "pl_PL"; "sr_RS@latin" gives
    // the base "sr_RS" and in the end "sr_Latn_RS".
    std::string_view base = name.substr(0, std::min(at, name.find('.')));
    const size_t underscore = base.find('_');
    std::string locale(base.substr(0, underscore));
    if (modifier == "latin")
        locale += "_Latn";
    else if (modifier == "cyrillic")
        locale += "_Cyrl";
    if (underscore != std::string_view::npos)
        locale += std::string("_") + std::string(base.substr(underscore + 1));
    return locale;
}

int latinPage(const std::string &language)
{
    for (const TLanguagePage &entry : LatinPages)
        if (language == entry.Language)
            return entry.CodePage;
    return 1252;
}

int codePageOf(const std::string &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::array<char, ULOC_FULLNAME_CAPACITY> full{};
    // Likely subtags supply a script the name leaves out: "sr_RS" becomes "sr_Cyrl_RS" and gets
    // 1251, while "sr_Latn_RS" keeps its script and gets 1250 from latinPage.
    uloc_addLikelySubtags(locale.c_str(), full.data(), static_cast<int32_t>(full.size()), &status);
    std::array<char, ULOC_SCRIPT_CAPACITY> script{};
    std::array<char, ULOC_LANG_CAPACITY> language{};
    uloc_getScript(full.data(), script.data(), static_cast<int32_t>(script.size()), &status);
    uloc_getLanguage(full.data(), language.data(), static_cast<int32_t>(language.size()), &status);
    // ICU calls do nothing once status holds a failure, so one check covers all three.
    if (U_FAILURE(status))
        return 1252;
    const std::string scriptName(script.data());
    if (scriptName == "Latn")
        return latinPage(language.data());
    for (const TScriptPage &entry : ScriptPages)
        if (scriptName == entry.Script)
            return entry.CodePage;
    return 1252;
}

} // namespace

TLocaleSettings LocaleSettingsOf(std::string_view localeName)
{
    const std::string locale = icuLocaleOf(localeName);
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return {};
    TLocaleSettings settings;
    settings.AnsiCodePage = codePageOf(locale);
    const uint32_t lcid = uloc_getLCID(locale.c_str());
    // The low 16 bits of an LCID are the language identifier: "pl_PL" gives 0x0415. Zero means
    // that ICU knows no identifier for the locale.
    settings.LangId = lcid != 0 ? static_cast<uint16_t>(lcid & 0xFFFF) : EnglishLangId;
    return settings;
}

std::string LocaleNameOfEnvironment()
{
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char *value = std::getenv(variable); value && *value)
            return value;
    return {};
}

void ApplyLocaleOfEnvironment()
{
    // With no locale in the environment the name is empty and the defaults are set.
    const TLocaleSettings settings = LocaleSettingsOf(LocaleNameOfEnvironment());
    SetSystemAnsiCodePage(settings.AnsiCodePage);
    SetUserDefaultLangId(settings.LangId);
}
