/*
 * Reads words from a list file through its index, turns them into the forms callers ask for, and
 * stores changes to the index. Each read goes through the calling thread's open reader or a
 * temporary one, and a decoder then splits the block into words and scores. The mutex guards the
 * current index and the table of readers, and replaceIndex also holds it while the new file takes
 * the old one's place. The letter map in the index drives normalising and the search for
 * equivalent characters, and the functions at the end convert that map to and from text.
 */
#include "words/WordList.h"

#include "common/Exceptions.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"
#include "common/TextUtils.h"
#include "common/TwoWordStringList.h"
#include "common/WordStringList.h"
#include "words/SList.h"
#include "words/WordListBlock.h"
#include "words/WordListLetters.h"
#include "words/WordListReader.h"
#include "words/WordListTempFile.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace {

/// Words are copied between files in pieces of this size, so no file is held whole.
constexpr uint32_t CopyChunkSize = 1 << 20;

// A word "cat" with score 45 becomes "cat;45" in the semicolon form. The Scored form is the one
// that can alter a score, giving 0 as 1.
std::string formatWord(std::string_view word, unsigned char score, TWordForm form)
{
    std::string out(word);
    switch (form) {
    case TWordForm::Plain:
        break;
    case TWordForm::Scored:
        out += static_cast<char>(score == 0 ? 1 : score);
        break;
    case TWordForm::TabScore:
        out += '\t' + std::to_string(score);
        break;
    case TWordForm::SemicolonScore:
        out += ';' + std::to_string(score);
        break;
    }
    return out;
}

// Copies the bytes between the header and the index. The target must already stand where the words
// are to begin.
void copyWords(TWordListReader &reader, TStream &target)
{
    const uint32_t end = reader.Index().IndexOffset;
    for (uint32_t start = WordListHeaderSize; start < end;) {
        // Comparing the remaining size avoids adding the chunk size to an offset near the 32-bit
        // limit, where the sum would wrap.
        const uint32_t stop = end - start > CopyChunkSize ? start + CopyChunkSize : end;
        target.WriteBytes(reader.ReadBytes(start, stop));
        start = stop;
    }
}

[[noreturn]] void RefuseLetterMap()
{
    throw ECaptionedError("Letter map is invalid. Each line must be of the form ABC = D.",
                          "Equivalence");
}

} // namespace

TWordList::TWordList(const std::string &fileName, TProgressFactory progress)
    : fileName_(fileName), progressFactory_(std::move(progress))
{
    ReadIndex();
}

// Defined here because the header only declares TWordListReader, and destroying the readers needs
// the complete type.
TWordList::~TWordList() = default;

// The file is read before the lock is taken, so other threads wait only for the pointer swap. If
// reading throws, the old index stays. Readers already open keep the index they started with.
void TWordList::ReadIndex()
{
    TFileStream file(fileName_, TFileStream::Mode::Read);
    auto index = std::make_shared<const TWordListIndex>(TWordListIndex::Read(file, ListName()));
    std::lock_guard lock(mutex_);
    index_ = std::move(index);
    cancelled_ = false;
}

// This getter and those after it each ask for the index anew. Without an open handle, two calls
// may describe different files if a rewrite falls between them, so code that needs matching values
// should hold one Index() result.
bool TWordList::Loaded() const
{
    return Index()->Loaded;
}
uint32_t TWordList::Signature() const
{
    return Index()->Signature;
}
uint32_t TWordList::CharSet() const
{
    return Index()->CharSet;
}
int32_t TWordList::WordCount() const
{
    return Index()->WordCount;
}
std::string TWordList::Info() const
{
    return Index()->Info;
}
TLetterMap TWordList::LetterMap() const
{
    return Index()->LetterMap;
}

// For "lists/English.lst" this gives "English".
std::string TWordList::ListName() const
{
    return std::filesystem::path(fileName_).stem().string();
}

