#pragma once

#include "common/ReadReport.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/MainServices.h"
#include "model/RandomGenerator.h"

#include <memory>
#include <string>
#include <vector>

/// The main window as the model tests see it: settings they set, and records of what the grid
/// asked.
class FakeMain : public TMainServices
{
public:
    std::vector<std::string> StatusTexts;
    int CaptionUpdates = 0;
    bool EditWithNums = false;
    bool KeepClues = false;
    int Releases = 0;
    std::vector<TClueDatabase *> ReleasedDatabases;
    TRandomGenerator Random{12345};
    std::vector<TWordListEntry> Lists;
    bool GlobalLists = false;
    std::string GlobalDefault;
    std::vector<std::pair<std::string, std::string>> DeletedWords;
    std::vector<unsigned> HintsShown;
    std::vector<std::string> HintCaptions;
    int HintAnswer = 1;
    TDatabaseCluePrefs DatabasePrefs;

    void SetStatusText(const std::string &text) override { StatusTexts.push_back(text); }
    void UpdateWindowCaptions() override { ++CaptionUpdates; }
    bool EditWithNumbers() const override { return EditWithNums; }
    bool KeepCluesWithText() const override { return KeepClues; }
    void SetKeepCluesWithText(bool keep) override { KeepClues = keep; }
    void ReleaseClueDatabase(TClueDatabase *database) override
    {
        ++Releases;
        if (database)
            ReleasedDatabases.push_back(database);
    }
    TRandomGenerator &ProgramRandom() override { return Random; }
    std::vector<TWordListEntry> OpenWordLists() const override { return Lists; }
    bool UseGlobalLists() const override { return GlobalLists; }
    std::string GlobalDefaultListName() const override { return GlobalDefault; }
    void SetGlobalDefaultListName(const std::string &name) override { GlobalDefault = name; }
    void DeleteWordFromList(const std::string &list, const std::string &word) override
    {
        DeletedWords.emplace_back(list, word);
    }
    int ShowHintOnce(const std::string &caption, const std::string &, unsigned,
                     unsigned bit) override
    {
        HintsShown.push_back(bit);
        HintCaptions.push_back(caption);
        return HintAnswer;
    }
    TDatabaseCluePrefs DatabaseCluePrefs() const override { return DatabasePrefs; }
    std::string LastStatus() const { return StatusTexts.empty() ? "" : StatusTexts.back(); }
};

/// The puzzle window as the model tests see it: what the grid told the user.
class TellingHost : public TGridHost
{
public:
    std::vector<TReadNotice> Told;

    void Tell(const TReadNotice &notice) override { Told.push_back(notice); }
    std::string LastTold() const { return Told.empty() ? "" : Told.back().Text; }
};

/// A grid with its fake main window and host. Rows of text build the squares: '#' block, '.'
/// empty letter square, '~' void, '*' clue square, any other character that letter.
struct GridFixture
{
    FakeMain Main;
    TellingHost Host;
    std::unique_ptr<TGrid> Grid;

    GridFixture(int width, int height) : Grid(std::make_unique<TGrid>(width, height, Main, Host)) {}

    explicit GridFixture(const std::vector<std::string> &rows)
        : GridFixture(static_cast<int>(rows.at(0).size()), static_cast<int>(rows.size()))
    {
        Build(rows);
    }

    void Build(const std::vector<std::string> &rows) { BuildRows(*Grid, rows); }

    /// Builds the squares of a grid from rows of text, as the constructor does.
    static void BuildRows(TGrid &grid, const std::vector<std::string> &rows)
    {
        for (int y = 1; y <= grid.Height(); ++y)
            for (int x = 1; x <= grid.Width(); ++x) {
                TSquare &square = *grid.SquareAt(x, y);
                const char c = rows[y - 1][x - 1];
                if (c == '#')
                    grid.MakeBlock(square);
                else if (c == '~')
                    grid.MakeVoid(square);
                else if (c == '*')
                    grid.MakeClueSquare(square);
                else
                    grid.SetLetter(c == '.' ? UnfilledLetterCode : c, square);
            }
        grid.Renumber();
        grid.History().Clear();
        grid.SetModified(false);
    }

    TSquare &At(int x, int y) { return *Grid->SquareAt(x, y); }
    TClueSquare &ClueAt(int x, int y) { return static_cast<TClueSquare &>(At(x, y)); }

    /// The word-start flags as text, one row a line: 'a' across, 'd' down, 'b' both, '.' none.
    std::string Starts() const
    {
        std::string text;
        for (int y = 1; y <= Grid->Height(); ++y) {
            for (int x = 1; x <= Grid->Width(); ++x) {
                const TSquare &s = Grid->GetSquare(x, y);
                text +=
                    s.StartsAcross() ? (s.StartsDown() ? 'b' : 'a') : (s.StartsDown() ? 'd' : '.');
            }
            text += '\n';
        }
        return text;
    }

    /// The number texts, row by row, "-" for none.
    std::vector<std::string> Numbers() const
    {
        std::vector<std::string> numbers;
        for (int i = 0; i < Grid->SquareCount(); ++i) {
            const std::string &n = Grid->SquareAtIndex(i).NumberText;
            numbers.push_back(n.empty() ? "-" : n);
        }
        return numbers;
    }
};
