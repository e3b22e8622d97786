#pragma once

#include "platform/RegKey.h"

#include <string>
#include <string_view>
#include <vector>

/// A key named in a registry file: its root and its path of names below the root.
struct RegFileKey
{
    HKEY Root = HKEY_CURRENT_USER;
    std::vector<std::string> Path;
    int Line = 0;
};

/// One step of a registry file, in file order. Key steps name their key; value steps name the
/// key of their section.
struct RegFileStep
{
    enum Kind
    {
        CreateKey,
        DeleteKey,
        SetValue,
        DeleteValue
    };

    Kind What = CreateKey;
    int Line = 0;
    size_t Key = 0;
    std::string ValueName;
    RegValue Value;
};

/// What a registry file says, read but not yet applied.
struct RegFileContent
{
    std::vector<RegFileKey> Keys;
    std::vector<RegFileStep> Steps;
};

/// Reads the text of a registry file: "Windows Registry Editor Version 5.00" (UTF-8, or UTF-16
/// with its byte-order mark) or "REGEDIT4". Throws ERegistryFileError naming sourceName and the
/// line at the first thing that is not registry-file syntax.
RegFileContent ParseRegText(std::string_view text, const std::string &sourceName);

/// Applies every step of a file, as ParseRegText gave them, to the tree of one root, whatever
/// root the keys name; the caller has checked the roots.
void ApplyRegFile(const RegFileContent &content, RegKeyNode &tree);

/// The "Windows Registry Editor Version 5.00" text (UTF-8) of a whole tree under the given root.
std::string WriteRegText(HKEY root, const RegKeyNode &tree);

/// The same text of one key at a path below the root, its own section first, then everything
/// below it.
std::string WriteRegKeyText(HKEY root, const std::vector<std::string> &path, const RegKeyNode &key);

/// The full name of a key as registry files write it: the root's name and the path, joined by
/// "\".
std::string RegKeyFullName(HKEY root, const std::vector<std::string> &path);