// A thread with an open handle gets that handle's index, so the offsets fit the file it is reading
// even after another thread has installed a newer one. The shared pointer keeps the index alive
// for the caller.
std::shared_ptr<const TWordListIndex> TWordList::Index() const
{
    std::lock_guard lock(mutex_);
    const auto found = readers_.find(std::this_thread::get_id());
    return found != readers_.end() ? found->second->SharedIndex() : index_;
}

std::unique_ptr<TWordListReader> TWordList::OpenReader() const
{
    // Handle and index are taken together, so they always belong to the same file.
    std::lock_guard lock(mutex_);
    auto file = std::make_unique<TFileStream>(fileName_, TFileStream::Mode::Read);
    return std::make_unique<TWordListReader>(index_, std::move(file));
}

void TWordList::OpenForRead()
{
    // An existing handle is only rewound and keeps its old file and index. To see a rewritten
    // list, the thread must call CloseFile first.
    if (TWordListReader *reader = threadReader()) {
        reader->File().Seek(0);
        return;
    }
    // OpenReader locks the same mutex, which a thread cannot lock twice, so it must run before the
    // lock below.
    auto reader = OpenReader();
    std::lock_guard lock(mutex_);
    readers_[std::this_thread::get_id()] = std::move(reader);
}

void TWordList::CloseFile()
{
    // Declared before the lock so that it is destroyed after it: the file is closed once the mutex
    // is free.
    std::unique_ptr<TWordListReader> closing;
    std::lock_guard lock(mutex_);
    const auto found = readers_.find(std::this_thread::get_id());
    if (found != readers_.end()) {
        closing = std::move(found->second);
        readers_.erase(found);
    }
}

// The pointer is used after the lock is released. That works because CloseFile removes only the
// calling thread's own entry, and changes to other entries do not move this reader.
TWordListReader *TWordList::threadReader() const
{
    std::lock_guard lock(mutex_);
    const auto found = readers_.find(std::this_thread::get_id());
    return found != readers_.end() ? found->second.get() : nullptr;
}

// Without an open handle, the file is opened and closed for this one call, so a thread making many
// reads should call OpenForRead first. The result must not refer to the reader, which may be gone
// on return.
template <typename Read> auto TWordList::withReader(Read read)
{
    if (TWordListReader *reader = threadReader())
        return read(*reader);
    const auto reader = OpenReader();
    return read(*reader);
}

bool TWordList::HasLength(int letters) const
{
    return Index()->HasLength(letters);
}

uint32_t TWordList::RunStart(int letters, int c) const
{
    return Index()->RunStart(letters, c);
}

uint32_t TWordList::RunEnd(int letters, int c) const
{
    return Index()->RunEnd(letters, c);
}

uint32_t TWordList::LetterRunSize(int letters, int c) const
{
    // Both ends come from one index, since two separate lookups could mix the offsets of an old
    // and a new file.
    const auto index = Index();
    return index->RunEnd(letters, c) - index->RunStart(letters, c);
}

// Answers from the index alone, without reading words: a run exists where its end lies past its
// start.
bool TWordList::HasWordsStartingWith(int c) const
{
    const auto index = Index();
    for (int letters = 1; letters <= MaxWordLetters; ++letters)
        if (index->RunEnd(letters, c) > index->RunStart(letters, c))
            return true;
    return false;
}

std::string TWordList::ReadBytes(uint32_t start, uint32_t end)
{
    return withReader([&](TWordListReader &reader) { return reader.ReadBytes(start, end); });
}

std::string TWordList::ReadLengthBlock(int letters)
{
    return withReader([&](TWordListReader &reader) { return reader.ReadLengthBlock(letters); });
}

std::string TWordList::ReadLetterRun(int letters, int c)
{
    return withReader([&](TWordListReader &reader) { return reader.ReadLetterRun(letters, c); });
}

void TWordList::EnumWords(int letters, int firstChar, const TWordCallback &callback, TWordForm form,
                          int minScore)
{
    withReader([&](TWordListReader &reader) {
        enumWords(reader, letters, firstChar, callback, form, minScore);
        return 0;
    });
}

