#include "words/RegexSearch.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <pcre2.h>
#include <utility>
#include <vector>

namespace {

// A search runs the expression over every word of a list; these keep one pathological
// expression from stalling it. Words are at most 255 characters, so sensible expressions stay
// far below them.
constexpr uint32_t MatchLimit = 200000;
constexpr uint32_t DepthLimit = 5000;
constexpr size_t JitStackSize = 512 * 1024;

std::string EngineMessage(int errorCode)
{
    PCRE2_UCHAR buffer[256];
    if (pcre2_get_error_message(errorCode, buffer, sizeof buffer) < 0)
        return "Regular expression error " + std::to_string(errorCode);
    return reinterpret_cast<const char *>(buffer);
}

/// The letters of a vowel set: the text between its brackets.
std::string_view VowelLetters(std::string_view vowelSet)
{
    if (!vowelSet.empty() && vowelSet.front() == '[')
        vowelSet.remove_prefix(1);
    if (!vowelSet.empty() && vowelSet.back() == ']')
        vowelSet.remove_suffix(1);
    return vowelSet;
}

/// The bytes a word character may be: ASCII letters, digits and underline, the letters and
/// digits of the character set, and the other bytes that the letter map treats as letters
/// (those it maps to another byte or maps another to).
std::array<bool, 256> WordCharacters(const std::array<uint8_t, 256> &letterMap,
                                     const std::array<bool, 256> &alphaNumeric)
{
    std::array<bool, 256> word{};
    for (int c = 0; c < 256; ++c) {
        if (c < 0x80) {
            word[c] = word[c] || (c >= '0' && c <= '9') ||
                      ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_';
        } else {
            word[c] = word[c] || alphaNumeric[c] || letterMap[c] != c;
            if (letterMap[c] != c && letterMap[c] >= 0x80)
                word[letterMap[c]] = true;
        }
    }
    return word;
}

void AppendEscaped(std::string &out, uint8_t c)
{
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
}

/// The class members for "@" (vowels) and "#" (word characters that are not vowels), escaped.
struct TVowelClasses
{
    std::string vowels, consonants;
};

TVowelClasses MakeVowelClasses(std::string_view vowelSet, const std::array<uint8_t, 256> &letterMap,
                               const std::function<const std::array<bool, 256> &()> &alphaNumeric,
                               bool withConsonants)
{
    std::array<bool, 256> vowel{};
    for (const char c : VowelLetters(vowelSet))
        vowel[static_cast<uint8_t>(c)] = true;
    const std::array<bool, 256> word =
        withConsonants ? WordCharacters(letterMap, alphaNumeric()) : std::array<bool, 256>{};
    TVowelClasses classes;
    for (int c = 1; c < 256; ++c) {
        if (vowel[c])
            AppendEscaped(classes.vowels, static_cast<uint8_t>(c));
        else if (word[c])
            AppendEscaped(classes.consonants, static_cast<uint8_t>(c));
    }
    return classes;
}

/// Whether an expression looks at nothing beyond the ends of the text it matches: no subject
/// anchors (\A \z \Z \G) or start resets (\K), no "(?" constructs but plain groups
/// (lookaround, inline options, conditions) and no verbs. Quoted text (\Q) is refused as well,
/// to keep the scan simple.
bool LooksOnlyWithinText(const std::string &pattern)
{
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (c == '\\') {
            if (std::string_view("AzZGQK").find(next) != std::string_view::npos)
                return false;
            ++i;
        } else if (c == '(' && next == '*') {
            return false;
        } else if (c == '(' && next == '?' && (i + 2 >= pattern.size() || pattern[i + 2] != ':')) {
            return false;
        }
    }
    return true;
}

/// The letter or digit before a final $, when nothing else in the expression can let a match
/// end otherwise: no alternatives; no escapes, which could take the letter into themselves (\cG,
/// \x4A) or quote the $ (\Q); no groups that set options, look around, or verbs. A class cannot
/// hold the letter: it would have to be closed after it.
std::optional<uint8_t> PlainLastUnit(std::string_view pattern)
{
    if (pattern.size() < 2 || pattern.back() != '$' ||
        pattern.find_first_of("|\\") != std::string_view::npos ||
        pattern.find("(?") != std::string_view::npos ||
        pattern.find("(*") != std::string_view::npos)
        return std::nullopt;
    const auto unit = static_cast<uint8_t>(pattern[pattern.size() - 2]);
    const bool letterOrDigit =
        ((unit | 0x20) >= 'a' && (unit | 0x20) <= 'z') || (unit >= '0' && unit <= '9');
    if (!letterOrDigit)
        return std::nullopt;
    return unit;
}

