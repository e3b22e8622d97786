#pragma once

#include "platform/RegTypes.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// One registry value: its type and its bytes. A string value (REG_SZ) holds its text as it was
/// written (UTF-8 or 8-bit text); an integer (REG_DWORD) its four bytes, little-endian.
struct RegValue
{
    uint32_t Type = REG_NONE;
    std::string Data;

    bool operator==(const RegValue &other) const = default;
};

/// The deepest key path a hive accepts; keeps every walk over a tree short.
constexpr size_t MaxRegKeyDepth = 512;

/// The form of a key or value name under which names are compared: registry names are
/// case-insensitive, for every script.
std::string FoldRegName(std::string_view name);

/// Whether a key or value name can be kept: key names are not empty and hold no "\"; no name
/// holds a control character, which a registry file could not carry.
bool IsValidRegKeyName(std::string_view name);
bool IsValidRegValueName(std::string_view name);

/// A registry key in memory: its sub-keys and values, found by name without regard to case and
/// listed in the order of their folded names.
class RegKeyNode
{
public:
    explicit RegKeyNode(std::string name = {}) : name_(std::move(name)) {}

    const std::string &Name() const { return name_; }

    RegKeyNode *Child(std::string_view name);
    const RegKeyNode *Child(std::string_view name) const;
    /// The sub-key of that name, created when missing.
    RegKeyNode &AddChild(const std::string &name);
    bool RemoveChild(std::string_view name);
    bool HasChildren() const { return !children_.empty(); }
    std::vector<std::string> ChildNames() const;
    std::vector<const RegKeyNode *> Children() const;

    const RegValue *Value(std::string_view name) const;
    void SetValue(const std::string &name, RegValue value);
    bool RemoveValue(std::string_view name);
    std::vector<std::string> ValueNames() const;

    /// Copies the values and sub-keys of another key into this one, replacing values of the same
    /// names and keeping the rest.
    void MergeFrom(const RegKeyNode &other);

    /// The key at a path of names below this one, or null.
    const RegKeyNode *Find(const std::vector<std::string> &path) const;
    RegKeyNode *Find(const std::vector<std::string> &path);

private:
    std::string name_;
    std::map<std::string, std::unique_ptr<RegKeyNode>> children_;
    std::map<std::string, std::pair<std::string, RegValue>> values_;
};
