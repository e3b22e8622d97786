// The export engine: which formats and items a puzzle allows, the names a group writes, zipped
// groups, saved formats and groups, and every writer's file read back by an outside tool or by
// the program's own reader.
#include "output/Exporter.h"

#include "OutputFixture.h"
#include "PdfCheck.h"
#include "formats/CmoImport.h"
#include "formats/PuzImport.h"
#include "formats/PuzzleFileExport.h"
#include "model/KeyWord.h"
#include "output/GridRendering.h"
#include "output/PlainText.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/app/ImportTestTarget.h"

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

/// The save dialog answers with the names a test gives it, in order; then it is cancelled.
class ScriptedExportHost : public TExportHost
{
public:
    // Used from the front and erased as they are used, so a test lists the names in the order the
    // dialogs will open.
    std::vector<std::string> Answers;
    // One entry for each time the dialog opens, so the count tells a test how often the exporter
    // asked, as well as which filter it asked with.
    std::vector<std::string> Filters;

    // The filter is recorded before the answers are looked at, so a cancelled dialog leaves its
    // trace too. An empty name stands for Cancel, and the exporter turns it into EAbort, as
    // CancelledSaveDialogEndsQuietly checks.
    std::string AskExportFileName(const std::string &filter) override
    {
        Filters.push_back(filter);
        if (Answers.empty())
            return {};
        std::string answer = Answers.front();
        Answers.erase(Answers.begin());
        return answer;
    }
};

/// A puzzle, an exporter for it, and a scratch folder holding the exports folder and the
/// temporary folder (so that what a zipped group leaves behind can be seen).
struct ExportFixture
{
    PuzzleFixture Puzzle;
    QTemporaryDir Scratch;
    ScriptedExportHost Host;
    // Built from Scratch, so it must stay declared after it: members are initialised in the order
    // of declaration, whatever the order in a constructor.
    std::string Folder = Scratch.path().toStdString();
    // Declared after the puzzle and the host it is built from. Members are destroyed in reverse
    // order, so the exporter goes first while both still exist.
    std::unique_ptr<TExporter> Exporter;
    // Read while the members are initialised, which is before setUp() changes TMPDIR. An unset
    // variable and an empty one both give an empty string here, and the destructor unsets the
    // variable in either case.
    std::string OldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";

