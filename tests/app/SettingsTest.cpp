/*
 * Checks how ReadSettings turns registry values into a TSettings and how the exit, preference and
 * global-list functions treat the result. A test stores values under the user's key, calls read(),
 * and compares the fields or what was written back. One test goes further and runs TWordFinder
 * over the small word source TScoredWords, to show that reading the settings also changes what a
 * search finds.
 */
#include "app/Settings.h"

#include "platform/Registry.h"
#include "tests/support/AppTestFolder.h"
#include "words/Finder.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Gives each test an open, writable settings key in a temporary home. A failed assertion in SetUp
// keeps the test body from running.
class SettingsTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(reg_.OpenKey("\\Software\\Quorvane\\8", true)); }

    // Starts from a new TSettings each time, so nothing carries over from an earlier read except
    // through the registry. ProgramFolder is set before ReadSettings because the default folders
    // are built from it: /opt/qv gives /opt/qv/Grids for the grid library.
    TSettings read()
    {
        TSettings settings;
        settings.ProgramFolder = "/opt/qv";
        ReadSettings(reg_, settings);
        return settings;
    }

    // Declared before reg_, so the temporary home exists when the registry object is built and
    // outlives it.
    app_test::TempHome home_;
    TRegistry reg_{HKEY_CURRENT_USER};
};

TEST_F(SettingsTest, DefaultsAreWrittenBackForMissingIntegers)
{
    const TSettings s = read();
    EXPECT_EQ(s.SelectedBackground, 0x80FFFF);
    EXPECT_EQ(s.WindowWidth, 410);
    // The default is not just returned but stored, so the value is present in the registry after
    // the first read.
    EXPECT_EQ(reg_.ReadInteger("Window Width"), 410);
    EXPECT_EQ(s.ListDir, "/opt/qv");
    EXPECT_EQ(s.SettingsFile, "/opt/qv/SETTINGS.BIN");
    EXPECT_EQ(s.NoClueText, "No Clue");
    EXPECT_EQ(s.GridLibrary, "/opt/qv/Grids");
    // Keeps a closing slash, unlike ListDir, though both come from the same folder.
    EXPECT_EQ(s.DatabaseDir, "/opt/qv/");
    EXPECT_EQ(s.WordsFont.Name, "Courier New");
    EXPECT_EQ(s.WordsFont.Size(), 10);
    EXPECT_EQ(s.Vowels.front(), '[');
    EXPECT_EQ(s.AnagramList, "Default");
    EXPECT_EQ(s.WebService, "https://quorvane.invalid");
}

TEST_F(SettingsTest, SentinelAndBlobLengths)
{
    // This stored number stands for no colour of its own: it gives the same default, 0x80FFFF, as
    // a missing value.
    reg_.WriteInteger("Selected Background", 0x20000000);
    // The lengths are passed explicitly, since a plain literal would end at its first zero byte.
    // Four bytes are fewer than the 16 of a full List Usage, so the 7 is dropped and
    // MinAnagramScore stays 5.
    reg_.WriteBinaryData("List Usage", std::string("\x07\0\0\0", 4)); // too short
    // Twelve bytes hold 9, 1 and 1, lowest byte first. The 9 arrives as MinScore, while MinLength
    // reads 2, a number the blob does not contain.
    reg_.WriteBinaryData("Spell data", std::string("\x09\0\0\0\x01\0\0\0\x01\0\0\0", 12));
    reg_.WriteString("Words Font", "Arial"); // without its data the default font holds
    reg_.WriteString("List Dir", "/data/Word Lists/");
    reg_.WriteString("Settings File", "/data/settings.bin");
    reg_.WriteString("Template Dir", "/data/Templates");
    // Both closing slashes are cut from the address, not just the last one.
    reg_.WriteString("webservice", "http://127.0.0.1:8080//");
    const TSettings s = read();
    EXPECT_EQ(s.SelectedBackground, 0x80FFFF);
    EXPECT_EQ(s.ListUsage.MinAnagramScore, 5);
    EXPECT_EQ(s.ListUsage.MaxMatches, 10000);
    EXPECT_EQ(s.SpellData.MinScore, 9);
    EXPECT_EQ(s.SpellData.MinLength, 2);
    EXPECT_TRUE(s.SpellData.IgnoreUpperCase);
    EXPECT_EQ(s.WordsFont.Name, "Courier New");
    EXPECT_EQ(s.ListDir, "/data/Word Lists");
    EXPECT_EQ(s.ThemesFolder(), "/data/Word Lists/Themes");
    // No value of its own was stored; the folder follows from Template Dir plus "/Grids".
    EXPECT_EQ(s.GridLibrary, "/data/Templates/Grids");
    EXPECT_EQ(s.WebService, "http://127.0.0.1:8080");
}

