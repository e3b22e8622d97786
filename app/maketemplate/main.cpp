// Writes the default template that the build stages with the program: an empty grid of the
// given size with the settings every new puzzle starts with.
#include "app/NativeFile.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/MainServices.h"
#include "model/RandomGenerator.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

/// What a grid asks of the program, as a new puzzle of a fresh installation has it.
class TFreshProgram : public TMainServices
{
public:
    void SetStatusText(const std::string &) override {}
    void UpdateWindowCaptions() override {}
    bool EditWithNumbers() const override { return true; }
    bool KeepCluesWithText() const override { return false; }
    void SetKeepCluesWithText(bool) override {}
    void ReleaseClueDatabase(TClueDatabase *) override {}
    TRandomGenerator &ProgramRandom() override { return random_; }
    std::vector<TWordListEntry> OpenWordLists() const override { return {}; }
    bool UseGlobalLists() const override { return false; }
    std::string GlobalDefaultListName() const override { return "Default"; }
    void SetGlobalDefaultListName(const std::string &) override {}
    void DeleteWordFromList(const std::string &, const std::string &) override {}
    int ShowHintOnce(const std::string &, const std::string &, unsigned, unsigned) override
    {
        return 0;
    }

private:
    TRandomGenerator random_{1};
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s template.ctm width height\n", argv[0]);
        return 2;
    }
    try {
        TFreshProgram program;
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
