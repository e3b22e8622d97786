// Times the word-list searches against the outside tools that do the same job, in one run on
// the same words: grep -ciE for wildcard patterns and regular expressions, grep | sort -f for
// whole-list searches in the dialogs' order, an for anagrams.
//
// Both sides are timed the same way: as whole processes, started with an argument vector and
// waited for. Ours is the wordsearch program beside this one, reading the list file (and the
// decoded copy of it that searches keep in the cache folder); theirs read a plain-text file of
// the list's own words, one a line, decoded from that list file, so both sides see exactly the
// same words. The runs alternate, so that both meet the same load on a busy
// machine, and the medians are printed. Before a ratio is printed both sides must have counted
// the same matches in every run (and, where both print words, the same words); a row where they
// differ is an error.

#include "common/Stream.h"
#include "words/WordList.h"
#include "words/WordListBlock.h"
#include "words/WordListIndex.h"
#include "words/WordListLetters.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string AnProgram = "/usr/games/an";
constexpr int Runs = 21;

using Clock = std::chrono::steady_clock;
using TCommand = std::vector<std::string>;
/// Commands joined by pipes, the first reading nothing, the last writing what is compared.
using TPipeline = std::vector<TCommand>;

/// A word source: a name and the files whose lines are its words (UTF-8 or ASCII).
struct TSource
{
    std::string name;
    std::vector<std::string> files;
};

std::vector<TSource> Sources()
{
    std::vector<std::string> scowl;
    for (const auto &entry : std::filesystem::directory_iterator("/usr/share/dict/scowl"))
        if (entry.is_regular_file())
            scowl.push_back(entry.path().string());
    std::sort(scowl.begin(), scowl.end());
    return {{"british-english-huge", {"/usr/share/dict/british-english-huge"}},
            {"scowl (every list)", scowl}};
}

/// UTF-8 text as Latin-1; false when it holds a character beyond Latin-1.
bool ToLatin1(const std::string &utf8, std::string &latin1)
{
    latin1.clear();
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            latin1 += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
            latin1 += static_cast<char>(((c & 0x1F) << 6) | (utf8[++i] & 0x3F));
        } else {
            return false;
        }
    }
    return true;
}

/// The distinct words of the files that a list can store, grouped by letter count, each group in
/// the byte order of a list block.
std::map<int, std::vector<std::string>> ReadWords(const TSource &source)
{
    std::map<int, std::vector<std::string>> byLetters;
    for (const std::string &file : source.files) {
        std::ifstream in(file);
        if (!in)
            throw std::runtime_error("cannot read " + file);
        std::string latin1;
        for (std::string line; std::getline(in, line);) {
            if (!ToLatin1(line, latin1))
                continue;
            const int letters = CountLetters(latin1);
            if (letters >= 1 && letters <= MaxWordLetters && latin1.size() <= MaxWordChars &&
                static_cast<uint8_t>(latin1[0]) >= ' ')
                byLetters[letters].push_back(latin1);
        }
    }
    const auto byteLess = [](const std::string &a, const std::string &b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); });
    };
    for (auto &[letters, group] : byLetters) {
        std::sort(group.begin(), group.end(), byteLess);
        group.erase(std::unique(group.begin(), group.end()), group.end());
    }
    return byLetters;
}

/// Writes the words as a list file, every word scored 50, in the Latin-1 character set.
void WriteList(const std::map<int, std::vector<std::string>> &byLetters, const std::string &path)
{
    TFileStream file(path, TFileStream::Mode::Create);
    file.Seek(WordListHeaderSize);
    TWordListIndex index;
    index.LetterMap = DefaultLetterMap(0);
    for (const auto &[letters, group] : byLetters) {
        TWordBlockEncoder encoder(letters, static_cast<uint32_t>(file.Position()));
        for (const std::string &word : group)
            encoder.Add(word, 50);
        file.WriteBytes(encoder.TakeBytes());
        index.SetTable(letters, encoder.FinishTable());
        index.WordCount += encoder.Count();
    }
    index.Write(file);
}