/// Replaces the vowel marks of an expression: escapes are copied whole, "\Q...\E" is literal,
/// and inside a class (where "[:name:]" may appear) the marks add their members to it.
std::string ReplaceVowelMarks(const std::string &pattern, const TVowelClasses &classes)
{
    std::string out;
    bool inClass = false;
    size_t i = 0;
    const auto mark = [&](const std::string &members) {
        out += inClass ? members : "[" + members + "]";
    };
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size() && pattern[i + 1] == 'Q') {
            const size_t end = pattern.find("\\E", i + 2);
            const size_t stop = end == std::string::npos ? pattern.size() : end + 2;
            out.append(pattern, i, stop - i);
            i = stop;
        } else if (c == '\\') {
            out.append(pattern, i, 2);
            i += 2;
        } else if (inClass && c == '[' && i + 1 < pattern.size() && pattern[i + 1] == ':' &&
                   pattern.find(":]", i + 2) != std::string::npos) {
            const size_t stop = pattern.find(":]", i + 2) + 2;
            out.append(pattern, i, stop - i);
            i = stop;
        } else if (c == '@') {
            mark(classes.vowels);
            ++i;
        } else if (c == '#') {
            mark(classes.consonants);
            ++i;
        } else if (!inClass && c == '[') {
            // A "]" straight after "[" or "[^" belongs to the class.
            inClass = true;
            size_t start = i + 1;
            if (start < pattern.size() && pattern[start] == '^')
                ++start;
            if (start < pattern.size() && pattern[start] == ']')
                ++start;
            out.append(pattern, i, start - i);
            i = start;
        } else {
            if (inClass && c == ']')
                inClass = false;
            out += c;
            ++i;
        }
    }
    return out;
}

