#pragma once

// The main window as the import fuzz targets give it: each import gets a plain grid of the asked
// size in a window that does nothing, and a refused import's grid is dropped again.

#include "FuzzGrid.h"
#include "app/NativeFile.h"
#include "common/Exceptions.h"
#include "formats/ImportSession.h"
#include "model/Grid.h"

#include <memory>
#include <string>

class ImportFuzzTarget : public TImportTarget
{
public:
    void SetImporting(bool) override {}
    TGrid &NewGridForImport(const TImportRequest &, int width, int height) override
    {
        grid_ = std::make_unique<TGrid>(width, height, main_, host_);
        return *grid_;
    }
    void DiscardImport(TGrid &) override { grid_.reset(); }

private:
    FuzzMain main_;
    TGridHost host_;
    std::unique_ptr<TGrid> grid_;
};

/// Runs one import over the bytes, with and without Ctrl; a refusal (ECaptionedError) is what a
/// hostile file may get, anything else is a finding. An imported puzzle
/// must also save as a native file and take an Undo.
template <typename Import> int RunImportFuzz(const uint8_t *data, size_t size, Import import)
{
    SilenceMessageBoxes();
    ImportFuzzTarget target;
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    for (const bool ctrl : {false, true}) {
        try {
            TGrid &grid = *import(target, TImportRequest{"fuzz", "", ctrl}, bytes).Grid;
            SaveNativePuzzleToString(grid, "fuzz.qvn");
            grid.Undo();
        } catch (const ECaptionedError &) {
        }
    }
    return 0;
}
