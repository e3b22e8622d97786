// The word-list searches as a command-line program, so that the benchmark times them as whole
// processes, exactly as it times the outside tools.
//
//   wordsearch count <list.lst> <pattern>         the number of words the pattern finds
//   wordsearch sorted <list.lst> <pattern>        the words found, in the Find Word dialog's order
//   wordsearch anagrams <list.lst> <letters> <n>  the anagram lines of at most n words
//   wordsearch partial <list.lst> <letters>       the partial-word lines
//
// Patterns are read as the dialogs read them, prefixes included; the vowels are A E I O U.

#include "words/Anagram.h"
#include "words/Finder.h"
#include "words/FinderWordSource.h"
#include "words/WordList.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string Vowels = "[AEIOU]";

/// Writes lines to the standard output through one small buffer.
class TLineWriter
{
public:
    ~TLineWriter() { Flush(); }

    void Write(std::string_view line)
    {
        if (buffer_.size() + line.size() + 1 > BufferBytes)
            Flush();
        buffer_.append(line);
        buffer_ += '\n';
    }

private:
    static constexpr size_t BufferBytes = 64 * 1024;

    void Flush()
    {
        std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
        buffer_.clear();
    }

    std::string buffer_;
};

int Count(const TWordList &list, const std::string &pattern)
{
    TWordFinder finder;
    finder.SetPattern(list, pattern, Vowels);
    // The search itself, without the sort for display: grep -c does not sort either, nor keep
    // the lines it counts.
    TWordListSource source(list);
    return finder.Finder().Count(source, 1, MaxWordLetters);
}

void Sorted(const TWordList &list, const std::string &pattern)
{
    TWordFinder finder;
    finder.SetPattern(list, pattern, Vowels);
    TFoundWords found;
    finder.FindWords(list, found, false, 0, 1, MaxWordLetters);
    TLineWriter out;
    for (const TFoundWord word : found)
        out.Write(word.Word);
}

void Anagrams(const TWordList &list, const std::string &letters, int maxWords, bool partial)
{
    TAnagFinder finder(list, 0, maxWords);
    std::vector<std::string> found;
    finder.Output = partial ? nullptr : &found;
    finder.FindAnagrams(letters);
    if (partial)
        finder.FindPartialWords(found);
    TLineWriter out;
    for (const std::string &line : found)
        out.Write(line);
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "count") {
            std::printf("%d\n", Count(TWordList(args[1]), args[2]));
        } else if (args.size() == 3 && args[0] == "sorted") {
            Sorted(TWordList(args[1]), args[2]);
        } else if (args.size() == 4 && args[0] == "anagrams") {
            Anagrams(TWordList(args[1]), args[2], std::stoi(args[3]), false);
        } else if (args.size() == 3 && args[0] == "partial") {
            Anagrams(TWordList(args[1]), args[2], 1, true);
        } else {
            std::fprintf(stderr, "usage: wordsearch count|sorted <list.lst> <pattern>\n"
                                 "       wordsearch anagrams <list.lst> <letters> <words>\n"
                                 "       wordsearch partial <list.lst> <letters>\n");
            return 2;
        }
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "wordsearch: %s\n", error.what());
        return 1;
    }
}