    explicit ExportFixture(const std::string &puzzle = "test.jpz") : Puzzle(puzzle) { setUp(); }
    // The TextRows tag picks the constructor that builds a grid from rows of letters, with # for a
    // block, instead of loading a puzzle file by name.
    ExportFixture(const std::vector<std::string> &rows, TextRows) : Puzzle(rows, TextRows{})
    {
        setUp();
    }
    // The body runs before the members are destroyed, so TMPDIR no longer points into the scratch
    // folder when QTemporaryDir removes it.
    ~ExportFixture()
    {
        if (OldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", OldTmp.c_str(), 1);
    }

    // Shared by both constructors and run once the puzzle is loaded. The folders come first
    // because SaveFormat writes into Exports and TMPDIR must name a folder that exists. The
    // exporter is made last, from the finished environment.
    void setUp()
    {
        fs::create_directories(Folder + "/Exports");
        fs::create_directories(Folder + "/tmp");
        setenv("TMPDIR", (Folder + "/tmp").c_str(), 1);
        TExportEnvironment environment;
        environment.ExportsFolder = Folder + "/Exports";
        environment.Clues.NoClueText = "No clue yet";
        Exporter = std::make_unique<TExporter>(*Puzzle.Grid, Host, environment);
    }

    void SaveFormat(const std::string &name, const std::vector<std::string> &lines)
    {
        // The .exp file goes where the exporter looks for saved formats. A test can then name it
        // in ExportWithFormat or in a group without giving a folder.
        TExportSettings(lines).Save(Folder + "/Exports/" + name + ".exp");
    }

    // Gives a place beside Exports and tmp, not inside them, so files exported through this path
    // do not mix with saved formats or temporary files.
    std::string Path(const std::string &name) const { return Folder + "/" + name; }
};

// Bit n of the set stands for entry n of ExportFormats(). A set with bits 0 and 2, the value 5,
// gives "0 2 ". Each number is followed by a space, so the expected strings end in one as well.
std::string formatNames(TFormatSet set)
{
    std::string names;
    for (int format = 0; format < static_cast<int>(ExportFormats().size()); ++format)
        if (set & (1u << format))
            names += std::to_string(format) + " ";
    return names;
}

// Works like formatNames but asks HasContent about each item number below ExportItemCount, so the
// expected strings list items by their position in TContentItem.
std::string itemNames(TContentSet set)
{
    std::string names;
    for (int item = 0; item < ExportItemCount; ++item)
        if (HasContent(set, static_cast<TContentItem>(item)))
            names += std::to_string(item) + " ";
    return names;
}

// The grid takes ownership of the word. Only the two end squares are set, which is enough here
// because the rules tested below depend on how many key words there are.
void addKeyWord(TGrid &grid, TPoint start, TPoint end)
{
    auto word = std::make_unique<TKeyWord>();
    word->Start = start;
    word->End = end;
    grid.KeyWords.push_back(std::move(word));
}

// --- Rules ---------------------------------------------------------------------------------

TEST(ExportRules, FormatsAndItemsByKindOfPuzzle)
{
    struct Case
    {
        const char *What;
        // Changes the freshly loaded crossword into the kind of puzzle under test; the first case
        // leaves it as it is.
        std::function<void(TGrid &)> Make;
        const char *Formats;
        const char *TextItems;
        const char *RichTextItems;
    };
    // Formats 8 to 10 are the files for other solving programs, and they drop out for word
    // searches, sudokus, coded puzzles and a placed clue square. Items 9 and 10 of rich text
    // appear with exactly one key word: none gives "0 1 2 3 4 5 ", one adds "9 10 ", and a second
    // takes them away again.
    const Case cases[] = {
        {"crossword", [](TGrid &) {}, "0 1 2 3 4 5 6 7 8 9 10 ", "0 1 3 4 5 11 14 ",
         "0 1 2 3 4 5 "},
        {"word search", [](TGrid &g) { g.Kind = pkWordSearch; }, "0 1 2 3 4 5 6 7 ", "0 12 14 ",
         "0 1 12 "},
        {"sudoku", [](TGrid &g) { g.Kind = pkSudoku; }, "0 1 2 3 4 5 6 7 ", "0 1 14 ", "0 1 "},
        {"coded", [](TGrid &g) { g.Numbering.Scheme = nsCoded; }, "0 1 2 3 4 5 6 7 ",
         "1 4 8 11 14 ", "0 1 2 4 7 8 "},
        {"one key word",
         [](TGrid &g) {
             addKeyWord(g, {1, 1}, {4, 1});
         },
         "0 1 2 3 4 5 6 7 8 9 10 ", "0 1 3 4 5 11 14 ", "0 1 2 3 4 5 9 10 "},
        {"two key words",
         [](TGrid &g) {
             addKeyWord(g, {1, 1}, {4, 1});
             addKeyWord(g, {1, 2}, {4, 2});
         },
         "0 1 2 3 4 5 6 7 8 9 10 ", "0 1 3 4 5 11 14 ", "0 1 2 3 4 5 "},
        {"placed clue square", [](TGrid &g) { g.MakeClueSquare(*g.SquareAt(5, 1)); },
         "0 1 2 3 4 5 6 7 ", "0 1 3 4 5 11 14 ", "0 1 2 3 4 5 "},
    };
    for (const Case &c : cases) {
        // A new fixture for each case, because Make changes the grid and the change would
        // otherwise carry over into the next case.
        ExportFixture f;
        c.Make(*f.Puzzle.Grid);
        SCOPED_TRACE(c.What);
        EXPECT_EQ(formatNames(f.Exporter->AvailableFormats()), c.Formats);
        EXPECT_EQ(itemNames(f.Exporter->AllowedItems(FormatIndexOfName("Plain text"))),
                  c.TextItems);
        EXPECT_EQ(itemNames(f.Exporter->AllowedItems(FormatIndexOfName("Rich text"))),
                  c.RichTextItems);
        // Item 13 is the one item of this format in each case, even for the kinds of puzzle whose
        // format list above leaves out format 8. AllowedItems therefore answers for a format
        // whether or not it is on offer.
        EXPECT_EQ(itemNames(f.Exporter->AllowedItems(FormatIndexOfName("Across Lite (puz)"))),
                  "13 ");
    }
}

TEST(ExportRules, BarsWithoutBlocksRefuseOnlyTheBarredFileFormat)
{
    // Three full rows without a block, so the bar added next is the only thing that divides the
    // words.
    ExportFixture f({"ABC", "DEF", "GHI"}, TextRows{});
    f.Puzzle.Grid->ToggleLeftBar(false, *f.Puzzle.Grid->SquareAt(2, 2));
    // Number 9, Maestro, is the one that is missing; all the others stay on offer despite the bar.
    EXPECT_EQ(formatNames(f.Exporter->AvailableFormats()), "0 1 2 3 4 5 6 7 8 10 ");
}

TEST(ExportRules, FormatNamesAreExactAndNamesStayInTheExportsFolder)
{
    std::vector<std::string> names;
    for (const auto &format : ExportFormats())
        names.push_back(format->Name());
    // The order matters as much as the spelling: a format's position is its index in
    // ExportByFormat and its bit in a TFormatSet, so moving one entry would shift the numbers the
    // other tests expect.
    EXPECT_EQ(names, (std::vector<std::string>{"Rich text", "Plain text", "PDF", "Picture",
                                               "Metafile", "EPS", "PDF image", "XML puzzle",
                                               "Across Lite (puz)", "Maestro", "Crossdown"}));
    EXPECT_EQ(FormatIndexOfName("PDF image"), 6);
    // The lookup takes neither another case nor a stray space. "Picture " fails although "Picture"
    // exists.
    for (const char *wrong : {"pdf", "Rich Text", "", "Picture "})
        EXPECT_THROW(FormatIndexOfName(wrong), EExportError) << wrong;
    ExportFixture f;
    EXPECT_EQ(f.Exporter->FormatFileName("Large - Puzzle"),
              f.Folder + "/Exports/Large - Puzzle.exp");
    // Folder separators, "..", a line break and an empty name are refused for formats and for
    // groups alike. The .exp suffix is added to the bare name, so "../../.bashrc" would otherwise
    // lead out of the Exports folder.
    for (const char *hostile : {"../../.bashrc", "a/b", "..", "line\nbreak", ""}) {
        EXPECT_THROW(f.Exporter->FormatFileName(hostile), EExportError) << hostile;
        EXPECT_THROW(f.Exporter->ExportWithGroup(hostile, f.Path("x.zip")), EExportError);
    }
}

// --- Groups --------------------------------------------------------------------------------

const std::vector<std::string> picture = {"format=Picture", "filter=PNG|*.png", "Puzzle=1",
                                          "PicRes=96", "PicColors=3"};
// Saved with its own filter, whose extension gives the output its ending when the group was named
// after a file of another type.
const std::vector<std::string> richText = {"format=Rich text", "filter=Rich text|*.rtf", "Puzzle=1",
                                           "Clues=1"};

// The one answer, P.png, supplies the stem P for all seven outputs. Each picture format adds the
// part of its name after " - ", so six of them want P_Puzzle.png: the first gets it and the others
// become P_Puzzle2.png to P_Puzzle6.png. "Rich text" has no such part and becomes P.rtf.
TEST(ExportGroups, OutputsAreNamedAfterTheFirstAndNeverOverwriteEachOther)
{
    ExportFixture f;
    const std::vector<std::string> names = {"Large - Puzzle", "Small - Puzzle", "Rich text",
                                            "A - Puzzle",     "B - Puzzle",     "C - Puzzle",
                                            "D - Puzzle"};
    for (const std::string &name : names)
        f.SaveFormat(name, name == "Rich text" ? richText : picture);
    f.Host.Answers = {f.Path("P.png")};
    f.Exporter->ExportGroup(names, "");
    std::vector<std::string> written;
    // The scratch folder also holds Exports and tmp; the test for regular files passes over both.
    for (const auto &entry : fs::directory_iterator(f.Folder))
        if (entry.is_regular_file())
            written.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no set order, so they are sorted before the
    // comparison.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written,
              (std::vector<std::string>{"P.rtf", "P_Puzzle.png", "P_Puzzle2.png", "P_Puzzle3.png",
                                        "P_Puzzle4.png", "P_Puzzle5.png", "P_Puzzle6.png"}));
    // One entry proves that the dialog opened once for the whole group, with the filter of the
    // group's first format.
    EXPECT_EQ(f.Host.Filters, std::vector<std::string>{"PNG|*.png"});
}

