/*
 * Keeps the product strings and the direction names in function-local statics, which are built on
 * first use, so code that runs before main can already ask for them. Product and DirectionName
 * return references into this shared state: a later SetProduct or SetDirectionName changes what
 * their holders see.
 */
#include "common/StrConst.h"

namespace {

ProductStrings &productStrings()
{
    static ProductStrings strings;
    return strings;
}

std::array<std::string, 2> &directionNames()
{
    static std::array<std::string, 2> names{"Down", "Across"};
    return names;
}

} // namespace

ProductStrings ProductStrings::ForName(const std::string &name)
{
    return {name, "\\Software\\" + name, "\\Software\\" + name + "\\8", name + " 8"};
}

const ProductStrings &Product()
{
    return productStrings();
}

void SetProduct(const ProductStrings &strings)
{
    productStrings() = strings;
}

const std::array<const char *, 20> ColorNames = {
    "Black",   "Maroon", "Green",     "Olive",  "Navy",    "Purple", "Teal",
    "Gray",    "Silver", "Pale gray", "Red",    "Lime",    "Yellow", "Blue",
    "Fuchsia", "Aqua",   "White",     "Custom", "Default", "None"};

const std::string &DirectionName(int direction)
{
    // Any non-zero direction counts as 1, so at() stays within the two names.
    return directionNames().at(direction ? 1 : 0);
}

void SetDirectionName(int direction, const std::string &name)
{
    directionNames().at(direction ? 1 : 0) = name;
}

const char *ProductWebAddress()
{
    return "https://quorvane.example.org/";
}

std::string ProductWebSiteName()
{
    const std::string address = ProductWebAddress();
    // "//" is found at index 6 after "https:", so the host starts at 8 and runs to the next "/".
    const size_t start = address.find("//") + 2;
    return address.substr(start, address.find('/', start) - start);
}