// Reads the whole block or run into memory before the first callback. The view given to the
// callback refers to a temporary string, so a callback that keeps the word must copy it.
void TWordList::enumWords(TWordListReader &reader, int letters, int firstChar,
                          const TWordCallback &callback, TWordForm form, int minScore)
{
    const std::string entries =
        firstChar == 0 ? reader.ReadLengthBlock(letters) : reader.ReadLetterRun(letters, firstChar);
    if (entries.empty())
        return;
    TWordBlockDecoder decoder(entries, letters);
    // Only EStopAdding is swallowed; other exceptions reach the caller. It ends this one letter
    // count, so a caller looping over several would go on to the next.
    try {
        while (decoder.Next())
            if (decoder.Score() >= minScore)
                callback(formatWord(decoder.Word(), decoder.Score(), form));
    } catch (const EStopAdding &) {
    }
}

std::unique_ptr<TWordStringList> TWordList::CollectWords(TWordForm form, int minScore,
                                                         int firstLetters, int lastLetters)
{
    // One reader serves all the letter counts, so the result comes from a single version of the
    // file even if the list is rewritten meanwhile.
    const auto reader = OpenReader();
    auto words = std::make_unique<TWordStringList>();
    words->SetCapacity(reader->Index().WordCount);
    // The range is clamped, so a request for 0 to 99 reads 1 to MaxWordLetters.
    for (int letters = std::max(firstLetters, 1); letters <= std::min(lastLetters, MaxWordLetters);
         ++letters)
        enumWords(
            *reader, letters, 0, [&](std::string_view word) { words->Add(std::string(word)); },
            form, minScore);
    return words;
}

// A minimum score of 0 lets every word through. Sorting works on the finished lines, so with
// scores the ";45" part takes part in the comparison.
std::string TWordList::ExportWordsText(const std::string &fileName, bool withScores)
{
    const auto collected = CollectWords(withScores ? TWordForm::SemicolonScore : TWordForm::Plain,
                                        0, 1, MaxWordLetters);
    TSortWordStringList words;
    words.AddStrings(*collected);
    words.Sort();
    std::string text;
    for (int i = 0; i < words.Count(); ++i)
        text += words.Get(i) + "\n";
    if (!fileName.empty())
        WriteStringToFile(fileName, text);
    return text;
}

void TWordList::AddWordsStartingWith(TWordStringList &target, unsigned char c)
{
    const auto reader = OpenReader();
    // Collects one letter count into a list of its own, in sorted mode, because MergeSorted works
    // on ordered lists. A c of 0 would take in the words of every first character, as enumWords
    // reads 0 as no restriction.
    const auto addLength = [&](int letters) {
        TSortWordStringList run;
        run.Sorted = true;
        enumWords(
            *reader, letters, c, [&](std::string_view word) { run.Add(std::string(word)); },
            TWordForm::Scored, 0);
        target.MergeSorted(run);
    };
    for (int letters = 1; letters <= 5; ++letters)
        addLength(letters);
    for (int letters = MaxWordLetters; letters >= 6; --letters)
        addLength(letters);
}

// If the map sends both "e" and "é" to "e", asking for either collects the words of both.
void TWordList::CollectWordsStartingWith(TWordStringList &target, unsigned char c)
{
    for (const char equivalent : EquivalentChars(c))
        AddWordsStartingWith(target, static_cast<unsigned char>(equivalent));
}