TEST(ExportGroups, ZippedGroupLeavesOnlyTheArchive)
{
    ExportFixture f;
    f.SaveFormat("Big - Puzzle", picture);
    f.SaveFormat("Rich text", richText);
    // "Zipped" is a marker, not a saved format: it asks for the outputs to be packed into one
    // archive. The empty line between the names must not count as a format, or the group would
    // stop at a missing file.
    WriteExportListFile(f.Folder + "/Exports/Both.egp",
                        {"Big - Puzzle", "", "Rich text", "Zipped"});
    f.Exporter->ExportWithGroup("Both", f.Path("P.zip"));
    int status = -1;
    // unzip -t unpacks each entry in memory and compares its checksum, so status 0 means the
    // archive is complete as well as present.
    RunAndRead({"unzip", "-t", f.Path("P.zip")}, status, f.Folder);
    EXPECT_EQ(status, 0);
    // The entries carry bare names without folders, in the order of the group's list.
    EXPECT_EQ(RunAndRead({"zipinfo", "-1", f.Path("P.zip")}, status, f.Folder),
              "P_Puzzle.png\nP.rtf\n");
    // The separate outputs must be gone from the temporary folder, and must not have been left
    // beside the archive either.
    EXPECT_TRUE(fs::is_empty(f.Folder + "/tmp"));
    EXPECT_FALSE(fs::exists(f.Path("P.rtf")));
}

TEST(ExportGroups, MissingFormatStopsTheGroupAndKeepsWhatWasWritten)
{
    ExportFixture f;
    f.SaveFormat("Rich text", richText);
    // "Rich text" is written before "Gone" turns out to be missing. In a zipped group that first
    // output is discarded and no archive appears.
    EXPECT_THROW(f.Exporter->ExportGroup({"Rich text", "Gone", "Zipped"}, f.Path("Z.zip")),
                 EFileError);
    EXPECT_FALSE(fs::exists(f.Path("Z.zip")));
    EXPECT_TRUE(fs::is_empty(f.Folder + "/tmp"));
    // The same failure without "Zipped": the first output went straight to its final place, and it
    // stays there after the exception.
    EXPECT_THROW(f.Exporter->ExportGroup({"Rich text", "Gone"}, f.Path("P.rtf")), EFileError);
    EXPECT_TRUE(fs::exists(f.Path("P.rtf")));
}

TEST(ExportGroups, CancelledSaveDialogEndsQuietly)
{
    ExportFixture f;
    f.SaveFormat("Rich text", richText);
    EXPECT_THROW(f.Exporter->ExportWithFormat("Rich text", ""), EAbort);
    EXPECT_THROW(f.Exporter->ExportGroup({"Rich text", "Zipped"}, ""), EAbort);
    // A single format asks with its own filter. A zipped group asks for the archive's name
    // instead, so the filter of its first format is not used.
    EXPECT_EQ(f.Host.Filters, (std::vector<std::string>{"Rich text|*.rtf", "Zip file|*.zip"}));
}

TEST(ExportGroups, SavedListsAndRemovalFromGroups)
{
    ExportFixture f;
    f.SaveFormat("Rich text", richText);
    f.SaveFormat("Big - Puzzle", picture);
    WriteExportListFile(f.Folder + "/Exports/G1.egp", {"Rich text", "Big - Puzzle", "Zipped"});
    WriteExportListFile(f.Folder + "/Exports/G2.egp", {"Big - Puzzle"});
    // The names come back without their extension and in alphabetical order: "Rich text" was saved
    // first but is listed second.
    EXPECT_EQ(f.Exporter->ListFormats(), (std::vector<std::string>{"Big - Puzzle", "Rich text"}));
    EXPECT_EQ(f.Exporter->ListGroups(), (std::vector<std::string>{"G1", "G2"}));
    // Only the name is taken out of the lists. G1 keeps its other format and its "Zipped" marker,
    // and G2, which did not hold the name, reads back as it was.
    f.Exporter->RemoveFromGroups("Rich text");
    EXPECT_EQ(ReadExportListFile(f.Folder + "/Exports/G1.egp"),
              (std::vector<std::string>{"Big - Puzzle", "Zipped"}));
    EXPECT_EQ(ReadExportListFile(f.Folder + "/Exports/G2.egp"),
              std::vector<std::string>{"Big - Puzzle"});
}

