// Times the word-list searches against the outside tools that do the same job, in one run on
// the same words: grep -cE for wildcard patterns and regular expressions, an for anagrams.
// Prints the median time of each search, ours beside theirs, and the ratio ours / theirs.

#include "common/Stream.h"
#include "words/Anagram.h"
#include "words/Finder.h"
#include "words/FinderWordSource.h"
#include "words/WordList.h"
#include "words/WordListBlock.h"
#include "words/WordListIndex.h"
#include "words/WordListLetters.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace {

const std::string Dictionary = "/usr/share/dict/british-english-huge";
const std::string AnProgram = "/usr/games/an";
const std::string Vowels = "[AEIOU]";
constexpr int Runs = 21;

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

/// The dictionary's words as Latin-1 (all its characters lie below 256), without the few that a
/// list cannot store.
std::vector<std::string> ReadWords()
{
    std::ifstream in(Dictionary);
    if (!in)
        throw std::runtime_error("cannot read " + Dictionary);
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);) {
        std::string latin1;
        for (size_t i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            if (c >= 0xC0 && i + 1 < line.size())
                latin1 += static_cast<char>(((c & 0x1F) << 6) | (line[++i] & 0x3F));
            else
                latin1 += static_cast<char>(c);
        }
        const int letters = CountLetters(latin1);
        if (letters >= 1 && letters <= MaxWordLetters && latin1.size() <= MaxWordChars)
            words.push_back(latin1);
    }
    return words;
}

/// Writes the words as a list file (every word scored 50) and as a plain file for grep.
void WriteFiles(const std::vector<std::string> &words, const std::string &listPath,
                const std::string &plainPath)
{
    std::map<int, std::vector<std::string>> byLetters;
    for (const std::string &word : words)
        byLetters[CountLetters(word)].push_back(word);
    TFileStream file(listPath, TFileStream::Mode::Create);
    file.Seek(WordListHeaderSize);
    TWordListIndex index;
    index.LetterMap = DefaultLetterMap(0);
    const auto byteLess = [](const std::string &a, const std::string &b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); });
    };
    for (auto &[letters, group] : byLetters) {
        std::sort(group.begin(), group.end(), byteLess);
        group.erase(std::unique(group.begin(), group.end()), group.end());
        TWordBlockEncoder encoder(letters, static_cast<uint32_t>(file.Position()));
        for (const std::string &word : group)
            encoder.Add(word, 50);
        file.WriteBytes(encoder.TakeBytes());
        index.SetTable(letters, encoder.FinishTable());
        index.WordCount += encoder.Count();
    }
    index.Write(file);
    std::ofstream plain(plainPath, std::ios::binary);
    for (const std::string &word : words)
        plain << word << '\n';
}

double ProcessCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

