#pragma once

#include <string>

/// Writes an exported file whole or not at all, so that a failed export leaves an older file as
/// it was. Throws EFileError naming the file and the reason.
void WriteExportFile(const std::string &fileName, const std::string &bytes);
