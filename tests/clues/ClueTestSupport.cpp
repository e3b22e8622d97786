/*
 * Makes the test databases and reads them back by an independent route. GenerateClues draws
 * answers, clues and dates from one random generator, DatabaseText writes the records through
 * their own GetLine, and PythonCsvRows has Python parse a file. RecordFields and RecordRows bring
 * the source records and that reading to the same shape for a direct comparison. The generator is
 * passed by reference, so adding or reordering a draw changes the records that follow.
 */
#include "tests/clues/ClueTestSupport.h"

#include "clues/ClueLine.h"
#include "common/TextUtils.h"

#include <algorithm>

namespace clues_test {

namespace {

const std::vector<std::string> &AllWords()
{
    static const std::vector<std::string> words = [] {
        std::vector<std::string> all = DictionaryWords("/usr/share/dict/american-english");
        const std::vector<std::string> british = DictionaryWords("/usr/share/dict/british-english");
        all.insert(all.end(), british.begin(), british.end());
        // Sorting brings words found in both lists next to each other, which std::unique needs to
        // drop the copies.
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return words;
}

const std::vector<std::string> ClueDecorations = {
    "\"quoted\"", "a, b", "café au lait", "naïve",       "\"",      "1,000",
    "O'Brien's",  "Zoë",  "ÆSIR",         "smörgåsbord", "50% off", "x\"y\"z"};

std::string ClueText(std::mt19937 &random)
{
    const std::vector<std::string> &words = AllWords();
    std::uniform_int_distribution<size_t> pick(0, words.size() - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string clue;
    const int length = 2 + percent(random) % 6;
    for (int i = 0; i < length; ++i) {
        if (i > 0)
            clue += percent(random) < 15 ? ", " : " ";
        clue += percent(random) < 10 ? ClueDecorations[percent(random) % ClueDecorations.size()]
                                     : words[pick(random)];
    }
    if (percent(random) < 2)
        clue += "\r\nsecond line";
    return clue;
}

std::string Answer(std::mt19937 &random)
{
    const std::vector<std::string> &words = AllWords();
    std::uniform_int_distribution<size_t> pick(0, words.size() - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string answer = words[pick(random)];
    // One draw decides the kind, so the cases exclude each other: 0 to 9 gives two words, 10 to 14
    // a hyphenated pair, and the other 85 values a single word.
    const int kind = percent(random);
    if (kind < 10)
        answer += ' ' + words[pick(random)];
    else if (kind < 15)
        answer += '-' + words[pick(random)];
    return answer;
}

} // namespace

std::vector<std::string> DictionaryWords(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);) {
        std::string latin1;
        for (size_t i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            // Joins a two-byte UTF-8 sequence into one Latin-1 byte: for C3 A9, 03 shifted left by
            // 6 is C0, and with 29 from the second byte that makes E9. The increment consumes the
            // second byte.
            if (c >= 0xC0 && i + 1 < line.size())
                latin1 += static_cast<char>(((c & 0x1F) << 6) | (line[++i] & 0x3F));
            else
                latin1 += static_cast<char>(c);
        }
        if (!latin1.empty())
            words.push_back(latin1);
    }
    return words;
}

std::vector<TClueData> GenerateClues(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<TClueData> records;
    records.reserve(count);
    while (records.size() < count) {
        // Some answers have several clues, some the same clue again with another date.
        const std::string answer = Answer(random);
        const int clues = percent(random) < 20 ? 2 + percent(random) % 4 : 1;
        // The second condition can stop in the middle of an answer's clues, so exactly count
        // records come out.
        for (int i = 0; i < clues && records.size() < count; ++i) {
            TClueData record;
            record.Answer = answer;
            // For i above 0 the last record belongs to the same answer, so this makes a real
            // repeat of answer and clue.
            record.Clue = i > 0 && percent(random) < 15 ? records.back().Clue : ClueText(random);
            // Days stop at 28 so that each month has them; years run from 1990 to 2024.
            if (percent(random) < 40)
                record.Date = DateToIsoText({1990 + percent(random) % 35, 1 + percent(random) % 12,
                                             1 + percent(random) % 28});
            if (percent(random) < 25)
                record.Citation = ClueText(random);
            if (percent(random) < 3)
                record.Extras = {"extra, one", "", "ëxtra \"two\""};
            records.push_back(std::move(record));
        }
    }
    return records;
}

std::string DatabaseText(const std::vector<TClueData> &records)
{
    std::string text;
    for (const TClueData &record : records)
        text += record.GetLine() + "\r\n";
    return text;
}

std::vector<std::vector<std::string>> PythonCsvRows(const std::string &path,
                                                    const ScratchFolder &folder)
{
    // The empty newline setting hands line breaks to the csv reader unchanged, and Latin-1 maps
    // each byte to one character and back. Fields are joined by 0x1F and rows ended by 0x1E, so
    // neither byte may occur in the data.
    static const std::string script =
        "import csv, sys\n"
        "out = sys.stdout.buffer\n"
        "with open(sys.argv[1], newline='', encoding='latin-1') as f:\n"
        "    for row in csv.reader(f):\n"
        "        out.write('\\x1f'.join(row).encode('latin-1') + b'\\x1e')\n";
    const std::string output =
        streams_test::RunProgram({"/usr/bin/python3", "-c", script, path}, folder);
    std::vector<std::vector<std::string>> rows;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\x1e', start);
        const std::string row = output.substr(start, end - start);
        std::vector<std::string> fields;
        size_t fieldStart = 0;
        while (true) {
            // At the last field the search fails and substr takes the rest of the row. A blank
            // line in the file thus becomes a single empty field, which RecordRows drops.
            const size_t fieldEnd = row.find('\x1f', fieldStart);
            fields.push_back(row.substr(fieldStart, fieldEnd - fieldStart));
            if (fieldEnd == std::string::npos)
                break;
            fieldStart = fieldEnd + 1;
        }
        rows.push_back(std::move(fields));
        start = end + 1;
    }
    return rows;
}

std::vector<std::string> RecordFields(const TClueData &record)
{
    std::vector<std::string> fields = {record.Answer, record.Clue, record.Date, record.Citation};
    fields.insert(fields.end(), record.Extras.begin(), record.Extras.end());
    // Answer and clue stay even when empty. An empty field before a filled one stays too, as it
    // holds the position: a citation without a date gives four fields.
    while (fields.size() > 2 && fields.back().empty())
        fields.pop_back();
    return fields;
}

std::vector<std::vector<std::string>> RecordRows(const std::vector<std::vector<std::string>> &rows)
{
    std::vector<std::vector<std::string>> records;
    // A record blanked by a deletion reads as an empty answer and a field of spaces, so the check
    // on the answer leaves it out.
    for (const std::vector<std::string> &row : rows)
        if (row.size() >= 2 && !TrimBlanksAndControls(row[0]).empty())
            records.push_back(row);
    return records;
}

} // namespace clues_test