TEST(ExportGroups, FormatNotOfferedOrMissingNumberIsRefused)
{
    ExportFixture f;
    f.Puzzle.Grid->Kind = pkWordSearch;
    f.SaveFormat("Puz",
                 {"format=Across Lite (puz)", "filter=Across Lite (puz)|*.puz", "Puzzle data=1"});
    EXPECT_THROW(
        {
            try {
                // The inner try checks the wording, then throws again so that EXPECT_THROW still
                // sees the exception and its type.
                f.Exporter->ExportWithFormat("Puz", f.Path("p.puz"));
            } catch (const EExportError &e) {
                EXPECT_STREQ(e.what(), "Format not available for this puzzle type");
                throw;
            }
        },
        EExportError);
    // Back to a crossword, so that the kind of puzzle cannot be the reason for the next refusal.
    // The saved PDF format gives no PDFColumns, and the export must fail without leaving a file.
    f.Puzzle.Grid->Kind = pkCrossword;
    f.SaveFormat("Pdf", {"format=PDF", "filter=PDF|*.pdf", "Puzzle=1"});
    EXPECT_THROW(f.Exporter->ExportWithFormat("Pdf", f.Path("p.pdf")), EConvertError);
    EXPECT_FALSE(fs::exists(f.Path("p.pdf")));
}

