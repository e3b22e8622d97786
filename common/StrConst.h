#pragma once

#include <array>
#include <string>

/// The product-name strings from which window titles and the settings key are formed.
/// Fixed at start-up by LoadLanguageSettings, read-only afterwards.
struct ProductStrings
{
    std::string ProductName = "Quorvane";
    std::string ProductKeyRoot = "\\Software\\Quorvane";
    std::string ProductKey = "\\Software\\Quorvane\\8";
    std::string ProductTitle = "Quorvane 8";

    /// The four strings formed from a product name.
    static ProductStrings ForName(const std::string &name);
};

const ProductStrings &Product();
void SetProduct(const ProductStrings &strings);

inline const std::string &ProductName()
{
    return Product().ProductName;
}
inline const std::string &ProductKeyRoot()
{
    return Product().ProductKeyRoot;
}
inline const std::string &ProductKey()
{
    return Product().ProductKey;
}
inline const std::string &ProductTitle()
{
    return Product().ProductTitle;
}

/// The address of the maker's web site (the About box links to it), ending with "/".
const char *ProductWebAddress();
/// The web site's name as texts mention it: the address's host.
std::string ProductWebSiteName();

/// Names of the colour combo box's entries, in the order of its colour table.
extern const std::array<const char *, 20> ColorNames;

/// Names of the two word directions, indexed by the direction byte (0 down, 1 across).
const std::string &DirectionName(int direction);
void SetDirectionName(int direction, const std::string &name);
