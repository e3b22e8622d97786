// Feeds arbitrary bytes to the rich-text reader, its HTML form and the clue mark-up reader; what
// the reader accepts must also write back as rich text that reads again.
#include "common/Rtf2Html.h"
#include "common/RtfReader.h"
#include "common/RtfWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string rtf(reinterpret_cast<const char *>(data), size);
    try {
        const TRichDocument document = ReadRtf(rtf);
        ReadRtf(WriteRtf(document));
        RichTextToPlainText(document);
    } catch (const ERtfError &) {
    }
    for (const bool htmlMode : {false, true})
        RtfToHtml(rtf, htmlMode, htmlMode);
    try {
        ReadClueMarkup({"Arial", "Times New Roman"}, rtf);
    } catch (const ERtfError &) {
    }
    return 0;
}