TEST_F(SettingsTest, ExitWritesBackAndKeepsNoPasswordInTheClear)
{
    reg_.WriteString("username", "ann");
    reg_.WriteString("password", "secret");
    TSettings s = read();
    EXPECT_EQ(s.Password, "secret");
    s.RecentFiles = {"/p/a.qvn", "/p/b.qvn"};
    // Has a bit above the low 16, so a value cut to 16 bits would come back as 4 and fail.
    s.ShownHints = 0x40004;
    WriteExitSettings(reg_, s, "/p");
    // A password stored in plain text is still read, but the exit write removes that value.
    EXPECT_FALSE(reg_.ValueExists("password"));
    EXPECT_EQ(reg_.ReadInteger("Recent Files"), 2);
    // "Recent Files" holds the count and the entries are numbered from zero, so the second path is
    // File_1.
    EXPECT_EQ(reg_.ReadString("File_1"), "/p/b.qvn");
    EXPECT_EQ(reg_.ReadString("Puzzle Dir"), "/p");
    EXPECT_EQ(reg_.ReadInteger("Shown hints"), 0x40004);
    EXPECT_EQ(read().RecentFiles, s.RecentFiles);
}

TEST_F(SettingsTest, GlobalListsAreResolvedAgainstTheOpenLists)
{
    reg_.WriteInteger("Use global lists", 1);
    // One name per line. Names the callback rejects drop out and the rest keep their order; a
    // default list that is gone gives way to the name passed as last argument.
    reg_.WriteString("Global lists", "Default\r\nGone\r\nNames");
    reg_.WriteString("Global default list", "Gone");
    TSettings s = read();
    ResolveGlobalLists(
        s, [](const std::string &name) { return name != "Gone"; }, "Default");
    EXPECT_TRUE(s.UseGlobalLists);
    EXPECT_EQ(s.GlobalLists, (std::vector<std::string>{"Default", "Names"}));
    EXPECT_EQ(s.GlobalDefaultList, "Default");
}

/// Three words of one letter count, scored 29, 30 and 31.
class TScoredWords : public TWordSource
{
public:
    // Maps each byte to itself, so the words are compared as spelled. The counter is an int
    // because a uint8_t could never reach 256 and the loop would not end.
    TScoredWords()
    {
        for (int c = 0; c < 256; ++c)
            map_[c] = static_cast<uint8_t>(c);
    }
    const TCharTable &LetterMap() const override { return map_; }
    const TCharTable &UpperCase() const override { return map_; }
    const TCharTable &LowerCase() const override { return map_; }
    const std::array<bool, 256> &AlphaNumeric() const override { return letters_; }
    void Open() override {}
    void Close() override {}
    // A first of 0 means any initial letter. The visitor stands last in the condition, so it sees
    // matching words only, and its false ends the enumeration.
    void EnumWords(int letterCount, uint8_t first, const TVisitor &visit) override
    {
        for (const auto &[word, score] : {std::pair{"CAT", 29}, {"COT", 30}, {"CUT", 31}})
            if (letterCount == 3 && (first == 0 || first == word[0]) &&
                !visit(reinterpret_cast<const uint8_t *>(word), 3, static_cast<uint8_t>(score)))
                return;
    }

private:
    TCharTable map_;
    std::array<bool, 256> letters_{};
};

