// Makes the blacklist the program ships at build time: a maintained list of offensive words
// less the everyday words it marks for a slang sense, and our own additions.
//
// Usage: qv_make_blacklist <output blacklist.txt> <maintained list> <innocent words> <our words>

#include "platform/SafeFile.h"
#include "words/WordListScowl.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <output> <maintained list> <innocent words> <our words>\n",
                     argv[0]);
        return 2;
    }
    try {
        std::string lines;
        int count = 0;
        for (const std::string &word : ShippedBlacklist(argv[2], argv[3], argv[4])) {
            lines += word + "\n";
            ++count;
        }
        WriteFileSafely(argv[1], lines);
        std::printf("%s: %d words\n", argv[1], count);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
