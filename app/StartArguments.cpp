/*
 * Takes arguments from the front in pairs, an option and its value, and hands over the rest
 * unchanged from the first argument that breaks the run.
 */
#include "app/StartArguments.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The options of Qt 6's application objects and of its X11 platform that take a value.
constexpr std::array<std::string_view, 15> QtValueOptions = {
    "-session",       "-name",        "-display", "-platform",     "-platformpluginpath",
    "-platformtheme", "-plugin",      "-style",   "-stylesheet",   "-qwindowgeometry",
    "-geometry",      "-qwindowicon", "-icon",    "-qwindowtitle", "-title"};

bool takesValue(const std::string &argument)
{
    return std::find(QtValueOptions.begin(), QtValueOptions.end(), argument) !=
           QtValueOptions.end();
}

} // namespace

TStartArguments SplitStartArguments(const std::vector<std::string> &arguments)
{
    TStartArguments split;
    size_t at = 0;
    // An option in last place has no value to pair with, so it goes to Files. For {"-name", "x",
    // "a.qvn"} the loop ends with at = 2.
    while (at + 1 < arguments.size() && takesValue(arguments[at])) {
        split.QtOptions.push_back(arguments[at]);
        split.QtOptions.push_back(arguments[at + 1]);
        at += 2;
    }
    split.Files.assign(arguments.begin() + static_cast<std::ptrdiff_t>(at), arguments.end());
    return split;
}
