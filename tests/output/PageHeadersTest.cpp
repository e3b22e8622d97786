// Page-header sets: which texts a set shows, what the editor stores, and the default-headers
// file, including damaged ones.
#include "output/PageHeaders.h"

#include "OutputFixture.h"
#include "common/Exceptions.h"

#include <gtest/gtest.h>

namespace {

const std::vector<std::string> six = {"a1", "a2", "a3", "b1", "b2", "b3"};
const std::vector<std::string> three = {"a1", "a2", "a3"};

TEST(PageHeaders, SetsFromTheGridOrTheDefaults)
{
    using Texts = std::array<std::string, 3>;
    EXPECT_EQ(HeaderSetTexts({}, six, 1), (Texts{"b1", "b2", "b3"}));
    EXPECT_EQ(HeaderSetTexts({}, three, 1), (Texts{"a1", "a2", "a3"}));
    EXPECT_EQ(HeaderSetTexts(three, six, 1), (Texts{"a1", "a2", "a3"}));
    EXPECT_EQ(HeaderSetTexts({"x"}, six, 0), (Texts{"x", "", ""}));
}

TEST(PageHeaders, EditorComposesTheListThatOkStores)
{
    // A puzzle without headers, set B asked for, defaults of one set: set A, both the same.
    THeaderEditorState state;
    state.Load({}, three, 1);
    EXPECT_TRUE(state.BothSame());
    EXPECT_EQ(state.Editors[0], "a1");
    state.Editors[0] = "edited";
    EXPECT_EQ(state.Compose(), (std::vector<std::string>{"edited", "a2", "a3"}));

    // Editing set B with the sets apart: the unchanged set A first, the edited set B after it.
    state.Load(six, three, 1);
    EXPECT_FALSE(state.BothSame());
    state.Editors[2] = "B main";
    EXPECT_EQ(state.Compose(), (std::vector<std::string>{"a1", "a2", "a3", "b1", "b2", "B main"}));
    state.SwitchTo(0);
    EXPECT_EQ(state.Editors[0], "a1");
    state.SwitchTo(1);
    EXPECT_EQ(state.Editors[2], "B main");

    // Unchecking "Both headers the same" starts set B as a copy of set A.
    state.Load(three, {}, 0);
    state.SetBothSame(false);
    state.SwitchTo(1);
    state.Editors[1] = "only B";
    EXPECT_EQ(state.Compose(), (std::vector<std::string>{"a1", "a2", "a3", "a1", "only B", "a3"}));
    state.SetBothSame(true);
    EXPECT_EQ(state.Compose().size(), 3u);
}

TEST(PageHeaders, SettingsFileRoundTripAndDamagedFiles)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/settings.bin";
    WriteHeaderFile(path, six);
    EXPECT_EQ(ReadHeaderFile(path), six);
    const std::string bytes = ReadWholeFile(path);
    const std::vector<std::string> empty(3);
    // Missing, cut short, or with a count or length past the bytes there: three empty headers.
    EXPECT_EQ(ReadHeaderFile(dir.path().toStdString() + "/none.bin"), empty);
    WriteWholeFile(path, bytes.substr(0, bytes.size() - 1));
    EXPECT_EQ(ReadHeaderFile(path), empty);
    WriteWholeFile(path, std::string("\xFF\xFF\xFF\x7F", 4) + bytes.substr(4));
    EXPECT_EQ(ReadHeaderFile(path), empty);
    std::string longEntry = bytes;
    longEntry[4] = '\xFF';
    longEntry[7] = '\x7F';
    WriteWholeFile(path, longEntry);
    EXPECT_EQ(ReadHeaderFile(path), empty);
    // Fewer than three entries cannot fill the editors.
    WriteHeaderFile(path, {"only"});
    EXPECT_EQ(ReadHeaderFile(path), empty);
    EXPECT_THROW(WriteHeaderFile(dir.path().toStdString() + "/no/such/folder/x.bin", six),
                 EFileError);
}

} // namespace