/// Runs an outside program with an argument vector, in the C locale; returns the number of lines
/// it printed (grep -c prints one number, which is returned instead) and the processor time it
/// used.
long RunTool(const std::vector<std::string> &arguments, double &cpuMs)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    std::string locale = "LC_ALL=C", path = "PATH=/usr/bin:/bin";
    char *envp[] = {locale.data(), path.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[65536];
    ssize_t got = 0;
    while (spawned == 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
            (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    if (arguments[0].ends_with("grep"))
        return std::strtol(output.c_str(), nullptr, 10);
    return std::count(output.begin(), output.end(), '\n');
}

/// One search: ours, and the outside tool's command for the same job.
struct TSearch
{
    std::string kind;
    std::string name;
    std::function<long()> ours;
    std::vector<std::string> theirs;
};

struct TTiming
{
    double ms = 0;
    double cpuMs = 0;
    long count = 0;
};

/// Median wall-clock and processor times of our search and of theirs. The runs alternate, so
/// that both meet the same load on a busy machine.
std::pair<TTiming, TTiming> TimeBoth(const std::function<long(double &cpuMs)> &ours,
                                     const std::function<long(double &cpuMs)> &theirs)
{
    std::vector<double> times[2], cpuTimes[2];
    long counts[2] = {0, 0};
    for (int i = 0; i < Runs; ++i) {
        for (int side = 0; side < 2; ++side) {
            double cpuMs = 0;
            const Clock::time_point start = Clock::now();
            counts[side] = (side == 0 ? ours : theirs)(cpuMs);
            times[side].push_back(MillisecondsSince(start));
            cpuTimes[side].push_back(cpuMs);
        }
    }
    return {{Median(times[0]), Median(cpuTimes[0]), counts[0]},
            {Median(times[1]), Median(cpuTimes[1]), counts[1]}};
}

/// The pattern search itself: the finder made and run over every letter count it allows. The
/// words go into one list kept between searches, as the Find Word dialog keeps its own; they
/// are not sorted for display (grep -c does not sort either).
long PatternSearch(TWordList &list, const std::string &pattern)
{
    static TFoundWords found;
    found.clear();
    TWordListSource source(list);
    TFinder finder(pattern, Vowels, false, false, false, source);
    finder.Search(source, found, 1, false, MaxWordLetters);
    return static_cast<long>(found.size());
}

long Anagrams(TWordList &list, const std::string &target, int maxWords)
{
    TAnagFinder finder(list, 0, maxWords);
    std::vector<std::string> lines;
    finder.Output = &lines;
    finder.FindAnagrams(target);
    return static_cast<long>(lines.size());
}

long PartialWords(TWordList &list, const std::string &target)
{
    TAnagFinder finder(list, 0, 1);
    finder.FindAnagrams(target);
    std::vector<std::string> lines;
    finder.FindPartialWords(lines);
    return static_cast<long>(lines.size());
}

std::vector<TSearch> Searches(TWordList &list, const std::string &plain)
{
    std::vector<TSearch> searches;
    const auto wildcard = [&](const std::string &pattern, const std::string &expression) {
        searches.push_back({"wildcard",
                            pattern,
                            [&list, pattern] { return PatternSearch(list, pattern); },
                            {"/usr/bin/grep", "-ciE", expression, plain}});
    };
    const auto regex = [&](const std::string &pattern) {
        searches.push_back({"regex",
                            pattern,
                            [&list, pattern] { return PatternSearch(list, pattern); },
                            {"/usr/bin/grep", "-ciE", pattern, plain}});
    };
    const auto anagram = [&](const std::string &target, int maxWords) {
        searches.push_back({"anagram",
                            target + " (" + std::to_string(maxWords) + " words)",
                            [&list, target, maxWords] { return Anagrams(list, target, maxWords); },
                            {AnProgram, "-d", Dictionary, "-l", std::to_string(maxWords), target}});
    };
    wildcard("C?T", "^c.t$");
    wildcard("?A??E??", "^.a..e..$");
    wildcard("A?C*E", "^a.c.*e$");
    wildcard("S*[AE]T*", "^s.*[ae]t");
    wildcard("*ING", "ing$");
    wildcard("*Q^U*", "q[^u]");
    wildcard("@#@#@#", "^[aeiou][^aeiou][aeiou][^aeiou][aeiou][^aeiou]$");
    wildcard("*", "");
    regex("^(UN|RE).*ABLE$");
    regex("Q([^U]|$)");
    regex("^[^AEIOU]{6,}$");
    regex("(.)\\1\\1");
    regex("ING$");
    regex("^X.*Z$");
    anagram("listen", 1);
    anagram("crosswords", 1);
    anagram("crosswords", 2);
    anagram("painter", 3);
    searches.push_back({"partial",
                        "listen",
                        [&list] { return PartialWords(list, "listen"); },
                        {AnProgram, "-d", Dictionary, "-w", "listen"}});
    return searches;
}

} // namespace

int main()
{
    try {
        char folderPattern[] = "/tmp/qv-bench-XXXXXX";
        if (!mkdtemp(folderPattern))
            throw std::runtime_error("cannot make a temporary folder");
        const std::filesystem::path folder = folderPattern;
        const std::string listPath = (folder / "huge.lst").string();
        const std::string plainPath = (folder / "huge.txt").string();
        const std::vector<std::string> words = ReadWords();
        WriteFiles(words, listPath, plainPath);
        TWordList list(listPath);
        MinFindScore = 0;
        std::printf("%zu words of %s, median of %d runs\n\n", words.size(), Dictionary.c_str(),
                    Runs);
        std::printf("%-9s %-22s %9s %9s %7s %9s %9s %8s %8s\n", "kind", "search", "ours ms",
                    "theirs ms", "ratio", "ours cpu", "their cpu", "ours #", "theirs #");
        double worst = 0;
        for (const TSearch &search : Searches(list, plainPath)) {
            const auto [ours, theirs] = TimeBoth(
                [&](double &cpuMs) {
                    const double start = ProcessCpuMilliseconds();
                    const long count = search.ours();
                    cpuMs = ProcessCpuMilliseconds() - start;
                    return count;
                },
                [&](double &cpuMs) { return RunTool(search.theirs, cpuMs); });
            const double ratio = ours.ms / theirs.ms;
            worst = std::max(worst, ratio);
            std::printf("%-9s %-22s %9.2f %9.2f %7.3f %9.2f %9.2f %8ld %8ld\n", search.kind.c_str(),
                        search.name.c_str(), ours.ms, theirs.ms, ratio, ours.cpuMs, theirs.cpuMs,
                        ours.count, theirs.count);
        }
        std::printf("\nratio: wall-clock time, ours / theirs; highest %.3f\n", worst);
        std::filesystem::remove_all(folder);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "wordlist: %s\n", error.what());
        return 1;
    }
}