/// The list's own words, decoded from the list file, one a line: the outside tools' input, in
/// Latin-1 as stored and in UTF-8. Returns the number of words.
size_t WritePlainText(const std::string &listPath, const std::string &plainPath,
                      const std::string &utf8Path)
{
    TWordList list(listPath);
    std::string text;
    size_t count = 0;
    list.OpenForRead();
    for (int letters = 1; letters <= MaxWordLetters; ++letters)
        list.EnumWords(
            letters, 0,
            [&](std::string_view word) {
                text.append(word);
                text += '\n';
                ++count;
            },
            TWordForm::Plain, 0);
    list.CloseFile();
    std::ofstream(plainPath, std::ios::binary) << text;
    std::string utf8;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    std::ofstream(utf8Path, std::ios::binary) << utf8;
    return count;
}

/// What one run of a pipeline gave.
struct TRun
{
    double ms = 0;
    double cpuMs = 0;
    std::string output;
};

/// Runs the commands joined by pipes, each with an argument vector, in the C locale and with
/// the given cache folder, and waits for all of them. The processor time is that of all of them
/// together.
TRun RunPipeline(const TPipeline &pipeline, const std::string &cacheFolder)
{
    std::string locale = "LC_ALL=C", path = "PATH=/usr/bin:/bin";
    std::string cache = "XDG_CACHE_HOME=" + cacheFolder;
    char *envp[] = {locale.data(), path.data(), cache.data(), nullptr};
    const Clock::time_point start = Clock::now();
    std::vector<pid_t> pids;
    int input = -1;
    int output[2] = {-1, -1};
    for (const TCommand &command : pipeline) {
        if (pipe(output) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (input >= 0)
            posix_spawn_file_actions_adddup2(&actions, input, 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        std::vector<char *> argv;
        for (const std::string &argument : command)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            throw std::runtime_error("cannot start " + command[0]);
        pids.push_back(pid);
        if (input >= 0)
            close(input);
        close(output[1]);
        input = output[0];
    }
    TRun run;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = read(input, buffer, sizeof buffer)) > 0)
        run.output.append(buffer, static_cast<size_t>(got));
    close(input);
    for (const pid_t pid : pids) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
            throw std::runtime_error("a command of the pipeline failed");
        run.cpuMs += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    }
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return run;
}

/// How a side's output is read: a count printed by the program, or lines to be compared.
enum class TOutput
{
    Count,
    Lines,
    Anagrams,
    PartialWords,
};

/// One search: ours and the outside tools' pipeline for the same job.
struct TSearch
{
    std::string kind;
    std::string name;
    TPipeline ours;
    TPipeline theirs;
    TOutput output;
    /// The letters of an anagram search.
    std::string phrase = {};
};

/// An expression over the stored words that finds what a search over their letters finds:
/// "~" stands for any run of separators and "_" for one character that is not a separator. A
/// search that ignores separators needs this wherever a plain expression would count an
/// apostrophe as a letter (the lists hold many possessives).
std::string WithSeparators(const std::string &expression)
{
    std::string out;
    for (const char c : expression)
        out += c == '~' ? "[' -]*" : c == '_' ? "[^' -]" : std::string(1, c);
    return out;
}

