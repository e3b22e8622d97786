// Opens a word list from arbitrary bytes and runs each kind of search over it: wildcard patterns
// that read whole blocks and first-letter runs, regular expressions, and the anagram finder.
#include "common/Exceptions.h"
#include "platform/MessageBox.h"
#include "words/Anagram.h"
#include "words/Finder.h"
#include "words/RegexSearch.h"
#include "words/WordList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

/// One file in memory that every input is written to, opened by its /proc name, so the list is
/// read through the same file code as on disk without touching the disk.
class MemoryFile
{
public:
    MemoryFile() : fd_(memfd_create("fuzz.lst", 0))
    {
        if (fd_ < 0)
            std::abort();
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    const std::string &Replace(const uint8_t *data, size_t size)
    {
        if (ftruncate(fd_, 0) != 0 || pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size))
            std::abort();
        return path_;
    }

private:
    int fd_;
    std::string path_;
};

const std::string Vowels = "[AEIOU]";

void Search(const TWordList &list, const std::string &pattern)
{
    TWordFinder finder;
    TFoundWords found;
    try {
        finder.SetPattern(list, pattern, Vowels);
        finder.FindWords(list, found, false, 0, 1, 50);
        finder.FindWords(list, found, true, 100, 2, 20);
    } catch (const ECaptionedError &) {
        // A pattern the list's letter map turned invalid is refused with its message.
    } catch (const ERegexError &) {
    }
}

void FindAnagrams(const TWordList &list)
{
    std::vector<std::string> output;
    TAnagFinder anagrams(list, 0, 3);
    anagrams.Output = &output;
    try {
        anagrams.FindAnagrams("reacts");
        std::vector<std::string> partial;
        anagrams.FindPartialWords(partial);
        anagrams.FindContainingWords();
    } catch (const ECaptionedError &) {
        // A list found damaged while its words are read is refused with its message, which the
        // anagram window shows.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MemoryFile file;
    static const bool silenced = [] {
        SetMessageBoxHandler([](TMessageOwner, const std::string &, const std::string &, unsigned) {
            return static_cast<int>(IDOK);
        });
        // The searches' decoded copies of the list are made but never written: the cache
        // folder cannot be made there.
        ::setenv("XDG_CACHE_HOME", "/dev/null", 1);
        return true;
    }();
    (void)silenced;
    MinFindScore = 0;
    try {
        const TWordList list(file.Replace(data, size));
        if (!list.Loaded())
            return 0;
        for (const char *pattern : {"*E?", "S*T", "C?T", ";A-*", ":?@#*", "[AEIOU]*^S"})
            Search(list, pattern);
        for (const char *expression : {"^(UN|RE).*S$", "(.)\\1", "@#@$", "\\ACT"})
            Search(list, expression);
        FindAnagrams(list);
    } catch (const EStreamError &) {
    } catch (const EFileError &) {
    }
    return 0;
}
