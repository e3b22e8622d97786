#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The user's locale in the terms the program's text handling uses: the system's ANSI code page
// (the character set "default" stands for) and the user's default language (whose case rules
// apply to it).

/// The code page and language identifier of one locale.
struct TLocaleSettings
{
    int AnsiCodePage = 1252;
    uint16_t LangId = 0x0409;
};

/// The settings of a POSIX locale name such as "pl_PL.UTF-8", "ru_RU.KOI8-R" or "sr_RS@latin":
/// the page that holds the letters of the locale's language in its script, and the locale's
/// language identifier. "C", "POSIX" and names of no known language give 1252 and English.
TLocaleSettings LocaleSettingsOf(std::string_view localeName);

/// The locale that governs character handling: the first of LC_ALL, LC_CTYPE and LANG that is
/// set and not empty; empty when none is.
std::string LocaleNameOfEnvironment();

/// Sets the system code page and the user's default language from the environment's locale.
void ApplyLocaleOfEnvironment();
