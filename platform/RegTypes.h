#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

/// The two registry roots the program uses, with their classic values.
enum HKEY : uint32_t
{
    HKEY_CURRENT_USER = 0x80000001,
    HKEY_LOCAL_MACHINE = 0x80000002
};

/// Value types as the .reg files and the classic registry number them.
enum RegValueType : uint32_t
{
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
    REG_QWORD = 11,
};

/// A failed registry operation: a missing or mistyped value, a key that cannot be created, a
/// hive file that cannot be read or written.
class ERegistryException : public std::runtime_error
{
public:
    explicit ERegistryException(const std::string &message) : std::runtime_error(message) {}
};

/// A registry file that cannot be read as one; names the file and the line (0 for the file as a
/// whole).
class ERegistryFileError : public ERegistryException
{
public:
    ERegistryFileError(const std::string &fileName, int line, const std::string &reason)
        : ERegistryException(describe(fileName, line, reason)), fileName_(fileName), line_(line)
    {
    }

    const std::string &FileName() const { return fileName_; }
    int Line() const { return line_; }

private:
    static std::string describe(const std::string &fileName, int line, const std::string &reason)
    {
        std::string where = "Registry file \"" + fileName + "\"";
        if (line > 0)
            where += ", line " + std::to_string(line);
        return where + ": " + reason;
    }

    std::string fileName_;
    int line_;
};

/// The name of a root as registry files write it ("HKEY_CURRENT_USER").
inline const char *RootKeyName(HKEY root)
{
    return root == HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}
