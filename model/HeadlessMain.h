#pragma once

#include "model/MainServices.h"
#include "model/RandomGenerator.h"

#include <string>
#include <utility>
#include <vector>

/// The settings a program without a main window gives its grids.
struct THeadlessSettings
{
    /// "Edit with nums".
    bool EditWithNumbers = false;
    std::string GlobalDefaultListName;
    std::vector<TWordListEntry> OpenWordLists;
};

/// What a grid asks of the program where no main window runs (the command-line tools, the
/// benchmarks, the fuzz targets): the settings it was given, no status bar, no hints shown,
/// and nothing the grid sets is kept.
class THeadlessMain : public TMainServices
{
public:
    explicit THeadlessMain(THeadlessSettings settings = {}) : settings_(std::move(settings)) {}

    void SetStatusText(const std::string &) override {}
    void UpdateWindowCaptions() override {}
    bool EditWithNumbers() const override { return settings_.EditWithNumbers; }
    bool KeepCluesWithText() const override { return false; }
    void SetKeepCluesWithText(bool) override {}
    void ReleaseClueDatabase(TClueDatabase *) override {}
    TRandomGenerator &ProgramRandom() override { return random_; }
    std::vector<TWordListEntry> OpenWordLists() const override { return settings_.OpenWordLists; }
    bool UseGlobalLists() const override { return false; }
    std::string GlobalDefaultListName() const override { return settings_.GlobalDefaultListName; }
    void SetGlobalDefaultListName(const std::string &) override {}
    void DeleteWordFromList(const std::string &, const std::string &) override {}
    int ShowHintOnce(const std::string &, const std::string &, unsigned, unsigned) override
    {
        return 0;
    }

private:
    const THeadlessSettings settings_;
    TRandomGenerator random_{1};
};
