/*
 * Checks the editing of a puzzle's texts on two levels. TCustomFieldEditor works on plain
 * name=value lines without a grid, while ReadPuzzleInfo and StorePuzzleInfo carry the texts
 * between a TPuzzleInfo and a grid. The last test also writes the grid to a section and reads it
 * back, because some texts are trimmed on the way and others stay as typed.
 */
#include "app/PuzzleInfo.h"

#include "tests/model/NativeGridFixtures.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::u16string>;

// One call of Changed on a fresh editor. The before and after lists hold all the lines in order,
// so a case also proves that the other fields stay untouched.
struct CustomFieldCase
{
    const char *what;
    Lines before;
    std::u16string name, value;
    Lines after;
    bool addEnabled;
};

// A name that matches a whole field name changes that line at once. An unknown name leaves the
// lines alone and only turns AddEnabled on, provided neither the name nor the value is blank.
TEST(PuzzleInfoTest, CustomFieldsUpdateAtOnceOrOfferAdd)
{
    const CustomFieldCase cases[] = {
        {"an existing name updates that field",
         {u"source=old", u"city=Leeds"},
         u"city",
         u"York",
         {u"source=old", u"city=York"},
         false},
        {"the typed name is trimmed, the value kept",
         {u"city=Leeds"},
         u"  city ",
         u" York ",
         {u"city= York "},
         false},
        {"only the first field of the name changes",
         {u"a=1", u"a=2"},
         u"a",
         u"3",
         {u"a=3", u"a=2"},
         false},
        {"a name that only ends a field's name is new",
         {u"xcity=Leeds"},
         u"city",
         u"York",
         {u"xcity=Leeds"},
         true},
        {"a name that only begins a field's name is new",
         {u"cityname=Leeds"},
         u"city",
         u"York",
         {u"cityname=Leeds"},
         true},
        {"an empty value may update", {u"city=Leeds"}, u"city", u"", {u"city="}, false},
        {"a blank value adds nothing", {}, u"city", u"  ", {}, false},
        {"a blank name adds nothing", {u"=x"}, u" ", u"York", {u"=x"}, false},
    };
    for (const CustomFieldCase &c : cases) {
        TCustomFieldEditor editor(c.before);
        const TCustomFieldEditor::TChange change = editor.Changed(c.name, c.value);
        EXPECT_EQ(editor.Lines(), c.after) << c.what;
        EXPECT_EQ(change.AddEnabled, c.addEnabled) << c.what;
        // Each case that matches a field gives it a value different from the old one, so a changed
        // list and a reported line must go together.
        EXPECT_EQ(change.UpdatedLine.has_value(), c.before != c.after) << c.what;
    }
}

TEST(PuzzleInfoTest, LinesSplitAtTheFirstEquals)
{
    TCustomFieldEditor editor({u"url=a=b", u"plain"});
    // Only the first equals sign separates, so a value may contain more of them; a line without
    // one is all name and has an empty value.
    EXPECT_EQ(editor.Split(0), (std::pair<std::u16string, std::u16string>{u"url", u"a=b"}));
    EXPECT_EQ(editor.Split(1), (std::pair<std::u16string, std::u16string>{u"plain", u""}));
    // Add keeps the blanks of both texts, unlike Changed, which trims the name: " a " and " b "
    // become the line " a = b ".
    editor.Add(u" a ", u" b ");
    editor.Remove(0);
    EXPECT_EQ(editor.Lines(), (Lines{u"plain", u" a = b "}));
}

TEST(PuzzleInfoTest, StoredTextsSurviveTheFile)
{
    GridFixture fixture(5, 5);
    TGrid &grid = *fixture.Grid;
    // The xrights line ends like rights and stands before it, so a lookup that compared only the
    // end of a name would read or replace the wrong line.
    grid.Info.Metadata = {u"date=2026-12-15", u"format=x", u"xrights=kept", u"rights=old"};
    TPuzzleInfo info = ReadPuzzleInfo(grid);
    EXPECT_EQ(info.Date, u"2026-12-15");
    EXPECT_EQ(info.Rights, u"old");
    EXPECT_TRUE(info.Publisher.empty());
    info.Title = u" Winter \u00e9 ";
    info.Copyright = u"\u00a9 2026";
    info.Description = u"\r\n  Snow\u2014and ice \t\r\n";
    info.Instructions = u"  Solve it. ";
    info.Date.clear();
    info.Rights = u"all";
    info.Publisher = u"Press";
    info.CustomFields = {u"source=notes", u"city=York"};
    // Cleared first so that the check after the store proves that StorePuzzleInfo itself marks the
    // grid as modified.
    grid.SetModified(false);
    StorePuzzleInfo(grid, info);
    EXPECT_TRUE(grid.Modified());

    const auto read = ReadSection(WriteSection(grid, grid.FileVersion), grid.FileVersion,
                                  fixture.Main, fixture.Host);
    EXPECT_EQ(read->Info.Title, u" Winter \u00e9 ") << "the title is kept as typed";
    EXPECT_EQ(read->Info.Copyright, u"\u00a9 2026");
    EXPECT_EQ(read->Info.Description, u"Snow\u2014and ice");
    EXPECT_EQ(read->Info.Instructions, u"Solve it.");
    // The order matters here: rights keeps its old place after xrights, while publisher, which had
    // no line before, goes to the end.
    EXPECT_EQ(read->Info.Metadata,
              (Lines{u"format=x", u"xrights=kept", u"rights=all", u"publisher=Press"}))
        << "an emptied date is removed, others replaced in place or added";
    EXPECT_EQ(read->Info.CustomMetadata, info.CustomFields);
}

} // namespace
