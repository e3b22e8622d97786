#pragma once

// What the fuzz targets give a grid: a main window and a host that do nothing, and no message
// boxes.

#include "model/GridHost.h"
#include "model/MainServices.h"
#include "model/RandomGenerator.h"
#include "platform/MessageBox.h"

class FuzzMain : public TMainServices
{
public:
    void SetStatusText(const std::string &) override {}
    void UpdateWindowCaptions() override {}
    bool EditWithNumbers() const override { return false; }
    bool KeepCluesWithText() const override { return false; }
    void SetKeepCluesWithText(bool) override {}
    void ReleaseClueDatabase(TClueDatabase *) override {}
    TRandomGenerator &ProgramRandom() override { return random_; }
    std::vector<TWordListEntry> OpenWordLists() const override { return {{"Base", nullptr}}; }
    bool UseGlobalLists() const override { return false; }
    std::string GlobalDefaultListName() const override { return {}; }
    void SetGlobalDefaultListName(const std::string &) override {}
    void DeleteWordFromList(const std::string &, const std::string &) override {}
    int ShowHintOnce(const std::string &, const std::string &, unsigned, unsigned) override
    {
        return 0;
    }

private:
    TRandomGenerator random_{1};
};

inline void SilenceMessageBoxes()
{
    static const bool done = [] {
        SetMessageBoxHandler(
            [](TMessageOwner, const std::string &, const std::string &, unsigned) { return IDOK; });
        return true;
    }();
    (void)done;
}
