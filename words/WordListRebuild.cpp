/*
 * Changes a word list by writing a complete new file and then putting it in place of the old one.
 * rebuild goes through the letter counts, asks a gather callback for the words to add and remove,
 * copies blocks without changes and merges the others, then writes the index and swaps file and
 * index together. UpdateWords, MergeLists and SetWordScores differ in their callbacks and options.
 * ApplySpellingVariant changes only score bytes, so it has its own loop. An exception before the
 * commit leaves the list's index as it was.
 */
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "words/VarietyScores.h"
#include "words/WordList.h"
#include "words/WordListBlock.h"
#include "words/WordListHost.h"
#include "words/WordListLetters.h"
#include "words/WordListReader.h"
#include "words/WordListTempFile.h"

#include <array>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// Lists this small rebuild quietly under the hourglass alone.
constexpr int QuietWordLimit = 25000;
/// A rebuild lets pending messages run, and looks at Cancel, once per this many words.
constexpr int WordsPerStep = 256;

using TWordsByLength = std::array<TScoredWords, MaxWordLetters + 1>;

/// Splits scored words (each ending in its score byte) by letter count, in block order. A word
/// that cannot be stored makes the whole update fail before any file is touched.
TWordsByLength splitScoredWords(const std::vector<std::string> &scoredWords)
{
    TWordsByLength byLength;
    for (const auto &scored : scoredWords) {
        // An empty string gives an empty word, which fails the letter check below before back() is
        // reached.
        const std::string word = scored.substr(0, scored.empty() ? 0 : scored.size() - 1);
        const int letters = CountLetters(word);
        // Separators count towards MaxWordChars but not towards the letters. The letter test comes
        // first, so word[0] is read only from a word that has characters.
        if (letters < 1 || letters > MaxWordLetters || word.size() > MaxWordChars ||
            static_cast<unsigned char>(word[0]) < FirstTableChar)
            throw EQvError("\"" + word + "\" cannot be stored in a word list: a word has 1 to " +
                           std::to_string(MaxWordLetters) + " letters.");
        const int score = static_cast<unsigned char>(scored.back());
        byLength[letters].push_back({word, static_cast<unsigned char>(score > 100 ? 100 : score)});
    }
    // The merge needs sorted input without repeats; of a word given twice, the first score stays.
    for (auto &words : byLength)
        SortUniqueWords(words);
    return byLength;
}

/// The words of a block. A damaged block names its list: a merge reads several.
TScoredWords decodeWords(std::string_view entries, int letters, const std::string &listName)
{
    TScoredWords words;
    try {
        TWordBlockDecoder decoder(entries, letters);
        while (decoder.Next())
            words.push_back({std::string(decoder.Word()), decoder.Score()});
    } catch (const EStreamError &) {
        throw EStreamError("Word list \"" + listName + "\" is damaged: a word entry is invalid.");
    }
    return words;
}

} // namespace

/// The state of one running rebuild: the old file read through a handle of its own, the new
/// file beside it, and the new index, swapped in only when the new file is complete.
struct TWordList::TRebuild
{
    TRebuild(std::unique_ptr<TWordListReader> oldFile, const std::string &listPath)
        : reader(std::move(oldFile)), temp(listPath), index(reader->Index())
    {
    }

    // Must be declared before index, whose initialiser reads through it.
    std::unique_ptr<TWordListReader> reader;
    TWordListTempFile temp;
    // Starts as a copy of the old index. Until a letter count is processed its table still holds
    // the old file's offsets, which copyLengthBlock relies on.
    TWordListIndex index;
};

bool TWordList::isWritable() const
{
    // A file without write permission is what the read-only attribute was; the permission bits
    // are looked at too, since the access check passes anything for the superuser.
    struct stat info;
    return ::stat(fileName_.c_str(), &info) == 0 && (info.st_mode & 0222) &&
           ::access(fileName_.c_str(), W_OK) == 0;
}

