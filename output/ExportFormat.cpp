/*
 * Builds the list of export formats once, on the first call of ExportFormats, and looks formats up
 * in it by number or name. A format's number is its place in the list, so it depends on which
 * puzzle formats the registry holds at that first call.
 */
#include "output/ExportFormat.h"

#include "formats/ExportError.h"
#include "formats/FormatRegistry.h"
#include "output/DocumentExportFormat.h"
#include "output/PuzzleFileExportFormat.h"

namespace {

constexpr const char *invalidFormatMessage = "Invalid export format";

std::vector<std::unique_ptr<TExportFormat>> makeExportFormats()
{
    std::vector<std::unique_ptr<TExportFormat>> formats;
    for (const TDocumentFormat &document : DocumentFormats())
        formats.push_back(std::make_unique<TDocumentExportFormat>(document));
    // A format that cannot write is skipped and takes up no number.
    for (const auto &format : TFormatRegistry::Program().Formats())
        if (format->Can(fcWrite))
            formats.push_back(std::make_unique<TPuzzleFileExportFormat>(*format));
    return formats;
}

} // namespace

const std::vector<std::unique_ptr<TExportFormat>> &ExportFormats()
{
    static const std::vector<std::unique_ptr<TExportFormat>> formats = makeExportFormats();
    return formats;
}

const TExportFormat &ExportFormatAt(int format)
{
    if (format < 0 || static_cast<size_t>(format) >= ExportFormats().size())
        throw EExportError(invalidFormatMessage);
    return *ExportFormats()[static_cast<size_t>(format)];
}

int FormatIndexOfName(const std::string &name)
{
    // Compared byte for byte, so case counts; of two formats with the same name the first is
    // found.
    for (size_t format = 0; format < ExportFormats().size(); ++format)
        if (ExportFormats()[format]->Name() == name)
            return static_cast<int>(format);
    throw EExportError(invalidFormatMessage);
}
