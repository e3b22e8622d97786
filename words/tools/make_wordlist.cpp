// Makes the default word list from Debian's SCOWL lists at build time.
//
// Usage: qv_make_wordlist <output .lst> <SCOWL folder> <blacklist of offensive words>

#include "words/WordList.h"
#include "words/WordListScowl.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <output .lst> <SCOWL folder> <blacklist>\n", argv[0]);
        return 2;
    }
    try {
        MakeScowlWordList(argv[2], argv[1], ReadOffensiveWords(argv[3]));
        std::printf("%s: %d words\n", argv[1], TWordList(argv[1]).WordCount());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        // A cut-short list must not pass for a made one on the next build.
        std::error_code ignored;
        std::filesystem::remove(argv[1], ignored);
        return 1;
    }
    return 0;
}