std::vector<TSearch> Searches(const std::string &ourProgram, const std::string &list,
                              const std::string &plain, const std::string &plainUtf8)
{
    std::vector<TSearch> searches;
    const auto count = [&](const std::string &kind, const std::string &pattern,
                           const std::string &expression) {
        searches.push_back({kind,
                            pattern,
                            {{ourProgram, "count", list, pattern}},
                            {{"/usr/bin/grep", "-ciE", expression, plain}},
                            TOutput::Count});
    };
    const auto sorted = [&](const std::string &pattern, const std::string &expression) {
        searches.push_back({"sorted",
                            pattern,
                            {{ourProgram, "sorted", list, pattern}},
                            {{"/usr/bin/grep", "-iE", expression, plain}, {"/usr/bin/sort", "-f"}},
                            TOutput::Lines});
    };
    // an reads UTF-8: its copy of the words is the same text in that encoding.
    const auto anagram = [&](const std::string &target, int maxWords) {
        searches.push_back({"anagram",
                            target + " (" + std::to_string(maxWords) + " words)",
                            {{ourProgram, "anagrams", list, target, std::to_string(maxWords)}},
                            {{AnProgram, "-d", plainUtf8, "-l", std::to_string(maxWords), target}},
                            TOutput::Anagrams,
                            target});
    };
    count("wildcard", "C?T", "^c.t$");
    count("wildcard", "?A??E??", WithSeparators("^~_~a~_~_~e~_~_~$"));
    count("wildcard", "A?C*E", "^a.c.*e$");
    count("wildcard", "S*[AE]T*", "^s.*[ae]t");
    count("wildcard", "*ING", "ing$");
    count("wildcard", "*Q^U*", "q[^u]");
    count("wildcard", "@#@#@#",
          WithSeparators("^~[aeiou]~[^aeiou' -]~[aeiou]~[^aeiou' -]~[aeiou]~[^aeiou' -]~$"));
    count("wildcard", "*", "");
    count("regex", "^(UN|RE).*ABLE$", "^(UN|RE).*ABLE$");
    count("regex", "Q([^U]|$)", "Q([^U]|$)");
    count("regex", "^[^AEIOU]{6,}$", WithSeparators("^~([^AEIOU' -]~){6,}$"));
    count("regex", "(.)\\1\\1", WithSeparators("(_)~\\1~\\1"));
    count("regex", "ING$", "ING$");
    count("regex", "^X.*Z$", "^X.*Z$");
    sorted("?*", "^.+$");
    sorted("**", "");
    anagram("listen", 1);
    anagram("crosswords", 1);
    anagram("crosswords", 2);
    anagram("painter", 3);
    searches.push_back({"partial",
                        "listen",
                        {{ourProgram, "partial", list, "listen"}},
                        {{AnProgram, "-d", plainUtf8, "-w", "listen"}},
                        TOutput::PartialWords,
                        "listen"});
    return searches;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::string UpperAscii(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return text;
}

/// An anagram line in a form both tools agree on, or nothing for a line only one of them
/// writes. The form: the words in capitals, in alphabetical order, without our partial-word
/// remainder ("  (letters)"). Left out: lines with accented letters (an folds accents onto their
/// base letters, our finder keeps them apart), the phrase itself (an lists it, ours does not),
/// and for partial words the full anagrams (an lists them, ours lists only words that leave
/// letters over).
std::optional<std::string> AnagramKey(const std::string &line, const std::string &phrase,
                                      bool partial)
{
    const std::string text = line.substr(0, line.find("  ("));
    if (std::any_of(text.begin(), text.end(), [](char c) { return c & 0x80; }))
        return std::nullopt;
    std::vector<std::string> words;
    std::istringstream in(UpperAscii(text));
    for (std::string word; in >> word;)
        words.push_back(word);
    std::sort(words.begin(), words.end());
    std::string key, letters;
    for (const std::string &word : words) {
        key += (key.empty() ? "" : " ") + word;
        for (const char c : word)
            if (!IsIgnoredChar(static_cast<unsigned char>(c)))
                letters += c;
    }
    std::string sortedLetters = letters, sortedPhrase = UpperAscii(phrase);
    std::sort(sortedLetters.begin(), sortedLetters.end());
    std::sort(sortedPhrase.begin(), sortedPhrase.end());
    if (letters == UpperAscii(phrase) ||
        (partial && words.size() == 1 && sortedLetters == sortedPhrase))
        return std::nullopt;
    return key;
}

/// What a side found: the count it printed, or its lines (as anagram keys for anagram searches).
struct TResult
{
    long count = 0;
    std::vector<std::string> lines;
};

TResult ResultOf(const std::string &output, const TSearch &search)
{
    TResult result;
    if (search.output == TOutput::Count) {
        result.count = std::strtol(output.c_str(), nullptr, 10);
        return result;
    }
    result.lines = Lines(output);
    if (search.output != TOutput::Lines) {
        std::set<std::string> keys;
        for (const std::string &line : result.lines) {
            std::string latin1;
            if (!ToLatin1(line, latin1))
                latin1 = line;
            if (const auto key =
                    AnagramKey(latin1, search.phrase, search.output == TOutput::PartialWords))
                keys.insert(*key);
        }
        result.lines.assign(keys.begin(), keys.end());
    }
    result.count = static_cast<long>(result.lines.size());
    return result;
}

/// Whether both sides found the same: the same count, and where both print words, the same
/// words in whatever order (each orders them its own way).
bool SameResult(TResult ours, TResult theirs)
{
    std::sort(ours.lines.begin(), ours.lines.end());
    std::sort(theirs.lines.begin(), theirs.lines.end());
    return ours.count == theirs.count && ours.lines == theirs.lines;
}

struct TRow
{
    double ms[2] = {0, 0};
    double cpuMs[2] = {0, 0};
    long count[2] = {0, 0};
    bool agree = true;
};

TRow TimeSearch(const TSearch &search, const std::string &cacheFolder)
{
    std::vector<double> ms[2], cpuMs[2];
    TRow row;
    // One untimed run of each side first: ours makes the list's decoded copy in the cache on
    // its first wide search, as the program does once after each change of a list, and both
    // sides then find their files in memory.
    for (int side = 0; side < 2; ++side)
        RunPipeline(side == 0 ? search.ours : search.theirs, cacheFolder);
    for (int i = 0; i < Runs; ++i) {
        TResult results[2];
        for (int side = 0; side < 2; ++side) {
            const TRun run = RunPipeline(side == 0 ? search.ours : search.theirs, cacheFolder);
            ms[side].push_back(run.ms);
            cpuMs[side].push_back(run.cpuMs);
            results[side] = ResultOf(run.output, search);
            row.count[side] = results[side].count;
        }
        // Every run is checked: a search that gave another answer once is not a figure.
        if (!SameResult(results[0], results[1]))
            row.agree = false;
    }
    for (int side = 0; side < 2; ++side) {
        row.ms[side] = Median(ms[side]);
        row.cpuMs[side] = Median(cpuMs[side]);
    }
    return row;
}

std::string OurProgram()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "wordsearch").string();
}

