#pragma once

#include <string>

class TExporter;
class TExportSettings;

// The writers of the document formats: each renders the exporter's puzzle with the options of
// the settings list into the file (written whole or not at all), or onto the clipboard where
// the file name is empty and the format copies.

void ExportRichText(TExporter &exporter, const TExportSettings &settings,
                    const std::string &fileName);
void ExportPlainText(TExporter &exporter, const TExportSettings &settings,
                     const std::string &fileName);
void ExportPdf(TExporter &exporter, const TExportSettings &settings, const std::string &fileName);
void ExportPicture(TExporter &exporter, const TExportSettings &settings,
                   const std::string &fileName);
void ExportMetafile(TExporter &exporter, const TExportSettings &settings,
                    const std::string &fileName);
void ExportEps(TExporter &exporter, const TExportSettings &settings, const std::string &fileName);
void ExportPdfImage(TExporter &exporter, const TExportSettings &settings,
                    const std::string &fileName);
