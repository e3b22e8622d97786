/*
 * Works out how much text a page can hold at best, and cuts the paragraphs of a document to a
 * given length.
 */
#include "output/PrintedTextLimit.h"

#include "common/RichText.h"

#include <algorithm>

namespace {

// Hundredths of a millimetre in a point.
constexpr double hiMetricPerPoint = 2540.0 / 72;

} // namespace

size_t MostCharactersOnAPage(int pageWidth, int pageHeight, int fontPoints)
{
    const double line = std::max(1, fontPoints) * hiMetricPerPoint;
    // The added one counts a partly shown line; 16300 by 24900 at 10 points gives 71.58 lines of
    // 463.05 characters, so 33146.
    const double lines = std::max(1.0, pageHeight / line + 1);
    const double perLine = std::max(1.0, pageWidth / (line / 10) + 1);
    return static_cast<size_t>(lines * perLine);
}

void ClipParagraphs(TRichDocument &document, size_t maxCharacters)
{
    for (TRichParagraph &paragraph : document.Paragraphs) {
        size_t kept = 0;
        auto run = paragraph.Runs.begin();
        for (; run != paragraph.Runs.end() && kept < maxCharacters; ++run) {
            // A limit of 5 turns runs of 3, 4 and 2 characters into runs of 3 and 2.
            if (run->Text.size() > maxCharacters - kept)
                run->Text.resize(maxCharacters - kept);
            kept += run->Text.size();
        }
        paragraph.Runs.erase(run, paragraph.Runs.end());
    }
}
