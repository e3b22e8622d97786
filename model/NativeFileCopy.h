#pragma once

#include "model/GridFileServices.h"
#include "model/GridHost.h"

#include <memory>
#include <string>

class TGrid;
class TMainServices;

/// A grid read from the bytes of a native puzzle file, apart from any window: what a save checks
/// reads back, and what an import measures in its other stored forms. It owns the services and
/// the host the grid reads with.
class TNativeFileCopy
{
public:
    /// Reads the whole file; throws what the native reader throws on bytes it refuses.
    TNativeFileCopy(const std::string &data, TMainServices &main);
    /// A copy of the grid as it stands, through the native file of it (NativeFileBytes).
    explicit TNativeFileCopy(TGrid &grid);
    ~TNativeFileCopy();

    TGrid &Grid() { return *grid_; }

private:
    TGridFileServices services_;
    TGridHost host_;
    std::unique_ptr<TGrid> grid_;
};

/// The native file of the grid as it stands, in the version this program writes: its numbers
/// and clues as they are, not first brought in step with the answers as a save does (which only
/// moves clues or takes them off).
std::string NativeFileBytes(TGrid &grid);
