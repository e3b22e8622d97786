// Times the look-up of answers in a clue database of 500,000 records through its index, in one
// run on the same file, against a full scan of the file in our own code and against grep -F as
// a whole process (per answer, and one process for all answers at once); and times opening the
// database with its index. Every look-up is checked against the scan: the index must find each
// answer's records, no fewer and no more. Prints the times and the ratios.

#include "clues/AnswerKey.h"
#include "clues/ClueData.h"
#include "clues/ClueDatabase.h"
#include "clues/ClueLine.h"
#include "clues/ClueRecordReader.h"
#include "clues/DatabaseFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string Dictionary = "/usr/share/dict/british-english-huge";
constexpr size_t ClueCount = 500000;
constexpr size_t LookupCount = 10000;
// Scans and grep processes take long: this many answers give their time per answer.
constexpr size_t ScanCount = 100;
constexpr int OpenRuns = 21;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<std::string> Latin1Words()
{
    std::ifstream in(Dictionary);
    if (!in)
        throw std::runtime_error("cannot read " + Dictionary);
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);) {
        std::string latin1;
        for (size_t i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            latin1 += c >= 0xC0 && i + 1 < line.size()
                          ? static_cast<char>(((c & 0x1F) << 6) | (line[++i] & 0x3F))
                          : static_cast<char>(c);
        }
        if (!latin1.empty())
            words.push_back(latin1);
    }
    return words;
}

// Records of real answers (some of two words), several clues to some answers, clue texts of
// dictionary words with commas and quotes, a third of them dated.
std::vector<TClueData> MakeRecords(const std::vector<std::string> &words)
{
    std::mt19937 random(20240501);
    std::uniform_int_distribution<size_t> word(0, words.size() - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<TClueData> records;
    records.reserve(ClueCount);
    while (records.size() < ClueCount) {
        std::string answer = words[word(random)];
        if (percent(random) < 10)
            answer += ' ' + words[word(random)];
        const int clues = percent(random) < 25 ? 2 + percent(random) % 4 : 1;
        for (int i = 0; i < clues && records.size() < ClueCount; ++i) {
            TClueData record;
            record.Answer = answer;
            for (int w = 0, n = 4 + percent(random) % 6; w < n; ++w)
                record.Clue +=
                    (w == 0                 ? ""
                     : percent(random) < 15 ? ", "
                                            : " ") +
                    (percent(random) < 5 ? "\"" + words[word(random)] + "\"" : words[word(random)]);
            if (percent(random) < 33)
                record.Date = DateToIsoText({1990 + percent(random) % 35, 1 + percent(random) % 12,
                                             1 + percent(random) % 28});
            records.push_back(std::move(record));
        }
    }
    return records;
}

// The records of a key, read by a scan of the whole file as a database without an index must.
size_t ScanCount_(const std::string &path, const std::string &key)
{
    const TOpenFile file(path);
    TClueRecordReader reader(file.Descriptor(), ',', TRecordReading::Strict);
    TClueRecord record;
    size_t found = 0;
    while (reader.Next(record))
        if (IsIndexedRecord(record.Text) && LineAnswerKey(record.Text) == key)
            ++found;
    return found;
}

size_t IndexCount(TClueDatabase &database, const std::string &answer)
{
    const std::string key = NormalizeAnswer(answer);
    std::vector<TFoundLine> lines;
    database.FindAnswer(answer, lines, false);
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto &line) {
        return LineAnswerKey(line.Text) == key;
    }));
}

// Runs a program with an argument vector, its output written to the file output, in the C
// locale. Not /dev/null: grep knows that device and stops at the first match.
double RunProcessMs(const std::vector<std::string> &arguments, const std::string &output)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    char locale[] = "LC_ALL=C";
    char *envp[] = {locale, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp) != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = MillisecondsSince(start);
    posix_spawn_file_actions_destroy(&actions);
    return ms;
}

void Row(const char *what, double ms, const std::string &note)
{
    std::printf("%-48s %12.4f ms  %s\n", what, ms, note.c_str());
}

// How the index compares with the other way: "faster" when it takes less time.
std::string Ratio(double other, double index)
{
    char text[64];
    if (other >= index)
        std::snprintf(text, sizeof text, "the index %.1fx faster", other / index);
    else
        std::snprintf(text, sizeof text, "the index %.1fx slower", index / other);
    return text;
}

} // namespace

