#pragma once

#include <string>

class TGrid;
struct TPrintSettings;

/// The printable worksheet of a web page as a PDF file: the puzzle with its clues (or word
/// list) in columns on one page, laid out as the worksheet printing's saved choices ("Word
/// Print") say. The file is written whole or not at all.
void SavePdf(TGrid &grid, const std::string &fileName, const TPrintSettings &settings);