int TWordList::LoadLengthList(int letters, int minScore, std::unique_ptr<TStrListLen> &list)
{
    const std::string entries = ReadLengthBlock(letters);
    if (entries.empty()) {
        list = std::make_unique<TStrListLen>(0, letters, 500);
        return 0;
    }
    // A third of the block's bytes is only the starting room; the list grows by 500 words when it
    // is full. The caller's list is replaced before decoding, so after an exception it holds an
    // unsorted part of the words.
    list = std::make_unique<TStrListLen>(static_cast<int>(entries.size() / 3), letters, 500);
    const TLetterMap &map = Index()->LetterMap;
    TWordBlockDecoder decoder(entries, letters);
    std::string normal;
    std::string display;
    while (decoder.Next()) {
        const int score = decoder.Score();
        // A minScore of 30 keeps scores of 30 and more, -30 keeps scores up to 30, and 0 keeps
        // them all.
        if (minScore >= 0 ? score < minScore : score > -minScore)
            continue;
        normal.clear();
        for (const char c : decoder.Word())
            if (!IsIgnoredChar(static_cast<unsigned char>(c)))
                normal += static_cast<char>(map[static_cast<unsigned char>(c)]);
        // The candidate records have room for exactly this many letters.
        if (static_cast<int>(normal.size()) != letters)
            throw EStreamError("Word list \"" + ListName() + "\" is damaged: a word is stored " +
                               "under the wrong letter count.");
        display.assign(decoder.Word());
        // Add takes the score from the last byte of the display form, so it must be appended
        // before the call.
        display += static_cast<char>(score);
        list->Add(normal, display);
    }
    // File order need not be the order of the normalised forms, since mapping "é" to "e" can move
    // a word. Words that normalise alike are all kept and counted; RemoveDuplicates is a separate
    // step.
    list->Sort();
    return list->Count();
}

std::string TWordList::MapLetters(std::string_view text, bool keepEscaped) const
{
    const TLetterMap &map = Index()->LetterMap;
    std::string mapped(text);
    for (size_t i = 0; i < mapped.size(); ++i) {
        const auto c = static_cast<unsigned char>(mapped[i]);
        mapped[i] = static_cast<char>(map[c]);
        // The test looks at the original character, not the mapped one. In "a\bc" the a, the
        // backslash and the c are mapped and the b is skipped; of two backslashes in a row, the
        // second is the escaped one.
        if (keepEscaped && c == '\\' && i + 1 < mapped.size())
            ++i;
    }
    return mapped;
}

void TWordList::MapLettersInPlace(std::string &text) const
{
    const TLetterMap &map = Index()->LetterMap;
    for (char &c : text)
        c = static_cast<char>(map[static_cast<unsigned char>(c)]);
}

// The result can be shorter than the word, so positions in the two need not match. LoadLengthList
// builds its records by the same steps, so a change here must be made there too, or the forms stop
// matching.
std::string TWordList::NormalizeWord(std::string_view word) const
{
    const TLetterMap &map = Index()->LetterMap;
    std::string normal;
    normal.reserve(word.size());
    for (const char c : word)
        if (!IsIgnoredChar(static_cast<unsigned char>(c)))
            normal += static_cast<char>(map[static_cast<unsigned char>(c)]);
    return normal;
}

// The score has to go before normalising because its byte can look like a letter: a score of 65 is
// the byte of "A".
std::string TWordList::NormalizeScoredWord(std::string_view scoredWord) const
{
    return NormalizeWord(scoredWord.substr(0, scoredWord.empty() ? 0 : scoredWord.size() - 1));
}

std::string TWordList::EquivalentChars(unsigned char c) const
{
    const TLetterMap &map = Index()->LetterMap;
    std::string chars;
    // The counter is an int because an unsigned char could not pass 255 and the loop would not
    // end.
    for (int other = FirstTableChar; other <= 255; ++other)
        if (map[other] == map[c])
            chars += static_cast<char>(other);
    return chars;
}

TTwoWordStringList TWordList::MakeNormalizedPairs(const std::vector<std::string> &scoredWords) const
{
    TTwoWordStringList pairs;
    // Different words can share a normalised form, and each needs its own pair, so duplicates must
    // be accepted before the list is sorted.
    pairs.Duplicates = dupAccept;
    for (const auto &scored : scoredWords)
        pairs.AddPair(NormalizeScoredWord(scored), scored);
    pairs.SetSorted(true);
    return pairs;
}