bool IsAsciiAlnum(uint8_t c)
{
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

/// ASCII punctuation and the space: the characters that make up an expression's syntax, and
/// the vowel marks.
bool IsSyntaxCharacter(uint8_t c)
{
    return c >= ' ' && c < 0x7F && !IsAsciiAlnum(c);
}

/// Writes expressions with the compared characters mapped, keeping the syntax as it stands.
class TExpressionMapper
{
public:
    TExpressionMapper(std::string_view pattern, const std::array<uint8_t, 256> &letterMap)
        : pattern_(pattern), map_(letterMap)
    {
    }

    std::string Map()
    {
        while (pos_ < pattern_.size()) {
            const auto c = static_cast<uint8_t>(pattern_[pos_]);
            if (c == '\\' && Next(1) == 'Q')
                QuotedText();
            else if (c == '\\')
                Escape();
            else if (inClass_)
                ClassMember(c);
            else if (c == '[')
                OpenClass();
            else if (c == '{' && QuantifierEnd() != 0)
                Copy(QuantifierEnd() - pos_);
            else if (c == '(' && Next(1) == '?')
                GroupIntroducer();
            else
                Character(c);
        }
        return std::move(out_);
    }

private:
    char Next(size_t ahead) const
    {
        return pos_ + ahead < pattern_.size() ? pattern_[pos_ + ahead] : '\0';
    }

    void Copy(size_t count)
    {
        count = std::min(count, pattern_.size() - pos_);
        out_.append(pattern_.substr(pos_, count));
        pos_ += count;
    }

    /// Copies up to and including the first of the stop characters, or to the end.
    void CopyThrough(std::string_view stops)
    {
        const size_t stop = pattern_.find_first_of(stops, pos_);
        Copy(stop == std::string_view::npos ? pattern_.size() - pos_ : stop + 1 - pos_);
    }

    void Character(uint8_t c)
    {
        if (IsSyntaxCharacter(c)) {
            out_ += static_cast<char>(c);
        } else {
            const uint8_t mapped = map_[c];
            if (IsAsciiAlnum(mapped))
                out_ += static_cast<char>(mapped);
            else
                AppendEscaped(out_, mapped);
        }
        ++pos_;
    }

    /// "\Q...\E" holds only characters compared as they are: each goes in mapped and escaped.
    void QuotedText()
    {
        const size_t end = pattern_.find("\\E", pos_ + 2);
        const size_t stop = end == std::string_view::npos ? pattern_.size() : end;
        for (size_t i = pos_ + 2; i < stop; ++i)
            AppendEscaped(out_, map_[static_cast<uint8_t>(pattern_[i])]);
        pos_ = end == std::string_view::npos ? stop : end + 2;
    }

    /// An escape and its argument: "\x41", "\x{41}", "\p{Lu}", "\cA", "\g{1}", "\k<name>"...
    void Escape()
    {
        const char kind = Next(1);
        Copy(2);
        if (Next(0) == '{' && std::string_view("xopPgkN").find(kind) != std::string_view::npos) {
            CopyThrough("}");
        } else if ((kind == 'k' || kind == 'g') && (Next(0) == '<' || Next(0) == '\'')) {
            Copy(1);
            CopyThrough(">'");
        } else if (kind == 'x') {
            for (int digit = 0; digit < 2 && std::isxdigit(static_cast<uint8_t>(Next(0))); ++digit)
                Copy(1);
        } else if (kind == 'c' || kind == 'p' || kind == 'P') {
            Copy(1);
        } else if ((kind >= '0' && kind <= '9') || kind == 'g') {
            if (kind == 'g' && (Next(0) == '-' || Next(0) == '+'))
                Copy(1);
            while (Next(0) >= '0' && Next(0) <= '9')
                Copy(1);
        }
    }

    void OpenClass()
    {
        inClass_ = true;
        size_t start = 1;
        if (Next(start) == '^')
            ++start;
        // A "]" straight after "[" or "[^" is a member of the class.
        Copy(start);
        if (Next(0) == ']')
            Copy(1);
    }

    void ClassMember(uint8_t c)
    {
        if (c == '[' && Next(1) == ':' && pattern_.find(":]", pos_ + 2) != std::string_view::npos) {
            Copy(pattern_.find(":]", pos_ + 2) + 2 - pos_);
            return;
        }
        if (c == ']')
            inClass_ = false;
        Character(c);
    }

    /// The end of a counted repeat "{n}", "{n,}" or "{n,m}" at the position, or 0 when the
    /// brace stands for itself.
    size_t QuantifierEnd() const
    {
        size_t i = pos_ + 1;
        const auto digits = [&] {
            const size_t from = i;
            while (i < pattern_.size() && pattern_[i] >= '0' && pattern_[i] <= '9')
                ++i;
            return i > from;
        };
        const bool low = digits();
        if (i < pattern_.size() && pattern_[i] == ',') {
            ++i;
            digits();
        }
        return low && i < pattern_.size() && pattern_[i] == '}' ? i + 1 : 0;
    }

    /// "(?" and what names the group or sets its options, up to where its contents begin.
    void GroupIntroducer()
    {
        Copy(2);
        const char kind = Next(0);
        if (kind == '#')
            CopyThrough(")");
        else if (kind == '<' && (Next(1) == '=' || Next(1) == '!'))
            Copy(2);
        else if (std::string_view(":|>=!").find(kind) != std::string_view::npos)
            Copy(1);
        else if (kind != '\0') {
            Copy(1);
            CopyThrough(")>:'");
        }
    }

    std::string_view pattern_;
    const std::array<uint8_t, 256> &map_;
    std::string out_;
    size_t pos_ = 0;
    bool inClass_ = false;
};

} // namespace

/// The engine's objects of one expression, freed together.
struct TPatternRegex::TEngine
{
    pcre2_code *code = nullptr;
    pcre2_match_data *matchData = nullptr;
    pcre2_match_context *context = nullptr;
    pcre2_jit_stack *jitStack = nullptr;
    /// Each code is compiled to native code when it is first matched: a search often runs only
    /// one of them, and compiling costs about as much as scanning a short list.
    std::optional<bool> jit;
    /// The expression compiled again with ^ and $ at line ends, when it may scan lines.
    pcre2_code *lineCode = nullptr;
    std::optional<bool> lineJit;
    /// The expression compiled again for matches of a text's beginning, when it matches only at
    /// the start of a text.
    pcre2_code *prefixCode = nullptr;
    /// Code units that every match holds, either case of a letter counting: a text without
    /// them is refused before the engine is called, as the engine itself would refuse it.
    std::vector<uint8_t> required;
    std::optional<uint8_t> last;
    /// The expression holds verbs, which may turn off what the engine works out beforehand.
    bool verbs = false;

    /// Whether the code runs as native code, compiling it on the first call.
    bool Jit(pcre2_code *compiled, std::optional<bool> &compiledJit);
    void FindRequiredUnits(const std::string &pattern);
    void CompileLineCode(const std::string &pattern, uint32_t options);
    void CompilePrefixCode(const std::string &pattern, uint32_t options);
    bool HasRequiredUnits(const uint8_t *text, size_t length) const;