void TWordList::CheckWritable()
{
    if (isWritable())
        return;
    // Without a host to ask, or without its consent, the operation ends as if cancelled.
    if (!host_ || !host_->AllowMakeWritable(fileName_))
        throw EAbort();
    struct stat info;
    // Only the owner's write bit is added: mode 0444 becomes 0644.
    if (::stat(fileName_.c_str(), &info) != 0 ||
        ::chmod(fileName_.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0)
        throw EFileError("Cannot make \"" + fileName_ + "\" writable.");
}

void TWordList::letPendingMessagesRun()
{
    if (progress_)
        progress_->ProcessMessages();
    // Tested after the messages have run, so a cancellation made during them takes effect here.
    if (cancelled_)
        throw EAbort();
}

void TWordList::rebuild(const TProgressSetup &setup, const TGather &gather, bool adjustOnly,
                        const TMergeOptions &options, bool clearCaption)
{
    CheckWritable();
    added_ = removed_ = changed_ = 0;
    cancelled_ = false;
    std::unique_ptr<TWordListProgress> progress =
        progressFactory_ ? progressFactory_(*this, setup) : nullptr;
    progress_ = progress.get();
    // Declared after progress and so destroyed before it: progress_ is cleared on every way out
    // before the display it points to goes away.
    struct EndOfRebuild
    {
        TWordList &list;
        ~EndOfRebuild()
        {
            list.progress_ = nullptr;
            list.cancelled_ = false;
        }
    } endOfRebuild{*this};
    letPendingMessagesRun();

    auto reader = OpenReader();
    if (!reader->Index().Loaded)
        throw EQvError("\"" + fileName_ + "\" is not a word list.");
    TRebuild state(std::move(reader), fileName_);
    // The header is written last, when the index offset is known.
    state.temp.Stream().WriteBytes(std::string(WordListHeaderSize, '\0'));
    for (int letters = 1; letters <= MaxWordLetters; ++letters) {
        if (progress_)
            progress_->ShowLetterCount(letters);
        letPendingMessagesRun();
        TScoredWords add;
        TScoredWords remove;
        gather(letters, add, remove);
        // An unchanged block is copied as bytes, without decoding it.
        if (add.empty() && remove.empty())
            copyLengthBlock(state, letters);
        else
            writeLengthBlock(state, letters, &add, &remove, adjustOnly, options);
    }
    // Must follow the last block: it records the current position as the index offset and then
    // fills in the header.
    state.index.Write(state.temp.Stream());
    {
        // Readers take file and index together under this lock, so none sees one without
        // the other.
        std::lock_guard lock(mutex_);
        // The commit comes first, so if it throws, index_ still describes the old file.
        state.temp.Commit();
        index_ = std::make_shared<const TWordListIndex>(state.index);
    }
    // Done after the lock is released, since Finish may wait for the user to press OK.
    if (progress_) {
        if (clearCaption)
            progress_->ClearCaption();
        progress_->Finish();
    }
}

void TWordList::writeLengthBlock(TRebuild &state, int letters, TScoredWords *add,
                                 TScoredWords *remove, bool adjustOnly,
                                 const TMergeOptions &options)
{
    // From here on, null means nothing to do, and the matching total is not shown.
    if (add && add->empty())
        add = nullptr;
    if (remove && remove->empty())
        remove = nullptr;
    const bool hadWords = state.index.HasLength(letters);
    // There is nothing to remove from, and no table is made for an empty block.
    if (!hadWords && !add)
        return;

    TStream &out = state.temp.Stream();
    TScoredWords working =
        hadWords ? decodeWords(state.reader->ReadLengthBlock(letters), letters, ListName())
                 : TScoredWords();
    const auto existing = static_cast<int>(working.size());
    int removedHere = 0;
    int addedHere = 0;
    // Removals run before additions, so a word in both lists is taken out and put back with its
    // new score. It counts as one removed and one added, not as changed.
    if (remove) {
        MergeSorted(working, false, *remove, adjustOnly, options);
        // Counted by the difference in size, so words that were not in the list add nothing.
        removedHere = existing - static_cast<int>(working.size());
    }
    if (add) {
        const auto before = static_cast<int>(working.size());
        MergeSorted(working, true, *add, adjustOnly, options);
        addedHere = static_cast<int>(working.size()) - before;
    }
    // No words remain, or an adjust-only run found none to adjust. No block is written, and
    // dropping the table marks the letter count as absent.
    if (working.empty() && (adjustOnly || !add)) {
        state.index.RemoveTable(letters);
        removed_ += existing;
        if (progress_)
            progress_->ShowRemoved(removed_);
        state.index.WordCount -= existing;
        return;
    }

    // The encoder needs the block's position in the new file because table entries are file
    // offsets.
    TWordBlockEncoder encoder(letters, static_cast<uint32_t>(out.Position()));
    for (size_t i = 0; i < working.size(); ++i) {
        encoder.Add(working[i].Word, working[i].Score);
        // Bytes are handed over after words 1, 257, 513 and so on; the write after the loop takes
        // the rest. With 600 words that is the last 87.
        if (i % WordsPerStep == 0) {
            letPendingMessagesRun();
            out.WriteBytes(encoder.TakeBytes());
        }
    }
    out.WriteBytes(encoder.TakeBytes());
    state.index.SetTable(letters, encoder.FinishTable());
    state.index.WordCount += static_cast<int>(working.size()) - existing;
    if (add) {
        added_ += addedHere;
        if (progress_)
            progress_->ShowAdded(added_);
    }
    if (remove) {
        removed_ += removedHere;
        if (progress_)
            progress_->ShowRemoved(removed_);
    }
}

void TWordList::copyLengthBlock(TRebuild &state, int letters)
{
    const TFirstCharTable *old = state.index.Table(letters);
    if (!old)
        return;
    TStream &out = state.temp.Stream();
    const std::string block = state.reader->ReadLengthBlock(letters);
    // A copy, since old points into the index that SetTable updates below.
    TFirstCharTable table = *old;
    // Signed, because a block can move towards the start when earlier ones shrink: from 5000 to
    // 4200 the shift is -800, and an entry of 5300 becomes 4500.
    const auto shift = static_cast<int64_t>(out.Position()) - (*old)[0];
    for (auto &entry : table)
        entry = static_cast<uint32_t>(entry + shift);
    out.WriteBytes(block);
    state.index.SetTable(letters, table);
}

void TWordList::UpdateWords(const std::vector<std::string> &add,
                            const std::vector<std::string> &remove,
                            const TWordUpdateOptions &updateOptions)
{
    auto additions = splitScoredWords(add);
    auto removals = splitScoredWords(remove);
    TMergeOptions options;
    options.UseNewScore = true;
    options.EquivalentWords = updateOptions.Equivalent;
    TProgressSetup setup;
    setup.Caption = "Updating list...";
    // The dialog is left out only for a quiet update of a list with fewer than 25000 words.
    setup.HourglassOnly = updateOptions.Quiet && WordCount() < QuietWordLimit;
    setup.CloseQuietly = updateOptions.Quiet;
    rebuild(
        setup,
        [&](int letters, TScoredWords &adding, TScoredWords &removing) {
            // The words can be moved out because rebuild gathers each letter count once.
            adding = std::move(additions[letters]);
            removing = std::move(removals[letters]);
        },
        false, options, true);
}

void TWordList::MergeLists(const std::vector<TWordList *> &lists, const TMergeOptions &options,
                           bool adjustOnly)
{
    TProgressSetup setup;
    setup.Caption =
        lists.size() == 1 ? lists[0]->ListName() : std::to_string(lists.size()) + " Word Lists";
    setup.HideRemoved = true;
    rebuild(
        setup,
        [&](int letters, TScoredWords &adding, TScoredWords &) {
            for (TWordList *list : lists) {
                // Avoids opening a file that has no words of this length.
                if (!list->HasLength(letters))
                    continue;
                const auto reader = list->OpenReader();
                TScoredWords words =
                    decodeWords(reader->ReadLengthBlock(letters), letters, list->ListName());
                adding.insert(adding.end(), std::make_move_iterator(words.begin()),
                              std::make_move_iterator(words.end()));
            }
            // Words arrive in the order of the lists, so the earliest list decides: CAT 30 in the
            // first and CAT 80 in the second come in as CAT 30.
            SortUniqueWords(adding);
        },
        adjustOnly, options, false);
}

void TWordList::SetWordScores(const std::vector<std::string> &words, const TMergeOptions &options,
                              int score, bool adjustOnly, const std::string &caption,
                              bool hideDuplicates, bool showSummary)
{
    const auto scoreByte = static_cast<unsigned char>(std::clamp(score, 0, 100));
    TProgressSetup setup;
    setup.Caption = caption;
    setup.HideRemoved = true;
    setup.HideAdded = adjustOnly;
    setup.HideDuplicates = hideDuplicates;
    setup.ShowSummary = showSummary;
    rebuild(
        setup,
        [&](int letters, TScoredWords &adding, TScoredWords &) {
            // Words that cannot be stored match no letter count or fail the other tests, and are
            // skipped without an error, unlike in UpdateWords.
            for (const auto &word : words)
                if (CountLetters(word) == letters && word.size() <= MaxWordChars &&
                    static_cast<unsigned char>(word[0]) >= FirstTableChar)
                    adding.push_back({word, scoreByte});
            SortUniqueWords(adding);
        },
        adjustOnly, options, false);
}

void TWordList::ApplySpellingVariant(int variety)
{
    // Here a read-only file is an error; the host is not asked to make it writable.
    if (!isWritable())
        throw EFileError("Cannot write word list \"" + fileName_ + "\".");
    TProgressSetup setup;
    setup.HourglassOnly = true;
    setup.CloseQuietly = true;
    const auto progress = progressFactory_ ? progressFactory_(*this, setup) : nullptr;
    const auto reader = OpenReader();
    if (!reader->Index().Loaded)
        throw EQvError("\"" + fileName_ + "\" is not a word list.");
    // A copy, because the reader's index is shared read-only and Write sets IndexOffset.
    auto index = std::make_shared<TWordListIndex>(reader->Index());
    TWordListTempFile temp(fileName_);
    TStream &out = temp.Stream();
    out.WriteBytes(std::string(WordListHeaderSize, '\0'));
    // The scores change in place, so every block keeps its offsets and its table.
    bool changed = false;
    for (int letters = 1; letters <= MaxWordLetters; ++letters) {
        const TFirstCharTable *table = index->Table(letters);
        if (!table)
            continue;
        std::string block = reader->ReadLengthBlock(letters);
        TWordBlockDecoder decoder(block, letters);
        while (decoder.Next()) {
            const unsigned char score = VarietyScores::RescoreForVariety(decoder.Score(), variety);
            changed = changed || score != decoder.Score();
            // The score is the second byte of an entry; overwriting it leaves the block's length
            // unchanged.
            block[decoder.EntryOffset() + 1] = static_cast<char>(score);
        }
        // Each block goes to its old offset, since the tables are kept as they are.
        out.Seek((*table)[0]);
        out.WriteBytes(block);
    }
    // A list already scored for the variety stays as it is, so it still matches what was
    // installed.
    if (!changed) {
        // Returns without a commit, so the new file never replaces the old one.
        if (progress)
            progress->Finish();
        return;
    }
    // The last block written need not end where the index area begins, so its old position is
    // sought.
    out.Seek(index->IndexOffset);
    index->Write(out);
    // As in rebuild, file and index change under one lock.
    std::lock_guard lock(mutex_);
    temp.Commit();
    index_ = std::move(index);
    if (progress)
        progress->Finish();
}