// A saved plain-text format without the character set or the answer case (written before
// either was offered) exports in the clue font's code page with the answers as they stand;
// a value that is not a number is still refused.
TEST(ExportWriters, PlainTextWithoutCharacterSetOrAnswerCase)
{
    ExportFixture f;
    f.SaveFormat("Text",
                 {"format=Plain text", "filter=Plain text|*.txt", "Clues=1", "TxtWithAnswers=1"});
    ASSERT_NO_THROW(f.Exporter->ExportWithFormat("Text", f.Path("p.txt")));
    // The same format with both values written out as 0. The two files must be equal byte for
    // byte, which shows that a missing value counts as 0.
    f.SaveFormat("Full", {"format=Plain text", "filter=Plain text|*.txt", "Clues=1",
                          "TxtWithAnswers=1", "TxtCharSet=0", "TxtAnswerCase=0"});
    f.Exporter->ExportWithFormat("Full", f.Path("full.txt"));
    // Guards the comparison that follows: two empty files would be equal too.
    EXPECT_NE(ReadWholeFile(f.Path("p.txt")).find("First across clue"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(f.Path("p.txt")), ReadWholeFile(f.Path("full.txt")));
    f.SaveFormat("Bad",
                 {"format=Plain text", "filter=Plain text|*.txt", "Clues=1", "TxtCharSet=x"});
    // A missing number has a default but a malformed one does not. The refusal must come before
    // the output file is created.
    EXPECT_THROW(f.Exporter->ExportWithFormat("Bad", f.Path("q.txt")), EConvertError);
    EXPECT_FALSE(fs::exists(f.Path("q.txt")));
}

// --- Writers -------------------------------------------------------------------------------

TEST(ExportWriters, PlainTextCharacterSets)
{
    ExportFixture f;
    // No filter line is needed, since ExportByFormat is given the settings and the file name
    // directly. The ^t in TxtClueNum stands for a tab, which the last check in the loop looks for
    // before the clue text.
    const std::vector<std::string> base = {"format=Plain text", "Clues=1", "Puzzle info=1",
                                           "TxtAnswerCase=0", "TxtClueNum=^t"};
    for (const char *charset : {"1", "2"}) {
        std::vector<std::string> lines = base;
        lines.push_back(std::string("TxtCharSet=") + charset);
        const std::string file = f.Path(std::string("clues") + charset + ".txt");
        f.Exporter->ExportByFormat(FormatIndexOfName("Plain text"), TExportSettings(lines), file);
        int status = -1;
        // Character set 1 is UTF-8 and is read as it stands; 2 is UTF-16, low byte first, and goes
        // through iconv. After that the same checks serve both.
        const std::string utf8 =
            charset[0] == '1'
                ? ReadWholeFile(file)
                : RunAndRead({"iconv", "-f", "UTF-16LE", "-t", "UTF-8", file}, status, f.Folder);
        SCOPED_TRACE(charset);
        EXPECT_TRUE(utf8.starts_with("<TITLE>\r\n")) << utf8.substr(0, 20);
        EXPECT_NE(utf8.find("<BODY>\r\n"), std::string::npos);
        // These four bytes are alpha and beta in UTF-8. They show that letters outside a Western
        // code page survive in both character sets.
        EXPECT_NE(utf8.find("special characters \xCE\xB1\xCE\xB2"), std::string::npos);
        EXPECT_NE(utf8.find("\tSecond across clue"), std::string::npos);
    }
    // The length is given because the literal would otherwise end at its zero byte. Starting with
    // "<" and 0 shows that the low byte comes first and that no byte order mark is written.
    EXPECT_EQ(ReadWholeFile(f.Path("clues2.txt")).substr(0, 2), std::string("<\0", 2));
}

TEST(ExportWriters, FailedWriterLeavesTheOldFile)
{
    ExportFixture f("test-barred.jpz");
    WriteWholeFile(f.Path("old.txt"), "precious");
    // Plain text cannot show the bars of this grid, so the writer throws EBarsInText. The target
    // must not be opened for writing before the text is ready, or the old content would already be
    // lost.
    EXPECT_THROW(f.Exporter->ExportByFormat(FormatIndexOfName("Plain text"),
                                            TExportSettings({"format=Plain text", "Solution=1",
                                                             "TxtCharSet=0", "TxtAnswerCase=0"}),
                                            f.Path("old.txt")),
                 EBarsInText);
    EXPECT_EQ(ReadWholeFile(f.Path("old.txt")), "precious");
}

// Each picture file decoded by netpbm must have the bitmap's size.
TEST(ExportWriters, PictureFilesDecodeInNetpbm)
{
    ExportFixture f;
    struct Case
    {
        const char *Name;
        const char *Decoder;
        const char *Colours;
    };
    // The settings do not name a file type: the extension of the file name chooses it. Colours 0
    // to 3 mean two colours, 16, 256 and millions.
    const Case cases[] = {{"p.bmp", "bmptopnm", "1"},   {"p16.bmp", "bmptopnm", "1"},
                          {"p.png", "pngtopnm", "0"},   {"p.jpg", "jpegtopnm", "3"},
                          {"p.gif", "giftopnm", "3"},   {"pm.bmp", "bmptopnm", "0"},
                          {"pm.tif", "tifftopnm", "0"}, {"p256.tif", "tifftopnm", "2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        f.Exporter->ExportByFormat(FormatIndexOfName("Picture"),
                                   TExportSettings({"format=Picture", "Solution=1", "PicRes=150",
                                                    std::string("PicColors=") + c.Colours}),
                                   f.Path(c.Name));
        int status = -1;
        const std::string pnm = RunAndRead({c.Decoder, f.Path(c.Name)}, status, f.Folder);
        // Stops the test here, since after a failed decoder there would be no picture to compare.
        ASSERT_EQ(status, 0);
        const QImage decoded = QImage::fromData(QByteArray::fromStdString(pnm));
        // The size in pixels depends on the resolution and not on the number of colours, so one
        // rendering at the same 150 dpi serves for every case.
        const QImage rendered =
            RenderBitmap(*f.Puzzle.Grid, ciSolution, 150, false, TBitmapColours::Millions);
        EXPECT_EQ(decoded.size(), rendered.size());
    }
}

// The resolution chosen is the one a picture file records, in every number of colours, as
// pngcheck, tiffinfo and file read it (a TIFF has 16 colours or millions).
TEST(ExportWriters, PictureFilesRecordTheChosenResolution)
{
    ExportFixture f;
    const struct
    {
        const char *Name;
        const char *Colours;
        const char *Resolution;
        // The command without the file name, which is added as its last argument when the case
        // runs.
        std::vector<std::string> Reader;
        // Looked for anywhere in the tool's report. PNG and BMP store pixels per metre, cut down
        // to a whole number: 300 / 0.0254 = 11811.02 gives 11811, and 150 / 0.0254 = 5905.51 gives
        // 5905, not 5906. TIFF and JPEG show the dpi itself.
        std::string Expected;
    } cases[] = {
        {"m.png", "0", "300", {"pngcheck", "-v"}, "11811x11811 pixels/meter (300 dpi)"},
        {"16.png", "1", "300", {"pngcheck", "-v"}, "11811x11811 pixels/meter (300 dpi)"},
        {"256.png", "2", "150", {"pngcheck", "-v"}, "5905x5905 pixels/meter (150 dpi)"},
        {"mil.png", "3", "150", {"pngcheck", "-v"}, "5905x5905 pixels/meter (150 dpi)"},
        {"m.tif", "0", "300", {"tiffinfo"}, "Resolution: 300, 300 pixels/inch"},
        {"16.tif", "1", "600", {"tiffinfo"}, "Resolution: 600, 600 pixels/inch"},
        {"256.tif", "2", "150", {"tiffinfo"}, "Resolution: 150, 150 pixels/inch"},
        {"mil.tif", "3", "72", {"tiffinfo"}, "Resolution: 72, 72 pixels/inch"},
        {"m.bmp", "0", "600", {"file", "-b"}, "resolution 23622 x 23622 px/m"},
        {"16.bmp", "1", "300", {"file", "-b"}, "resolution 11811 x 11811 px/m"},
        {"256.bmp", "2", "150", {"file", "-b"}, "resolution 5905 x 5905 px/m"},
        {"mil.bmp", "3", "150", {"file", "-b"}, "resolution 5905 x 5905 px/m"},
        {"16.jpg", "1", "300", {"file", "-b"}, "density 300x300"},
        {"mil.jpg", "3", "150", {"file", "-b"}, "density 150x150"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        f.Exporter->ExportByFormat(
            FormatIndexOfName("Picture"),
            TExportSettings({"format=Picture", "Puzzle=1", std::string("PicRes=") + c.Resolution,
                             std::string("PicColors=") + c.Colours}),
            f.Path(c.Name));
        std::vector<std::string> command = c.Reader;
        command.push_back(f.Path(c.Name));
        int status = -1;
        const std::string report = RunAndRead(command, status, f.Folder);
        EXPECT_EQ(status, 0) << report;
        EXPECT_NE(report.find(c.Expected), std::string::npos) << report;
    }
}

TEST(ExportWriters, MetafilesConvertInOutsideTools)
{
    ExportFixture f;
    const TExportSettings settings({"format=Metafile", "Puzzle=1", "MetaUseLines=1"});
    f.Exporter->ExportByFormat(FormatIndexOfName("Metafile"), settings, f.Path("p.emf"));
    f.Exporter->ExportByFormat(FormatIndexOfName("Metafile"), settings, f.Path("p.wmf"));
    // MetaUseLines applies to the exported file alone; the puzzle's own layout must be unchanged
    // after both exports.
    EXPECT_FALSE(f.Puzzle.Grid->Layout.Hairlines);
    // As with pictures, the extension decided between EMF and WMF, so each file goes to a
    // converter that reads that type only.
    EXPECT_EQ(RunProgram({"emf2svg-conv", "-i", f.Path("p.emf"), "-o", f.Path("e.svg")}), 0);
    EXPECT_EQ(RunProgram({"wmf2svg", "-o", f.Path("w.svg"), f.Path("p.wmf")}), 0);
    EXPECT_NE(ReadWholeFile(f.Path("w.svg")).find("<svg"), std::string::npos);
}

TEST(ExportWriters, PdfAndPdfImageInPoppler)
{
    ExportFixture f;
    f.Puzzle.Grid->Info.Author = u"Ann \u00c9";
    f.Exporter->ExportByFormat(
        FormatIndexOfName("PDF"),
        TExportSettings({"format=PDF", "Puzzle=1", "Clues=1", "PDFColumns=2"}), f.Path("w.pdf"));
    const std::vector<PdfWord> words = ReadPdfWords(f.Path("w.pdf"), f.Folder);
    // The clue is found as words, so the clues in this PDF are real text and not a picture.
    EXPECT_NE(FindPhrase(words, "Second across clue"), nullptr);
    f.Exporter->ExportByFormat(FormatIndexOfName("PDF image"),
                               TExportSettings({"format=PDF image", "Solution=1"}),
                               f.Path("i.pdf"));
    const PdfInfo info = ReadPdfInfo(f.Path("i.pdf"), f.Folder);
    EXPECT_EQ(info.Pages, 1);
    const QImage rendered =
        RenderBitmap(*f.Puzzle.Grid, ciSolution, 72, false, TBitmapColours::Millions);
    // At 72 dpi one pixel is one point, so the page width can be compared with the bitmap
    // directly. The margin is a twentieth: 20 points for a picture 400 wide.
    EXPECT_NEAR(info.Width, rendered.width(), rendered.width() / 20.0);
    int status = -1;
    const std::string text = RunAndRead({"pdfinfo", f.Path("i.pdf")}, status, f.Folder);
    // The pattern holds the UTF-8 bytes of the accented capital E set above, so a wrongly encoded
    // author would not match.
    EXPECT_TRUE(std::regex_search(text, std::regex("Author: +Ann \xC3\x89\n"))) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("Producer: +Quorvane 8\n"))) << text;
    // The solution is on the page as a picture only, so pdftotext must not find its letters.
    EXPECT_EQ(RunAndRead({"pdftotext", f.Path("i.pdf"), "-"}, status, f.Folder).find("ABCD"),
              std::string::npos);
}

