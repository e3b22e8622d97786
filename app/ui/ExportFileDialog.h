#pragma once

#include "output/Exporter.h"

class TCWWin;

/// The save dialog of a puzzle window's exports: it proposes the puzzle's name in the export
/// folder ("Export Folder"), or in the puzzle's own folder when there is none or "Export same
/// folder" is set, and offers once to keep a new folder as the export folder.
class TExportFileDialog : public TExportHost
{
public:
    explicit TExportFileDialog(TCWWin &window) : window_(window) {}
    std::string AskExportFileName(const std::string &filter) override;

private:
    TCWWin &window_;
};
