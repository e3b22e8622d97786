// The locale's default paper, read from locales compiled for the test by the C library's own
// tools: US Letter for the United States, A4 elsewhere and when the locale is not installed.
#include "platform/LocalePaper.h"

#include "tests/support/CompiledLocale.h"
#include "tests/support/ScopedEnvironment.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
// gcc says it builds with AddressSanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define QV_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ADDRESS_SANITIZER
#endif
#endif
#ifdef QV_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using test_support::CompiledLocale;
using test_support::ScopedEnvironment;

TEST(LocalePaper, FollowsThePaperCategoryOfTheEnvironment)
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("qvpaper-" + std::to_string(::getpid()));
    const CompiledLocale american(folder, "en_US");
    const CompiledLocale german(folder, "de_DE");
    if (!american.Available() || !german.Available())
        GTEST_SKIP() << "localedef or the locale sources are not installed";
    const ScopedEnvironment path("LOCPATH", american.Folder());
    const ScopedEnvironment all("LC_ALL", "");
    const struct
    {
        std::string paperLocale;
        std::string language;
        int width;
        int height;
    } cases[] = {
        {american.Name(), "C.UTF-8", 216, 279},
        {german.Name(), american.Name(), 210, 297},
        {"", american.Name(), 216, 279},
        {"C", american.Name(), 210, 297},
        {"xx_YY.UTF-8", american.Name(), 210, 297},
    };
    for (const auto &c : cases) {
        const ScopedEnvironment paper("LC_PAPER", c.paperLocale);
        const ScopedEnvironment language("LANG", c.language);
#ifdef QV_ADDRESS_SANITIZER
        // The C library (2.36) keeps the search list it makes of LOCPATH for each locale it
        // loads: its leak, and only where LOCPATH is set, as it is for this test alone.
        __lsan::ScopedDisabler libraryLeak;
#endif
        const TPaperSize size = LocalePaperSize();
        EXPECT_EQ(size.Width, c.width) << c.paperLocale << " / " << c.language;
        EXPECT_EQ(size.Height, c.height) << c.paperLocale << " / " << c.language;
    }
    std::filesystem::remove_all(folder);
}

} // namespace