// The three EPS routes, read by Ghostscript; the DOS EPS file carries its TIFF picture.
TEST(ExportWriters, EpsRoutesRenderInGhostscript)
{
    ExportFixture f;
    struct Case
    {
        const char *Name;
        std::vector<std::string> Options;
        // The first bytes of the file, which tell the three routes apart. The preview file starts
        // with the four-byte mark of a DOS EPS file instead of the PostScript header.
        std::string Start;
    };
    const Case cases[] = {
        {"basic.eps", {"EPSFont=Times-Roman"}, "%!PS-Adobe-3.0 EPSF-3.0\n"},
        {"preview.eps", {"EPSIncTiffPrev=1"}, "\xC5\xD0\xD3\xC6"},
        {"advanced.eps", {"EPSAdvancedPS=1"}, "%!PS-Adobe-3.0 EPSF-3.0\n%%Title: "},
    };
    f.Puzzle.Grid->Info.Title = u"Test title";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> lines = {"format=EPS", "Solution=1"};
        lines.insert(lines.end(), c.Options.begin(), c.Options.end());
        f.Exporter->ExportByFormat(FormatIndexOfName("EPS"), TExportSettings(lines),
                                   f.Path(c.Name));
        const std::string bytes = ReadWholeFile(f.Path(c.Name));
        EXPECT_EQ(bytes.substr(0, c.Start.size()), c.Start);
        // -dEPSCrop cuts the page to the bounding box and -r72 makes one pixel a point, so the
        // positions checked below can be worked out from the size of the squares.
        EXPECT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                              "-sDEVICE=ppmraw", "-r72", "-sOutputFile=" + f.Path("eps.ppm"),
                              f.Path(c.Name)}),
                  0);
        const TPpmImage page(f.Path("eps.ppm"));
        // 7 mm squares: the block at (5, 1) is centred 89 points across, 10 down.
        EXPECT_LT(page.Grey(89, 10), 60) << "a block";
        // A 7 mm square is 19.84 points, so column 3 runs from 39.7 to 59.5 and row 2 from 19.8 to
        // 39.7. The point (56, 23) is about 3 points inside the upper right corner of that square,
        // clear of its lines and its letter.
        EXPECT_GT(page.Grey(56, 23), 200) << "a letter square's corner";
    }
    f.Exporter->ExportByFormat(FormatIndexOfName("Crossdown"),
                               TExportSettings({"format=Crossdown"}), f.Path("p.xwd"));
    EXPECT_EQ(ReadWholeFile(f.Path("p.xwd")).size(), 14156u);
}

TEST(ExportWriters, XmlPassesXmllintAndReadsBack)
{
    ExportFixture f;
    f.Exporter->ExportByFormat(FormatIndexOfName("XML puzzle"),
                               TExportSettings({"format=XML puzzle"}), f.Path("p.xml"));
    // --noout only checks that the file is well formed. Whether the content makes sense is left to
    // the program's own reader, which must find the same size.
    EXPECT_EQ(RunProgram({"xmllint", "--noout", f.Path("p.xml")}), 0);
    const TXmlPuzzleImport back = ReadXmlPuzzleFile(f.Path("p.xml"));
    EXPECT_EQ(back.Width, f.Puzzle.Grid->Width());
    EXPECT_EQ(back.Height, f.Puzzle.Grid->Height());
}

// --- Puzzle files for outside solving programs ---------------------------------------------

struct Imported
{
    ImportTestTarget Target;
    TGrid *Grid = nullptr;
};

// Compares sizes, title, author, squares, numbers and clues. Bars are not compared, so a test with
// a barred grid has to check them itself. A failed ASSERT ends only this helper, not the test that
// called it.
void expectSamePuzzle(const TGrid &a, const TGrid &b)
{
    // The sizes must agree before the loop, because it uses the indexes of a to read the squares
    // of b.
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    EXPECT_EQ(a.Info.Title, b.Info.Title);
    EXPECT_EQ(a.Info.Author, b.Info.Author);
    for (int i = 0; i < a.SquareCount(); ++i) {
        const TSquare &s = a.SquareAtIndex(i), &t = b.SquareAtIndex(i);
        EXPECT_EQ(s.SquareType, t.SquareType) << i;
        EXPECT_EQ(s.Letter, t.Letter) << i;
        EXPECT_EQ(a.StandardNumberAt(i), b.StandardNumberAt(i)) << i;
        for (const TWordDirection d : {wdAcross, wdDown}) {
            const TClue *c = s.Clue(d), *e = t.Clue(d);
            // Both squares must have a clue in this direction or neither, which makes it enough to
            // test c alone before e is used.
            ASSERT_EQ(c == nullptr, e == nullptr) << i;
            // Later members of a linked group are passed over: the text and format compared are
            // those of the clue at the head of the group.
            if (c && !c->IsLaterMember()) {
                EXPECT_EQ(a.ClueTextLine(*c), b.ClueTextLine(*e)) << i;
                EXPECT_EQ(c->Format, e->Format) << i;
            }
        }
    }
}

