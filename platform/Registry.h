#pragma once

#include "platform/RegHive.h"
#include "platform/RegTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct RegFileContent;

/// The kind of a value as the registry object reports it.
enum TRegDataType
{
    rdUnknown,
    rdString,
    rdExpandString,
    rdInteger,
    rdBinary
};

/// The program's registry object: one root, at most one open key, and that key's values, over the
/// hive files of the current user and of the machine. Key paths use "\" and ignore case; a path
/// that starts with "\" starts at the root, any other at the open key (or at the root when none is
/// open). Changes are written to the hive file when the key is closed or the object destroyed.
/// One object belongs to one thread; objects of several threads share their hive safely.
class TRegistry
{
public:
    explicit TRegistry(HKEY root = HKEY_CURRENT_USER);
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    HKEY RootKey() const { return root_; }
    /// The open key's path below the root, without a leading "\"; empty when none is open.
    std::string CurrentPath() const;

    /// Opens a key in place of the open one, creating it (and the keys above it) when asked; false
    /// when it does not exist and may not be created, or when the path is not a valid key path.
    bool OpenKey(const std::string &key, bool canCreate);
    /// Opens an existing key for reading only: writes through this object fail.
    bool OpenKeyReadOnly(const std::string &key);
    /// Writes the hive's changes and closes the open key.
    void CloseKey();
    /// Creates a key without opening it; throws when it cannot.
    bool CreateKey(const std::string &key);
    /// Deletes a key with everything below it; false when it does not exist.
    bool DeleteKey(const std::string &key);
    bool KeyExists(const std::string &key);
    bool HasSubKeys();
    std::vector<std::string> GetKeyNames();
    std::vector<std::string> GetValueNames();

    bool ValueExists(const std::string &name);
    /// The size in bytes (a string's with its closing NUL), or -1 when the value is missing.
    int GetDataSize(const std::string &name);
    /// rdUnknown also for a missing value.
    TRegDataType GetDataType(const std::string &name);
    bool DeleteValue(const std::string &name);

    /// Throws ERegistryException when the value is missing or not an integer.
    int ReadInteger(const std::string &name);
    void WriteInteger(const std::string &name, int value);
    /// The empty text for a missing value; throws ERegistryException for a value of another type.
    std::string ReadString(const std::string &name);
    void WriteString(const std::string &name, const std::string &value);
    /// Copies the value into the buffer and returns its size; 0 for a missing value. Throws
    /// ERegistryException when the value is a string or an integer, or larger than the buffer.
    int ReadBinaryData(const std::string &name, void *buffer, int bufferSize);
    /// The value's bytes; empty for a missing value; throws as the buffer form does.
    std::string ReadBinaryData(const std::string &name);
    void WriteBinaryData(const std::string &name, const void *buffer, int size);
    void WriteBinaryData(const std::string &name, std::string_view bytes);

private:
    RegHive &hive();
    std::vector<std::string> resolve(const std::string &key, bool &valid) const;
    const RegValue *findValue(const std::string &name);
    void writeValue(const std::string &name, RegValue value);

    HKEY root_;
    std::shared_ptr<RegHive> hive_;
    std::vector<std::string> current_;
    bool open_ = false;
    bool readOnly_ = false;
};

/// Copies a key with its values and everything below it into another key (of the same or the
/// other root), merging with what is there, and writes the target hive. Paths start at the root.
/// False when the source key does not exist.
bool CopyRegistryKey(HKEY fromRoot, const std::string &fromPath, HKEY toRoot,
                     const std::string &toPath);

/// The registry-file text of a key with everything below it, its own section first; empty when
/// the key does not exist.
std::string ExportRegistryKey(HKEY root, const std::string &keyPath);

/// Applies the text of a registry file to the hive of root, but only when every key it names lies
/// at or below keyPath of that root; otherwise, or when the text is damaged, throws
/// ERegistryFileError naming sourceName and the line, and nothing is applied.
void ImportRegistryText(std::string_view text, const std::string &sourceName, HKEY root,
                        const std::string &keyPath);
/// The same for a registry file already read.
void ImportRegistryContent(const RegFileContent &content, const std::string &sourceName, HKEY root,
                           const std::string &keyPath);
