#pragma once

#include "common/Exceptions.h"

#include <optional>
#include <string>
#include <vector>

/// A setting that must be a number is missing or is not one; it ends the export.
class EConvertError : public EQvError
{
public:
    using EQvError::EQvError;
};

/// The settings list of an export: name=value lines, in order, as the export dialog builds them
/// from its controls and a saved export format (".exp") holds them. The name is the text before
/// the first "="; the first line of a name counts.
class TExportSettings
{
public:
    TExportSettings() = default;
    explicit TExportSettings(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    /// Reads a saved list, one line a setting (CR LF or LF). Throws EFileError when the file
    /// cannot be read or is far larger than any list.
    static TExportSettings Load(const std::string &fileName);
    /// Writes the list whole or not at all. Throws EFileError on failure.
    void Save(const std::string &fileName) const;

    const std::vector<std::string> &Lines() const { return lines_; }
    void Add(const std::string &name, const std::string &value);

    /// The value of the name; none when no line has it.
    std::optional<std::string> Value(const std::string &name) const;
    /// The value of the name, or the default when no line has it.
    std::string ValueOr(const std::string &name, const std::string &defaultValue) const;
    /// The value is "1": a chosen item, a checked box.
    bool IsOn(const std::string &name) const;
    /// The value as a whole number. A missing or non-numeric value throws EConvertError.
    int Number(const std::string &name) const;
    /// The value as a whole number, or the default when no line has it. A value that is not
    /// a number throws EConvertError.
    int NumberOr(const std::string &name, int defaultValue) const;

private:
    std::vector<std::string> lines_;
};

/// Saved lists and groups are small text files; a file past this size is refused unread.
constexpr size_t MaxExportListFileSize = 1024 * 1024;

/// The lines of a small text file (CR LF or LF ends a line; a final line end adds no line).
/// Throws EFileError when the file cannot be read or is larger than MaxExportListFileSize.
std::vector<std::string> ReadExportListFile(const std::string &fileName);
/// Writes lines ended by CR LF whole or not at all. Throws EFileError on failure.
void WriteExportListFile(const std::string &fileName, const std::vector<std::string> &lines);
