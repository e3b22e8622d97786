/*
 * Stores page headers in a small binary file and keeps the two header sets of an editor in step.
 * Both halves work on a flat list in which entries 0 to 2 are set A and 3 to 5 are set B; a list
 * of three serves both sets. The editor state is filled by Load, changed by SwitchTo and
 * SetBothSame, and turned back into such a list by Compose.
 */
#include "output/PageHeaders.h"

#include "common/Exceptions.h"
#include "common/StreamUtils.h"
#include "platform/SafeFile.h"

#include <system_error>

namespace {

// The file holds a set or two; anything longer than this is not a header file.
constexpr uint32_t maxEntries = 64;
constexpr int64_t maxFileSize = 16 * 1024 * 1024;

// Needs at to be no larger than the size, or the unsigned subtraction would wrap. On failure at
// and value stay as they were.
bool readU32(const std::string &bytes, size_t &at, uint32_t &value)
{
    if (bytes.size() - at < 4)
        return false;
    value = 0;
    // Goes from the highest byte down: 2C 01 00 00 gives 0, 0, 1, then 1 * 256 + 44 = 300. The
    // cast keeps a byte above 0x7F from being sign-extended over the other bits.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    at += 4;
    return true;
}

void appendU32(std::string &bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

std::array<std::string, 3> HeaderSetTexts(const std::vector<std::string> &gridHeaders,
                                          const std::vector<std::string> &defaults, int set)
{
    const std::vector<std::string> &source = gridHeaders.empty() ? defaults : gridHeaders;
    // Set 1 of a list of five starts at entry 3 and leaves the third text empty; with a list of
    // three it falls back to entry 0.
    const size_t base = set == 1 && source.size() > 3 ? 3 : 0;
    std::array<std::string, 3> texts;
    for (size_t i = 0; i < 3; ++i)
        if (base + i < source.size())
            texts[i] = source[base + i];
    return texts;
}

std::vector<std::string> ReadHeaderFile(const std::string &fileName)
{
    const std::vector<std::string> empty(3);
    std::string bytes;
    try {
        bytes = ReadBoundedFile(fileName, maxFileSize, "The header file is too large");
    } catch (const EFileError &) {
        return empty;
    }
    size_t at = 0;
    uint32_t count = 0;
    if (!readU32(bytes, at, count) || count < 3 || count > maxEntries)
        return empty;
    std::vector<std::string> headers;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        // Compared with the bytes that remain rather than by adding to at, so a huge length cannot
        // overflow. One bad entry discards those already read.
        if (!readU32(bytes, at, length) || length > bytes.size() - at)
            return empty;
        headers.push_back(bytes.substr(at, length));
        at += length;
    }
    return headers;
}

void WriteHeaderFile(const std::string &fileName, const std::vector<std::string> &headers)
{
    std::string bytes;
    appendU32(bytes, static_cast<uint32_t>(headers.size()));
    for (const std::string &header : headers) {
        appendU32(bytes, static_cast<uint32_t>(header.size()));
        bytes += header;
    }
    try {
        WriteFileSafely(fileName, bytes);
    } catch (const std::system_error &error) {
        throw EFileError("Cannot write " + fileName + ": " + error.code().message());
    }
}

void THeaderEditorState::Load(const std::vector<std::string> &gridHeaders,
                              const std::vector<std::string> &defaults, int set)
{
    const std::vector<std::string> &source = gridHeaders.empty() ? defaults : gridHeaders;
    // Every value other than 1 is shown as set 0.
    set_ = set == 1 ? 1 : 0;
    Editors = HeaderSetTexts(gridHeaders, defaults, set_);
    bothSame_ = source.size() < 4;
    other_.clear();
    // Filled exactly when the sets differ. With five entries and set 0 shown, it receives entries
    // 3 and 4 and an empty text.
    if (source.size() > 3) {
        const size_t base = set_ == 1 ? 0 : 3;
        for (size_t i = base; i < base + 3; ++i)
            other_.push_back(i < source.size() ? source[i] : std::string());
    }
}

// Expects 0 or 1, the two values Compose tests for. Asking for the set already shown must do
// nothing, since a swap would put the texts under the wrong set.
void THeaderEditorState::SwitchTo(int set)
{
    if (set == set_)
        return;
    set_ = set;
    if (bothSame_)
        return;
    if (other_.empty()) {
        other_.assign(Editors.begin(), Editors.end());
        return;
    }
    for (size_t i = 0; i < 3; ++i)
        std::swap(Editors[i], other_[i]);
}

// Setting it to true drops the hidden set's texts for good; the texts on show become those of both
// sets.
void THeaderEditorState::SetBothSame(bool same)
{
    bothSame_ = same;
    other_.clear();
    if (!same)
        other_.assign(Editors.begin(), Editors.end());
}

// Puts the hidden set before or after the editors so that A comes first: with set 1 shown, other_
// holds A and goes in front.
std::vector<std::string> THeaderEditorState::Compose() const
{
    std::vector<std::string> list;
    if (set_ == 1 && !bothSame_)
        list.insert(list.end(), other_.begin(), other_.end());
    list.insert(list.end(), Editors.begin(), Editors.end());
    if (set_ == 0 && !bothSame_)
        list.insert(list.end(), other_.begin(), other_.end());
    return list;
}
