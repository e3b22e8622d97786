#pragma once

// What the fuzz targets give a grid: a main window and a host that do nothing, and no message
// boxes.

#include "model/GridHost.h"
#include "model/HeadlessMain.h"
#include "platform/MessageBox.h"

/// A grid's program with one open list, "Base", that is not loaded.
class FuzzMain : public THeadlessMain
{
public:
    FuzzMain() : THeadlessMain(settings()) {}

private:
    static THeadlessSettings settings()
    {
        THeadlessSettings settings;
        settings.OpenWordLists = {{"Base", nullptr}};
        return settings;
    }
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