/// Times every search on one source; returns the number of rows in error.
int BenchSource(const TSource &source, const std::filesystem::path &folder, double &worst)
{
    const std::string listPath = (folder / "words.lst").string();
    const std::string plainPath = (folder / "words.txt").string();
    const std::string utf8Path = (folder / "words-utf8.txt").string();
    WriteList(ReadWords(source), listPath);
    const size_t words = WritePlainText(listPath, plainPath, utf8Path);
    std::printf("%s: %zu words; whole processes, median of %d alternating runs\n\n",
                source.name.c_str(), words, Runs);
    std::printf("%-9s %-22s %9s %9s %7s %9s %9s %8s %8s\n", "kind", "search", "ours ms",
                "theirs ms", "ratio", "ours cpu", "their cpu", "ours #", "theirs #");
    int errors = 0;
    for (const TSearch &search : Searches(OurProgram(), listPath, plainPath, utf8Path)) {
        const TRow row = TimeSearch(search, (folder / "cache").string());
        std::printf("%-9s %-22s %9.2f %9.2f ", search.kind.c_str(), search.name.c_str(), row.ms[0],
                    row.ms[1]);
        if (row.agree) {
            const double ratio = row.ms[0] / row.ms[1];
            worst = std::max(worst, ratio);
            std::printf("%7.3f", ratio);
        } else {
            ++errors;
            std::printf("%7s", "ERROR");
        }
        std::printf(" %9.2f %9.2f %8ld %8ld\n", row.cpuMs[0], row.cpuMs[1], row.count[0],
                    row.count[1]);
    }
    std::printf("\n");
    return errors;
}

} // namespace

int main()
{
    try {
        char folderPattern[] = "/tmp/qv-bench-XXXXXX";
        if (!mkdtemp(folderPattern))
            throw std::runtime_error("cannot make a temporary folder");
        const std::filesystem::path folder = folderPattern;
        double worst = 0;
        int errors = 0;
        for (const TSource &source : Sources())
            errors += BenchSource(source, folder, worst);
        std::filesystem::remove_all(folder);
        std::printf("ratio: wall-clock time, ours / theirs; highest %.3f\n", worst);
        if (errors > 0) {
            std::printf("%d rows in ERROR: the two sides found different words\n", errors);
            return 1;
        }
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "wordlist: %s\n", error.what());
        return 1;
    }
}