    ~TEngine()
    {
        pcre2_code_free(prefixCode);
        pcre2_code_free(lineCode);
        pcre2_jit_stack_free(jitStack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(matchData);
        pcre2_code_free(code);
    }
};

void TPatternRegex::TEngine::FindRequiredUnits(const std::string &pattern)
{
    // Verbs such as (*NO_START_OPT) tell the engine not to rely on these units.
    verbs = pattern.find("(*") != std::string::npos;
    if (verbs)
        return;
    const std::pair<uint32_t, uint32_t> kinds[] = {
        {PCRE2_INFO_FIRSTCODETYPE, PCRE2_INFO_FIRSTCODEUNIT},
        {PCRE2_INFO_LASTCODETYPE, PCRE2_INFO_LASTCODEUNIT}};
    for (const auto &[typeInfo, unitInfo] : kinds) {
        uint32_t type = 0, unit = 0;
        if (pcre2_pattern_info(code, typeInfo, &type) == 0 && type == 1 &&
            pcre2_pattern_info(code, unitInfo, &unit) == 0 && unit < 256)
            required.push_back(static_cast<uint8_t>(unit));
    }
}

bool TPatternRegex::TEngine::HasRequiredUnits(const uint8_t *text, size_t length) const
{
    for (const uint8_t unit : required) {
        // The engine folds the case of ASCII letters only: its tables are those of the C locale.
        const bool letter = (unit | 0x20) >= 'a' && (unit | 0x20) <= 'z';
        if (!std::memchr(text, unit, length) && !(letter && std::memchr(text, unit ^ 0x20, length)))
            return false;
    }
    return true;
}

void TPatternRegex::TEngine::CompileLineCode(const std::string &pattern, uint32_t options)
{
    if (!LooksOnlyWithinText(pattern))
        return;
    pcre2_compile_context *compileContext = pcre2_compile_context_create(nullptr);
    if (!compileContext)
        return;
    pcre2_set_newline(compileContext, PCRE2_NEWLINE_LF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    lineCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                             options | PCRE2_MULTILINE, &errorCode, &errorOffset, compileContext);
    pcre2_compile_context_free(compileContext);
}

bool TPatternRegex::TEngine::Jit(pcre2_code *compiled, std::optional<bool> &compiledJit)
{
    if (!compiledJit) {
        compiledJit = pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE) == 0;
        if (*compiledJit && !jitStack) {
            jitStack = pcre2_jit_stack_create(32 * 1024, JitStackSize, nullptr);
            pcre2_jit_stack_assign(context, nullptr, jitStack);
        }
    }
    return *compiledJit;
}

void TPatternRegex::TEngine::CompilePrefixCode(const std::string &pattern, uint32_t options)
{
    // A hard partial match tells whether a text could be extended to a match. Groups that set
    // options or look around, verbs, atomic groups and possessive quantifiers (also those the
    // engine would make itself) can hide such a match, so those expressions are not pruned.
    uint32_t all = 0;
    pcre2_pattern_info(code, PCRE2_INFO_ALLOPTIONS, &all);
    if (!(all & PCRE2_ANCHORED) || verbs)
        return;
    for (const char *hiding : {"(?", "(*", "++", "*+", "?+", "}+"})
        if (pattern.find(hiding) != std::string::npos)
            return;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    prefixCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                               options | PCRE2_NO_AUTO_POSSESS | PCRE2_NO_START_OPTIMIZE,
                               &errorCode, &errorOffset, nullptr);
}

TPatternRegex::TPatternRegex(const std::string &pattern, bool caseSensitive)
    : engine_(std::make_unique<TEngine>())
{
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    engine_->code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                      caseSensitive ? 0 : PCRE2_CASELESS, &errorCode, &errorOffset, nullptr);
    if (!engine_->code)
        throw ERegexError("Error in regular expression at offset " + std::to_string(errorOffset) +
                          ": " + EngineMessage(errorCode));
    engine_->matchData = pcre2_match_data_create(1, nullptr);
    engine_->context = pcre2_match_context_create(nullptr);
    if (!engine_->matchData || !engine_->context)
        throw std::bad_alloc();
    pcre2_set_match_limit(engine_->context, MatchLimit);
    pcre2_set_depth_limit(engine_->context, DepthLimit);
    engine_->FindRequiredUnits(pattern);
    engine_->last = PlainLastUnit(pattern);
    engine_->CompileLineCode(pattern, caseSensitive ? 0 : PCRE2_CASELESS);
    engine_->CompilePrefixCode(pattern, caseSensitive ? 0 : PCRE2_CASELESS);
}

TPatternRegex::~TPatternRegex() = default;

