#include "platform/LocalePaper.h"

#include <cstdint>
#include <langinfo.h>
#include <locale.h>

namespace {

// The paper items of the C library carry a number where other items carry a string.
int paperItem(nl_item item, locale_t locale)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo_l(item, locale)));
}

} // namespace

TPaperSize LocalePaperSize()
{
    // A locale of its own, so the answer follows the environment whatever the process has set.
    const locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return {};
    TPaperSize paper{paperItem(_NL_PAPER_WIDTH, locale), paperItem(_NL_PAPER_HEIGHT, locale)};
    freelocale(locale);
    if (paper.Width <= 0 || paper.Height <= 0)
        return {};
    return paper;
}
