/*
 * Rescores a scratch copy of the list once for each variety and collects the digests of the
 * results. The copy is taken afresh every round, so that no rescoring builds on the one before.
 */
#include "install/VarietyDigests.h"

#include "install/InstallManifest.h"
#include "install/Setup.h"
#include "platform/SafeFile.h"
#include "words/WordList.h"

namespace fs = std::filesystem;

std::set<std::string> VarietyRescoringDigests(const fs::path &list, const fs::path &scratchFolder)
{
    std::set<std::string> digests;
    const fs::path copy = scratchFolder / "variety.lst";
    for (const int variety : {evAmerican, evBritish, evCanadian, evAustralasian}) {
        try {
            CopyFileSafely(list.string(), copy.string());
            // Rescoring changes the copy in place, so its owner must be able to write it.
            fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
            TWordList(copy.string()).ApplySpellingVariant(variety);
            digests.insert(FileDigest(copy));
        } catch (const std::exception &) {
            // What the program cannot rescore it leaves as installed.
        }
    }
    std::error_code error;
    fs::remove(copy, error);
    return digests;
}