bool TPatternRegex::Matches(const uint8_t *text, size_t length)
{
    TEngine &e = *engine_;
    if (!e.HasRequiredUnits(text, length))
        return false;
    const int result = e.Jit(e.code, e.jit)
                           ? pcre2_jit_match(e.code, text, length, 0, 0, e.matchData, e.context)
                           : pcre2_match(e.code, text, length, 0, 0, e.matchData, e.context);
    if (result >= 0)
        return true;
    if (result == PCRE2_ERROR_NOMATCH)
        return false;
    throw ERegexError(EngineMessage(result));
}

size_t TPatternRegex::MinLength() const
{
    uint32_t length = 0;
    pcre2_pattern_info(engine_->code, PCRE2_INFO_MINLENGTH, &length);
    return length;
}

std::optional<uint8_t> TPatternRegex::LastUnit() const
{
    return engine_->last;
}

const std::vector<uint8_t> &TPatternRegex::RequiredUnits() const
{
    return engine_->required;
}

std::vector<uint8_t> TPatternRegex::FirstUnits() const
{
    uint32_t options = 0, type = 0;
    pcre2_pattern_info(engine_->code, PCRE2_INFO_ALLOPTIONS, &options);
    if (!(options & PCRE2_ANCHORED) || engine_->verbs || MinLength() == 0)
        return {};
    std::vector<uint8_t> units;
    const uint8_t *bitmap = nullptr;
    uint32_t unit = 0;
    if (pcre2_pattern_info(engine_->code, PCRE2_INFO_FIRSTCODETYPE, &type) == 0 && type == 1 &&
        pcre2_pattern_info(engine_->code, PCRE2_INFO_FIRSTCODEUNIT, &unit) == 0 && unit < 256) {
        // The engine may compare a letter in either case (an inline option), ASCII letters only.
        units.push_back(static_cast<uint8_t>(unit));
        if (((unit | 0x20) >= 'a' && (unit | 0x20) <= 'z'))
            units.push_back(static_cast<uint8_t>(unit ^ 0x20));
    } else if (pcre2_pattern_info(engine_->code, PCRE2_INFO_FIRSTBITMAP, &bitmap) == 0 && bitmap) {
        for (int c = 0; c < 256; ++c)
            if (bitmap[c / 8] & (1 << (c % 8)))
                units.push_back(static_cast<uint8_t>(c));
    }
    return units;
}

bool TPatternRegex::PrunesByPrefix() const
{
    return engine_->prefixCode != nullptr;
}

bool TPatternRegex::PrefixMayMatch(const uint8_t *prefix, size_t length)
{
    TEngine &e = *engine_;
    // A match, a partial match or a failure within the limits all leave it possible.
    return pcre2_match(e.prefixCode, prefix, length, 0, PCRE2_PARTIAL_HARD, e.matchData,
                       e.context) != PCRE2_ERROR_NOMATCH;
}

bool TPatternRegex::ScansLines() const
{
    return engine_->lineCode != nullptr;
}

TPatternRegex::TLineScan TPatternRegex::ScanLines(const uint8_t *text, size_t length, size_t offset)
{
    TEngine &e = *engine_;
    const int result =
        e.Jit(e.lineCode, e.lineJit)
            ? pcre2_jit_match(e.lineCode, text, length, offset, 0, e.matchData, e.context)
            : pcre2_match(e.lineCode, text, length, offset, 0, e.matchData, e.context);
    TLineScan scan;
    if (result >= 0) {
        scan.found = true;
        const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(e.matchData);
        scan.position = ovector[0];
        scan.end = ovector[1];
    } else if (result != PCRE2_ERROR_NOMATCH) {
        // Limits count the work over all the lines scanned; each line alone may be fine.
        scan.gaveUp = true;
    }
    return scan;
}

bool IsRegexPattern(std::string_view pattern)
{
    return pattern.find_first_of("\\(+{$|") != std::string_view::npos;
}

std::string MapExpressionLetters(std::string_view pattern,
                                 const std::array<uint8_t, 256> &letterMap)
{
    return TExpressionMapper(pattern, letterMap).Map();
}

std::unique_ptr<TPatternRegex>
MakePatternRegex(const std::string &pattern, const std::string &vowelSet, bool caseSensitive,
                 const std::array<uint8_t, 256> &letterMap,
                 const std::function<const std::array<bool, 256> &()> &alphaNumeric)
{
    if (vowelSet.empty())
        return std::make_unique<TPatternRegex>(pattern, caseSensitive);
    const bool consonants = pattern.find('#') != std::string::npos;
    return std::make_unique<TPatternRegex>(
        ReplaceVowelMarks(pattern, MakeVowelClasses(vowelSet, letterMap, alphaNumeric, consonants)),
        caseSensitive);
}
