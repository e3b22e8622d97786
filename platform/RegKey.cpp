/*
 * Implements the in-memory key tree that the registry classes walk and change. Each node keeps its
 * sub-keys and values in ordered maps keyed by FoldRegName, with the name as written stored
 * beside, so lookups ignore case while listings show the original spelling. A node owns its
 * children, so a pointer to one stays valid until that child or a key above it is removed. Nothing
 * here takes a lock; TRegistry calls in under the hive's mutex.
 */
#include "platform/RegKey.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <utility>

std::string FoldRegName(std::string_view name)
{
    std::string folded;
    folded.reserve(name.size());
    const auto *bytes = reinterpret_cast<const uint8_t *>(name.data());
    const int32_t length = static_cast<int32_t>(name.size());
    int32_t offset = 0;
    while (offset < length) {
        const int32_t start = offset;
        UChar32 c;
        // Moves offset past at least one byte even for malformed input, so the loop ends; c is
        // then negative.
        U8_NEXT(bytes, offset, length, c);
        if (c < 0) {
            // Bytes that are not UTF-8 compare as they are.
            folded.append(name.substr(start, offset - start));
            continue;
        }
        // Folds one code point to one code point: "Ä" matches "ä", but "ß" does not match "ss".
        c = u_foldCase(c, U_FOLD_CASE_DEFAULT);
        char encoded[U8_MAX_LENGTH];
        int32_t used = 0;
        U8_APPEND_UNSAFE(encoded, used, c);
        folded.append(encoded, used);
    }
    return folded;
}

namespace {

bool holdsControlCharacter(std::string_view name)
{
    // The bytes must be unsigned: where char is signed, the bytes of non-ASCII letters would be
    // negative and count as below 0x20.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

} // namespace

bool IsValidRegKeyName(std::string_view name)
{
    return !name.empty() && name.find('\\') == std::string_view::npos &&
           !holdsControlCharacter(name);
}

bool IsValidRegValueName(std::string_view name)
{
    // Unlike a key name, a value name may be empty or hold a backslash, as it is never part of a
    // path.
    return !holdsControlCharacter(name);
}

RegKeyNode *RegKeyNode::Child(std::string_view name)
{
    const auto found = children_.find(FoldRegName(name));
    return found == children_.end() ? nullptr : found->second.get();
}

const RegKeyNode *RegKeyNode::Child(std::string_view name) const
{
    const auto found = children_.find(FoldRegName(name));
    return found == children_.end() ? nullptr : found->second.get();
}

RegKeyNode &RegKeyNode::AddChild(const std::string &name)
{
    // A new name first gets an empty pointer, filled below. An existing child keeps its first
    // spelling: adding "FOO" after "Foo" returns "Foo".
    auto &child = children_[FoldRegName(name)];
    if (!child)
        child = std::make_unique<RegKeyNode>(name);
    return *child;
}

bool RegKeyNode::RemoveChild(std::string_view name)
{
    return children_.erase(FoldRegName(name)) > 0;
}

std::vector<std::string> RegKeyNode::ChildNames() const
{
    std::vector<std::string> names;
    names.reserve(children_.size());
    for (const auto &[folded, child] : children_)
        names.push_back(child->name_);
    return names;
}

std::vector<const RegKeyNode *> RegKeyNode::Children() const
{
    std::vector<const RegKeyNode *> children;
    children.reserve(children_.size());
    for (const auto &[folded, child] : children_)
        children.push_back(child.get());
    return children;
}

const RegValue *RegKeyNode::Value(std::string_view name) const
{
    const auto found = values_.find(FoldRegName(name));
    return found == values_.end() ? nullptr : &found->second.second;
}

void RegKeyNode::SetValue(const std::string &name, RegValue value)
{
    auto &entry = values_[FoldRegName(name)];
    // Replacing a value keeps the spelling it was first stored under.
    if (entry.first.empty())
        entry.first = name;
    entry.second = std::move(value);
}

bool RegKeyNode::RemoveValue(std::string_view name)
{
    return values_.erase(FoldRegName(name)) > 0;
}

std::vector<std::string> RegKeyNode::ValueNames() const
{
    std::vector<std::string> names;
    names.reserve(values_.size());
    for (const auto &[folded, entry] : values_)
        names.push_back(entry.first);
    return names;
}

void RegKeyNode::MergeFrom(const RegKeyNode &other)
{
    for (const auto &[folded, entry] : other.values_)
        SetValue(entry.first, entry.second);
    for (const auto &[folded, child] : other.children_)
        AddChild(child->name_).MergeFrom(*child);
}

const RegKeyNode *RegKeyNode::Find(const std::vector<std::string> &path) const
{
    // An empty path yields this key itself.
    const RegKeyNode *node = this;
    for (const std::string &name : path) {
        node = node->Child(name);
        if (!node)
            return nullptr;
    }
    return node;
}

RegKeyNode *RegKeyNode::Find(const std::vector<std::string> &path)
{
    // The cast only takes back the const added on this line; the nodes themselves are not const.
    return const_cast<RegKeyNode *>(std::as_const(*this).Find(path));
}