void TWordList::WriteInfo(const std::string &info)
{
    CheckWritable();
    replaceIndex([&](TWordListIndex &index) { index.Info = info.substr(0, MaxWordChars); });
}

void TWordList::RewriteIndex(const TLetterMap &letterMap)
{
    CheckWritable();
    replaceIndex([&](TWordListIndex &index) { index.LetterMap = letterMap; });
}

void TWordList::RewriteCharSet(uint32_t charSet)
{
    CheckWritable();
    replaceIndex([&](TWordListIndex &index) { index.CharSet = charSet; });
}

// Copies the reader's index, applies the change and writes words and index to a temporary file. An
// exception before the commit leaves the list's file and its index in memory as they were.
void TWordList::replaceIndex(const std::function<void(TWordListIndex &)> &change)
{
    const auto reader = OpenReader();
    // Without a loaded index, there is no valid end of the words to copy up to.
    if (!reader->Index().Loaded)
        throw EQvError("\"" + fileName_ + "\" is not a word list.");
    auto index = std::make_shared<TWordListIndex>(reader->Index());
    change(*index);
    TWordListTempFile temp(fileName_);
    // Leaves room for the header, so the words land at their old offsets and the copied index
    // still points to them.
    temp.Stream().Seek(WordListHeaderSize);
    copyWords(*reader, temp.Stream());
    index->Write(temp.Stream());
    // Commit and index swap share one lock; otherwise OpenReader could pair the new file with the
    // old index.
    std::lock_guard lock(mutex_);
    temp.Commit();
    index_ = std::move(index);
}

void CreateEmptyWordList(const std::string &fileName, uint32_t charSet, const TLetterMap &letterMap,
                         const std::string &info)
{
    TWordListIndex index;
    index.CharSet = charSet;
    index.LetterMap = letterMap;
    index.Info = info.substr(0, MaxWordChars);
    TWordListTempFile temp(fileName);
    // With no words to store, the index follows directly after the room for the header.
    temp.Stream().Seek(WordListHeaderSize);
    index.Write(temp.Stream());
    temp.Commit();
}

// If A and B map to C, the line is "AB=C". Characters that map to themselves are not written,
// since LetterMapFromLines starts from the identity.
std::string LetterMapToLines(const TLetterMap &letterMap)
{
    std::string lines;
    for (int target = 33; target <= 255; ++target) {
        std::string sources;
        for (int c = 33; c <= 255; ++c)
            if (c != target && letterMap[c] == target)
                sources += static_cast<char>(c);
        if (!sources.empty())
            lines += sources + "=" + static_cast<char>(target) + "\r\n";
    }
    return lines;
}

TLetterMap LetterMapFromLines(const std::string &lines)
{
    TLetterMap map;
    for (int c = 0; c < 256; ++c)
        map[c] = static_cast<unsigned char>(c);
    size_t start = 0;
    // The line break "\r\n" counts as two ends, and the empty line between them is skipped. At the
    // end of the text, start becomes size + 1 and ends the loop.
    while (start <= lines.size()) {
        size_t end = lines.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = lines.size();
        const std::string line = lines.substr(start, end - start);
        start = end + 1;
        // Must come before the check of the right side, which would refuse a blank line.
        if (TrimBlanksAndTabs(line).empty())
            continue;
        const size_t equals = line.find('=');
        const std::string target =
            equals == std::string::npos
                ? std::string()
                : std::string(TrimBlanksAndTabs(std::string_view(line).substr(equals + 1)));
        // A line without "=" has an empty target and is refused here too, so equals is a real
        // position below.
        if (target.size() != 1)
            RefuseLetterMap();
        // Blanks between the characters only space them out; they are not letters to map.
        for (const char c : TrimBlanksAndTabs(std::string_view(line).substr(0, equals)))
            if (c != ' ' && c != '\t')
                map[static_cast<unsigned char>(c)] = static_cast<unsigned char>(target[0]);
    }
    return map;
}
