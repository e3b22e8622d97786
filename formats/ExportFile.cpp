/*
 * Passes the bytes to the file writer and turns its system errors into an EFileError with the file
 * name and reason.
 */
#include "formats/ExportFile.h"

#include "common/Exceptions.h"
#include "platform/SafeFile.h"

#include <system_error>

void WriteExportFile(const std::string &fileName, const std::string &bytes)
{
    try {
        WriteFileSafely(fileName, bytes);
    } catch (const std::system_error &error) {
        throw EFileError("Cannot write " + fileName + ": " + error.code().message());
    }
}