// Real .puz files, imported, written again and imported once more: the puzzle comes back, and
// the header's checksums are those the file's own maker computed.
TEST(PuzzleFileExport, PuzFilesKeepThePuzzleAndTheMakersChecksums)
{
    for (const char *name :
         {"cs080904.puz", "nyt_v1_4.puz", "nyt_with_shape.puz", "nyt_partlyfilled.puz"}) {
        SCOPED_TRACE(name);
        const std::string original = ReadWholeFile(std::string(QV_TESTDATA_DIR "/puz/") + name);
        QtTestApplication();
        // Two targets, because the grid from the first import is still needed for the comparison
        // after the second one.
        ImportTestTarget first, second;
        TGrid &grid = *ImportPuzData(first, {name, "", false}, original).Grid;
        // Declared outside the macro, which wraps its statement in a block of its own; a string
        // declared there would be gone on the next line.
        std::string written;
        ASSERT_NO_THROW(written = BuildPuzFile(grid));
        TGrid &back = *ImportPuzData(second, {name, "", false}, written).Grid;
        expectSamePuzzle(grid, back);
        // CIB, solution and grid checksums (offsets 14 and 16 to 23, masked) and the whole-file
        // sum depend on the grids and texts alone.
        EXPECT_EQ(written.substr(14, 2), original.substr(14, 2));
        // Bytes 17 and 21 are the low and high halves of the masked solution checksum. The other
        // bytes from 16 to 23 are not compared.
        EXPECT_EQ(written[17], original[17]);
        EXPECT_EQ(written[21], original[21]);
        // These eight bytes begin with the width, the height and the number of clues.
        EXPECT_EQ(written.substr(44, 8), original.substr(44, 8));
    }
}

// A barred grid with clues, word-length formats and a group of linked entries (1 down goes on
// at 3 down) comes back whole from its .cmo file.
TEST(PuzzleFileExport, CmoFilesReadBackWithBarsAndLinks)
{
    PuzzleFixture f({"CAT#D", "A#OXO", "BEE#G"}, TextRows{});
    TGrid &grid = *f.Grid;
    // The bar cuts CAT after CA, which is why the clue of 1 across below says (2).
    grid.ToggleLeftBar(false, *grid.SquareAt(3, 1));
    grid.ToggleTopBar(false, *grid.SquareAt(2, 3));
    // Must come after the bars, since they change where words begin and so which squares have
    // numbers.
    grid.Renumber();
    // Splits the enumeration in brackets from the text and keeps it as the clue's format, so the
    // two can be compared separately after the import.
    grid.SquareAt(1, 1)->GetOrCreateClue(wdAcross).SetTextSplitFormat("Feline, in part (2)");
    grid.SquareAt(3, 2)->GetOrCreateClue(wdAcross).SetTextSplitFormat("Noughts and crosses");
    TClue &head = grid.SquareAt(1, 1)->GetOrCreateClue(wdDown);
    head.SetTextSplitFormat("Taxi and hound (3,3)");
    // A link is stored at both ends. The head names the next entry, 5, 1 down, and the member
    // names the previous one, 1, 1 down; both have to be set here by hand. Together they read CAB
    // and DOG, which fits (3,3).
    head.Link = std::make_unique<TLink>();
    head.Link->NextX = 5;
    head.Link->NextY = 1;
    head.Link->NextDir = wdDown;
    TClue &member = grid.SquareAt(5, 1)->GetOrCreateClue(wdDown);
    member.Link = std::make_unique<TLink>();
    member.Link->PrevX = 1;
    member.Link->PrevY = 1;
    member.Link->PrevDir = wdDown;
    grid.Info.Title = u"Barred \u00e9";
    grid.Info.Author = u"Setter";
    ImportTestTarget target;
    TGrid &back = *ImportCmoData(target, {"p.cmo", "", false}, BuildCmoFile(grid).Bytes).Grid;
    expectSamePuzzle(grid, back);
    for (int i = 0; i < back.SquareCount(); ++i) {
        // Compares only whether there is a bar, not the value stored for it.
        EXPECT_EQ(back.SquareAtIndex(i).LeftBar != 0, grid.SquareAtIndex(i).LeftBar != 0) << i;
        EXPECT_EQ(back.SquareAtIndex(i).TopBar != 0, grid.SquareAtIndex(i).TopBar != 0) << i;
    }
    const TClue *linked = back.SquareAt(1, 1)->Clue(wdDown);
    // An ASSERT, because the lines after it go through both pointers.
    ASSERT_TRUE(linked && linked->Link);
    EXPECT_EQ(linked->Link->NextX, 5);
    EXPECT_EQ(linked->Link->NextDir, wdDown);
    // The text comes back without "(3,3)", which is held in the clue's format.
    EXPECT_EQ(back.ClueTextLine(*linked), "Taxi and hound");
}

