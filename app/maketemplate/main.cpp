// Writes the default template that the build stages with the program: an empty grid of the
// given size with the settings every new puzzle starts with.
#include "app/NativeFile.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/HeadlessMain.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s template.ctm width height\n", argv[0]);
        return 2;
    }
    try {
        // The settings every new puzzle of a fresh installation starts with.
        THeadlessSettings fresh;
        fresh.EditWithNumbers = true;
        fresh.GlobalDefaultListName = "Default";
        THeadlessMain program(fresh);
        TGridHost host;
        TGrid grid(std::stoi(argv[2]), std::stoi(argv[3]), program, host);
        grid.SetSymmetry(symNormal);
        grid.Renumber();
        SaveNativePuzzle(grid, argv[1], false);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
        return 1;
    }
    return 0;
}