int main()
{
    std::string pattern = (fs::temp_directory_path() / "qv-cluebench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    const fs::path folder = pattern;
    const std::string path = (folder / "Bench.csv").string();
    int failures = 0;
    try {
        const std::vector<std::string> words = Latin1Words();
        const std::vector<TClueData> records = MakeRecords(words);
        {
            std::ofstream out(path, std::ios::binary);
            for (const TClueData &record : records)
                out << record.GetLine() << "\r\n";
        }
        std::printf("%zu records, %.1f MB\n", records.size(), fs::file_size(path) / 1e6);

        auto start = Clock::now();
        auto database =
            std::make_unique<TClueDatabase>(path, folder.string() + "/", TOpenMode::Quiet);
        Row("indexing the file (first opening)", MillisecondsSince(start), "");
        std::vector<double> opens;
        for (int i = 0; i < OpenRuns; ++i) {
            start = Clock::now();
            database =
                std::make_unique<TClueDatabase>(path, folder.string() + "/", TOpenMode::Quiet);
            opens.push_back(MillisecondsSince(start));
        }
        const double openMs = Median(opens);
        Row("opening with its index (median)", openMs, openMs < 50 ? "under 50 ms" : "OVER 50 ms");

        std::mt19937 random(7);
        std::uniform_int_distribution<size_t> pick(0, records.size() - 1);
        std::vector<std::string> answers;
        for (size_t i = 0; i < LookupCount; ++i)
            answers.push_back(records[pick(random)].Answer);

        start = Clock::now();
        std::vector<size_t> found;
        for (const std::string &answer : answers)
            found.push_back(IndexCount(*database, answer));
        const double indexAllMs = MillisecondsSince(start);
        const double lookupMs = indexAllMs / LookupCount;
        Row("10,000 look-ups through the index", indexAllMs, "");
        Row("one look-up through the index", lookupMs, "");

        start = Clock::now();
        for (size_t i = 0; i < ScanCount; ++i)
            if (ScanCount_(path, NormalizeAnswer(answers[i])) != found[i]) {
                std::printf("MISMATCH: %s\n", answers[i].c_str());
                ++failures;
            }
        const double scanMs = MillisecondsSince(start) / ScanCount;
        Row("one full scan in our code", scanMs, Ratio(scanMs, lookupMs));

        std::vector<double> greps;
        for (size_t i = 0; i < ScanCount; ++i)
            greps.push_back(RunProcessMs({"/usr/bin/grep", "-F", "-c", "--", answers[i], path},
                                         (folder / "grep.out").string()));
        const double grepMs = Median(greps);
        Row("one grep -F process (median)", grepMs, Ratio(grepMs, lookupMs));

        // All answers at once: one pass over the file against the 10,000 look-ups.
        start = Clock::now();
        std::unordered_map<std::string, size_t> counts;
        for (const std::string &answer : answers)
            counts[NormalizeAnswer(answer)] = 0;
        {
            const TOpenFile file(path);
            TClueRecordReader reader(file.Descriptor(), ',', TRecordReading::Strict);
            TClueRecord record;
            while (reader.Next(record))
                if (IsIndexedRecord(record.Text))
                    if (const auto hit = counts.find(LineAnswerKey(record.Text));
                        hit != counts.end())
                        ++hit->second;
        }
        const double passMs = MillisecondsSince(start);
        for (size_t i = 0; i < LookupCount; ++i)
            if (counts[NormalizeAnswer(answers[i])] != found[i]) {
                std::printf("MISMATCH: %s\n", answers[i].c_str());
                ++failures;
                break;
            }
        Row("one scan for all 10,000 answers, our code", passMs, Ratio(passMs, indexAllMs));
        {
            std::ofstream patterns(folder / "answers.txt", std::ios::binary);
            for (const std::string &answer : answers)
                patterns << answer << '\n';
        }
        const double grepAllMs = RunProcessMs(
            {"/usr/bin/grep", "-F", "-c", "-f", (folder / "answers.txt").string(), path},
            (folder / "grep.out").string());
        Row("one grep -F -f process for all 10,000 answers", grepAllMs,
            Ratio(grepAllMs, indexAllMs));
        std::printf("target: look-up at least 100x faster than a scan: %s\n",
                    scanMs / lookupMs >= 100 ? "met" : "NOT MET");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        failures = 1;
    }
    fs::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