TEST_F(SettingsTest, TheMinimumFindScoreReachesTheSearch)
{
    // Neither the source nor the finder is given the settings, so a score limit can reach the
    // search only through state that read() leaves behind.
    const auto found = [] {
        TScoredWords words;
        TWordFinder finder;
        finder.SetPattern(words, "C?T", "[AEIOU]");
        TFoundWords result;
        finder.FindWords(words, result, false, 0, 1, 50);
        std::vector<std::string> names;
        for (const TFoundWord word : result)
            names.emplace_back(word.Word);
        return names;
    };
    // Four numbers, lowest byte first: 5, 5, 10000 (0x2710) and 30 (0x1E), the last being
    // MinFindScore. The limit is inclusive: COT with 30 stays, CAT with 29 goes.
    reg_.WriteBinaryData("List Usage", std::string("\5\0\0\0\5\0\0\0\x10\x27\0\0\x1E\0\0\0", 16));
    EXPECT_EQ(read().ListUsage.MinFindScore, 30);
    EXPECT_EQ(found(), (std::vector<std::string>{"COT", "CUT"}));
    reg_.DeleteValue("List Usage");
    // Called for its effect alone: with the blob gone it puts the default limit back, and CAT is
    // found again.
    read();
    EXPECT_EQ(found(), (std::vector<std::string>{"CAT", "COT", "CUT"}));
}

} // namespace

// What Preferences saves as default is what the next start reads, the words font and the
// selected background's default colour included.
TEST_F(SettingsTest, PreferencesSavedAsDefaultAreReadAtTheNextStart)
{
    // Without its folders the settings are taken as broken, and the no-clue text with them.
    reg_.WriteString("List Dir", "/data/Word Lists");
    reg_.WriteString("Settings File", "/data/settings.bin");
    reg_.WriteString("Template Dir", "/data/Templates");
    // Reading first gives the fields not changed below their usual values before everything is
    // saved.
    TSettings saved = read();
    saved.AutofindAlternatives = true;
    saved.InfoOnOpen = true;
    saved.ExportSameFolder = true;
    saved.MakeBackups = true;
    saved.RightDownToggle = false;
    saved.CluesByDirection = true;
    saved.CursorColour = 0x00FF00;
    saved.SelectedBackground = 0xC0C0C0;
    saved.SelectedForeground = 0x800000;
    saved.SelectedKeyword = 0x008080;
    saved.PuzzleVisibleColour = 0x000000;
    saved.DefDatabaseClue = 2;
    saved.UppercaseAnswers = true;
    saved.NoClueText = "(no clue yet)";
    saved.DatabaseFormats = 3;
    saved.NoOrphanClues = true;
    saved.RecentFirst = true;
    saved.AutoDictavoFormat = 2;
    saved.WordsFont.Name = "DejaVu Sans Mono";
    saved.WordsFont.SetSize(12);
    saved.WordsFont.Style = fsBold | fsItalic;
    WritePreferenceSettings(reg_, saved);

    // A separate TSettings, so a field can match only if it went through the registry.
    const TSettings s = read();
    EXPECT_TRUE(s.AutofindAlternatives);
    EXPECT_TRUE(s.InfoOnOpen);
    EXPECT_TRUE(s.ExportSameFolder);
    EXPECT_TRUE(s.MakeBackups);
    EXPECT_FALSE(s.RightDownToggle);
    EXPECT_TRUE(s.CluesByDirection);
    EXPECT_EQ(s.CursorColour, 0x00FF00);
    EXPECT_EQ(s.SelectedBackground, 0xC0C0C0);
    EXPECT_EQ(s.SelectedForeground, 0x800000);
    EXPECT_EQ(s.SelectedKeyword, 0x008080);
    EXPECT_EQ(s.PuzzleVisibleColour, 0x000000);
    EXPECT_EQ(s.DefDatabaseClue, 2);
    EXPECT_TRUE(s.UppercaseAnswers);
    EXPECT_EQ(s.NoClueText, "(no clue yet)");
    EXPECT_EQ(s.DatabaseFormats, 3);
    EXPECT_TRUE(s.NoOrphanClues);
    EXPECT_TRUE(s.RecentFirst);
    EXPECT_EQ(s.AutoDictavoFormat, 2);
    EXPECT_EQ(s.WordsFont.Name, "DejaVu Sans Mono");
    EXPECT_EQ(s.WordsFont.Size(), 12);
    EXPECT_EQ(s.WordsFont.Style, fsBold | fsItalic);
    // The font's name and its data are separate values, and a name without data is ignored on
    // reading, so this blob has to be written at its full size.
    EXPECT_EQ(reg_.ReadBinaryData("Words Font Data").size(), 12u);
}
