// The steps of the worksheet's page-fit trials.
#include "output/WorksheetFit.h"

#include <gtest/gtest.h>
#include <ostream>

// Checks, one step at a time, the search for sizes that let a worksheet fit its page. Each table
// row gives the sizes before a step, the result of the last layout, and the sizes and verdict
// NextFitTrial must give; it starts from its own sizes, not from the row before. PrintTo stands
// outside the unnamed namespace so that GoogleTest can find it by argument type and show readable
// fields on a failure.
void PrintTo(const TWorksheetSizes &sizes, std::ostream *out)
{
    *out << "{square " << sizes.Square << (sizes.GridCanShrink ? " shrinkable" : "")
         << ", placement " << int{sizes.Placement} << ", " << sizes.FontSize << " pt, spacing "
         << sizes.Spacing << "}";
}

namespace {

struct FitStep
{
    const char *Name;
    TWorksheetSizes Before;
    bool BesideLeftGrid;
    // Decides how hard to shrink once the grid is fixed: at 30 the spacing halves and a 12 point
    // font drops to 9, at 50 a 10 point font loses one point, at 90 only the spacing gives way,
    // from 100 to 80.
    int PlacedPercent;
    TWorksheetSizes After; // Before when the trials end
    bool Continues;
};

// Results are whole numbers within limits: a square of 540 less a tenth is 486, raised to 500 and
// marked as no longer shrinkable; 12 points less a fifth is 9.6, cut to 9.
TEST(WorksheetFit, EachTrialChangesOneSize)
{
    // Square, can shrink, placement, font points, spacing; the job started with spacing 100.
    const FitStep steps[] = {
        {"beside a left grid: the grid shrinks and moves right",
         {700, true, 0, 12, 100},
         true,
         90,
         {630, true, 2, 12, 100},
         true},
        {"less than half fitted: the grid shrinks by a quarter",
         {700, true, 1, 12, 100},
         false,
         40,
         {525, true, 2, 12, 100},
         true},
        {"the grid stops at 5 mm",
         {540, true, 0, 12, 100},
         true,
         90,
         {500, false, 2, 12, 100},
         true},
        {"a right grid with a large font keeps its size",
         {700, true, 2, 12, 100},
         false,
         60,
         {700, true, 2, 11, 100},
         true},
        {"less than a third: spacing halved, font by a fifth",
         {500, false, 0, 12, 100},
         false,
         30,
         {500, false, 0, 9, 50},
         true},
        {"less than a third: a small font does not grow",
         {500, false, 0, 7, 100},
         false,
         30,
         {500, false, 0, 7, 50},
         true},
        {"nearly all: 0.2 mm less spacing",
         {500, false, 0, 10, 100},
         false,
         90,
         {500, false, 0, 10, 80},
         true},
        {"a 10 point font shrinks, spacing kept",
         {500, false, 0, 10, 100},
         false,
         50,
         {500, false, 0, 9, 100},
         true},
        {"a small font halves the spacing first",
         {500, false, 0, 9, 40},
         false,
         50,
         {500, false, 0, 9, 20},
         true},
        {"then the font shrinks and the spacing comes back",
         {500, false, 0, 9, 20},
         false,
         50,
         {500, false, 0, 8, 100},
         true},
        {"below 7 points with no spacing left the trials end",
         {500, false, 0, 6, 20},
         false,
         50,
         {500, false, 0, 6, 20},
         false},
    };
    for (const FitStep &step : steps) {
        // NextFitTrial changes the sizes in place, so it works on a copy.
        TWorksheetSizes sizes = step.Before;
        EXPECT_EQ(NextFitTrial(sizes, 100, step.BesideLeftGrid, step.PlacedPercent, 100),
                  step.Continues)
            << step.Name;
        // Compared even when the trials end: the last row expects false and untouched sizes.
        EXPECT_EQ(sizes, step.After) << step.Name;
    }
}

} // namespace
