#pragma once

#include <optional>
#include <string>
#include <string_view>

// The number and date conventions of the user's default language (UserDefaultLangId), in place
// of the system's locale settings.

/// A day of the Gregorian calendar.
struct TCalendarDate
{
    int Year = 0;
    int Month = 0;
    int Day = 0;

    bool operator==(const TCalendarDate &other) const = default;
};

/// The list separator: ";" where the decimal separator is ",", else ",".
char LocaleListSeparator();

/// A date written in the short date format, the whole text read (a two-digit year falls in the
/// century around today); nothing when the text is no such date.
std::optional<TCalendarDate> ReadLocaleShortDate(std::string_view text);

/// The date in the short date format, its year given with two digits.
std::string LocaleShortDate(const TCalendarDate &date);

/// Today's date on the local clock.
TCalendarDate LocalToday();
