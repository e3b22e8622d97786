// Views arbitrary bytes as the decoded copy of a word list, as a search finds it in the cache,
// and reads every word of every letter count it lets through.
#include "common/Exceptions.h"
#include "words/DecodedWords.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        TDecodedWords copy(std::string_view(reinterpret_cast<const char *>(data), size));
        volatile size_t seen = 0;
        for (int letters = 0; letters <= MaxWordLetters + 1; ++letters) {
            const TDecodedLetterCount *words = copy.Words(letters, {});
            for (uint32_t i = 0; words && i < words->count; ++i)
                seen = seen + words->scores[i] + words->candidates[i * (letters + 1)] +
                       words->Word(i).size();
        }
    } catch (const EStreamError &) {
    }
    return 0;
}
