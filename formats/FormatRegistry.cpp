/*
 * Holds the program's puzzle formats and finds one by file extension or by name. Program builds
 * the shared list on first use, and lookups walk it in the order of adding and return the first
 * match. The registry owns the formats; callers get plain pointers that are valid only as long as
 * it lives, and null when nothing matches.
 */
#include "formats/FormatRegistry.h"

#include "common/TextUtils.h"
#include "formats/CmoFormat.h"
#include "formats/PuzFormat.h"
#include "formats/TextPuzzleFormat.h"
#include "formats/XmlPuzzleFormat.h"
#include "formats/XwdFormat.h"

#include <algorithm>

namespace {

bool readsExtension(const TPuzzleFormat &format, const std::string &extension)
{
    // The extensions come from the open filters, not from Extension(). The pattern is lowered here
    // and the caller passes a lowered extension, so "*.CMO" matches "a.cmo".
    const std::vector<TOpenFilter> filters = format.OpenFilters();
    return std::any_of(filters.begin(), filters.end(), [&](const TOpenFilter &filter) {
        return LowerFileExtension(filter.Pattern) == extension;
    });
}

} // namespace

const TFormatRegistry &TFormatRegistry::Program()
{
    static const TFormatRegistry registry = WithProgramFormats();
    return registry;
}

TFormatRegistry TFormatRegistry::WithProgramFormats()
{
    TFormatRegistry registry;
    // The order matters when two formats read the same extension: ForFile picks the one added
    // first.
    registry.Add(std::make_unique<TXmlPuzzleFormat>());
    registry.Add(std::make_unique<TPuzFormat>());
    registry.Add(std::make_unique<TCmoFormat>());
    registry.Add(std::make_unique<TXwdFormat>());
    registry.Add(std::make_unique<TTextPuzzleFormat>());
    return registry;
}

void TFormatRegistry::Add(std::unique_ptr<TPuzzleFormat> format)
{
    formats_.push_back(std::move(format));
}

const TPuzzleFormat *TFormatRegistry::ForFile(const std::string &fileName) const
{
    const std::string extension = LowerFileExtension(fileName);
    if (extension.empty())
        return nullptr;
    // Formats that cannot read are passed over, whatever their filters say.
    for (const std::unique_ptr<TPuzzleFormat> &format : formats_)
        if (format->Can(fcRead) && readsExtension(*format, extension))
            return format.get();
    return nullptr;
}

const TPuzzleFormat *TFormatRegistry::Named(const std::string &name) const
{
    for (const std::unique_ptr<TPuzzleFormat> &format : formats_)
        if (format->Name() == name)
            return format.get();
    return nullptr;
}