// The .cmo boxes: the solution left out, the enumerations left out, and the bars written only
// when chosen (a barred grid is refused without them, the old file kept). What the file cannot
// hold (long texts, circles, rebus squares) is named in one warning after the export.
TEST(PuzzleFileExport, CmoOptionsAndTheWarningOfWhatIsLost)
{
    ExportFixture f({"CAT", "A#O", "BEE"}, TextRows{});
    TGrid &grid = *f.Puzzle.Grid;
    grid.SquareAt(1, 1)->GetOrCreateClue(wdAcross).SetTextSplitFormat("Feline (3)");
    // This and the next three lines each add something the file cannot hold: 45 characters too
    // many, two circles, and a square whose entry is its own letter followed by X.
    grid.Info.Description = std::u16string(300, u'd');
    grid.SquareAt(1, 1)->SetCircle(true);
    grid.SquareAt(3, 2)->SetCircle(true);
    grid.SquareAt(2, 1)->SetEntryText(std::string(1, grid.GetSquare(2, 1).Letter) + "X");
    // Exports through the exporter and returns the bytes of the file, so each call tests the
    // options together with what was really written.
    const auto cmo = [&f](const std::vector<std::string> &options, const std::string &name) {
        std::vector<std::string> lines = {"format=Maestro", "Puzzle data=1"};
        lines.insert(lines.end(), options.begin(), options.end());
        f.Exporter->ExportByFormat(FormatIndexOfName("Maestro"), TExportSettings(lines),
                                   f.Path(name));
        return ReadWholeFile(f.Path(name));
    };
    {
        // Lives in this block only, so it is gone before the next recorder of message boxes is
        // made.
        ScriptedMessageBoxes boxes;
        const std::string full = cmo({"MaestroCryptic=1"}, "full.cmo");
        EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the window shows what the grid tells";
        const std::vector<TReadNotice> &told = f.Puzzle.Host.Told;
        // An ASSERT, since the checks below read the first notice.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].Caption, "Export warning");
        EXPECT_EQ(told[0].Style, unsigned(MB_OK | MB_ICONINFORMATION));
        // All the losses are gathered into one notice, separated by \r. Counts change the wording:
        // "2 circled squares" but "1 square".
        EXPECT_EQ(told[0].Text,
                  "The Maestro file cannot hold everything in this puzzle:\r- the description "
                  "was cut to 255 characters\r- 2 circled squares lost their circles\r- 1 "
                  "square of several letters keeps only its first letter");
        ImportTestTarget target;
        TGrid &back = *ImportCmoData(target, {"full.cmo", "", false}, full).Grid;
        // Confirms the warning: 255 of the 300 characters are in the file.
        EXPECT_EQ(back.Info.Description, std::u16string(255, u'd'));
        EXPECT_EQ(back.GetSquare(1, 1).Letter, grid.GetSquare(1, 1).Letter);
    }
    ScriptedMessageBoxes quiet;
    // Undoes each loss in turn, so the next export has nothing to warn about.
    grid.Info.Description.clear();
    grid.SquareAt(1, 1)->SetCircle(false);
    grid.SquareAt(3, 2)->SetCircle(false);
    grid.SquareAt(2, 1)->SetEntryText("");
    ImportTestTarget target;
    TGrid &restricted =
        *ImportCmoData(target, {"r.cmo", "", false}, cmo({"MaestroRestrict=1"}, "r.cmo")).Grid;
    // MaestroRestrict leaves the solution out, so after the import no square has a letter.
    for (int i = 0; i < restricted.SquareCount(); ++i)
        EXPECT_FALSE(restricted.SquareAtIndex(i).HasLetter()) << i;
    for (int i = 0; i < restricted.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown})
            if (const TClue *clue = restricted.SquareAtIndex(i).Clue(d)) {
                EXPECT_TRUE(clue->Format.empty()) << "no enumerations without Cryptic";
            }
    // The clue text itself is kept; only its "(3)" is missing.
    EXPECT_EQ(restricted.GetSquare(1, 1).Clue(wdAcross)->Text, "Feline");
    EXPECT_TRUE(quiet.ShownBoxes().empty());
    // Still the one notice from the first export.
    EXPECT_EQ(f.Puzzle.Host.Told.size(), 1u) << "nothing lost, nothing told";

    // While both fixtures exist, TMPDIR points into this one's folder. It is destroyed first and
    // puts back the folder of f, which then puts back the original value.
    ExportFixture barred("test-barred.jpz");
    WriteWholeFile(barred.Path("old.cmo"), "precious");
    try {
        barred.Exporter->ExportByFormat(FormatIndexOfName("Maestro"),
                                        TExportSettings({"format=Maestro", "Puzzle data=1"}),
                                        barred.Path("old.cmo"));
        // Needed because a try block that throws nothing would otherwise pass without a word.
        ADD_FAILURE() << "exported without its bars";
    } catch (const ECaptionedError &error) {
        EXPECT_STREQ(error.what(),
                     "The grid has bars: choose \"Barred crossword\" to export them.");
    }
    EXPECT_EQ(ReadWholeFile(barred.Path("old.cmo")), "precious");
}

TEST(PuzzleFileExport, PuzRefusesWhatItCannotHold)
{
    ScriptedMessageBoxes boxes;
    PuzzleFixture barred("test-barred.jpz");
    // BuildPuzFile reports a refusal by throwing and shows no box itself, which the check on
    // ShownBoxes below confirms.
    EXPECT_THROW(BuildPuzFile(*barred.Grid), ECaptionedError);
    // Squares of several letters are written as rebus squares.
    ImportTestTarget target;
    const std::string rebus = ReadWholeFile(QV_TESTDATA_DIR "/puz/kw-test-iso-8859-1.puz");
    EXPECT_NO_THROW(BuildPuzFile(*ImportPuzData(target, {"r.puz", "", false}, rebus).Grid));
    EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the command that exports shows the refusal";
    // A 40 by 40 grid without bars or blocks, so its size is what is refused, and with
    // EExportError instead of the captioned error used for bars.
    PuzzleFixture big(std::vector<std::string>(40, std::string(40, 'A')), TextRows{});
    EXPECT_THROW(BuildPuzFile(*big.Grid), EExportError);
}

} // namespace
