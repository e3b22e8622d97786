#pragma once

// Puzzles for the output tests, read from the outside puzzle files, and the outside programs
// that check what the output writes.

#include "model/XmlPuzzle.h"
#include "model/XmlPuzzleFile.h"
#include "tests/model/GridFixture.h"
#include "tests/platform_qt/QtTestApplication.h"
#include "tests/support/Ghostscript.h"

#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

/// Tells the constructor that builds a grid from rows of text.
struct TextRows
{
};

/// A puzzle of the outside test data, with its fake main window and host, and the application
/// object that measuring text needs.
struct PuzzleFixture
{
    FakeMain Main;
    TellingHost Host;
    std::unique_ptr<TGrid> Grid;

    /// A puzzle XML file of the test data's jpz folder, such as "test.jpz".
    explicit PuzzleFixture(const std::string &name)
    {
        QtTestApplication();
        const TXmlPuzzleImport import =
            ReadXmlPuzzleFile(std::string(QV_TESTDATA_DIR) + "/jpz/" + name);
        Grid = std::make_unique<TGrid>(import.Width, import.Height, Main, Host);
        Grid->LoadFromXml(import.PuzzleXml);
    }

    /// A grid built from rows of text (see GridFixture::BuildRows).
    PuzzleFixture(const std::vector<std::string> &rows, TextRows)
        : Grid(std::make_unique<TGrid>(static_cast<int>(rows.at(0).size()),
                                       static_cast<int>(rows.size()), Main, Host))
    {
        QtTestApplication();
        GridFixture::BuildRows(*Grid, rows);
    }
};

inline std::string ReadWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteWholeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

/// Runs a program with an argument vector and returns what it wrote to its standard output;
/// status receives its exit status.
inline std::string RunAndRead(const std::vector<std::string> &arguments, int &status,
                              const std::string &scratchFolder)
{
    const std::string out = scratchFolder + "/program.out";
    std::vector<std::string> shell = {"sh", "-c", "exec \"$@\" > \"$0\" 2>/dev/null", out};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    status = RunProgram(shell);
    return ReadWholeFile(out);
}

/// A program on the PATH.
inline bool HasProgram(const std::string &name)
{
    return RunProgram({"sh", "-c", "command -v \"$0\" >/dev/null", name}) == 0;
}
