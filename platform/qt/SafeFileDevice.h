#pragma once

#include "platform/SafeFile.h"

#include <QIODevice>
#include <optional>
#include <string>
#include <system_error>

/// A write-only device over a SafeFile, for what Qt writes for us (PDF, pictures, SVG): hand it
/// to QPdfWriter, QImageWriter or QSvgGenerator in place of a file name. Qt's writers do not
/// report a failed write, so the device keeps the first failure, and Commit reports it instead
/// of putting a cut file in the old one's place.
class SafeFileDevice : public QIODevice
{
public:
    /// Opens the device for writing; mode as for SafeFile.
    explicit SafeFileDevice(const std::string &fileName, std::optional<mode_t> mode = std::nullopt);

    /// Closes the device and replaces the file, or throws std::system_error naming the file
    /// when a write failed or the file cannot be replaced; the old file then stays.
    void Commit();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    SafeFile file_;
    std::optional<std::system_error> failure_;
};
