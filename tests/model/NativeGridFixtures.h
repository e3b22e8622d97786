/*
 * Builds grids filled with settings, squares, clues, key words and pictures, and turns them into
 * grid section bytes and back. A test can write a fixture's grid with WriteSection, read the bytes
 * with ReadSection and compare the two grids. The small picture makers supply the bytes for the
 * picture fixtures without files on disk. Each fixture ends by renumbering, so the numbers belong
 * to the finished squares.
 */
#pragma once

// Grids that hold every kind of thing the grid section stores, built through the model's own
// operations, and helpers that write and read grid sections.

#include "GridFixture.h"
#include "common/Stream.h"
#include "model/BmpCodec.h"
#include "platform/RasterImage.h"

#include <memory>
#include <string>

/// Writes the grid's section in a file version.
inline std::string WriteSection(TGrid &grid, int version)
{
    // The version is set on the grid itself and stays there after the call, so a grid written in
    // several versions keeps the last one.
    grid.FileVersion = version;
    TMemoryStream stream;
    grid.SaveToStream(stream);
    return stream.Data();
}

/// Reads a section the way the opener does: width and height first, then the rest into a new
/// grid. The grid's services are the fixture's.
inline std::unique_ptr<TGrid> ReadSection(const std::string &bytes, int version, FakeMain &main,
                                          TGridHost &host, bool readSquares = true,
                                          bool keepSettings = false, bool blankAnswers = false)
{
    TMemoryStream stream(bytes);
    // These two reads take the first eight bytes of the section. LoadFromStream carries on from
    // that position, so the order here must match the one in which SaveToStream writes.
    const int width = stream.ReadInt32();
    const int height = stream.ReadInt32();
    auto grid = std::make_unique<TGrid>(width, height, main, host);
    grid->FileVersion = version;
    grid->LoadFromStream(stream, readSquares, keepSettings, blankAnswers);
    // Bytes left over mean that reader and writer disagree about the layout, even if the grid
    // itself looks right, so this fails instead of returning it.
    if (stream.Position() != stream.Size())
        throw std::runtime_error("the section was not read to its end");
    return grid;
}

/// A small BMP picture with a few colours.
inline std::string SmallBmp(int width = 5, int height = 3)
{
    TRasterImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, 0xFF000000u | (x * 40 << 16) | (y * 60 << 8) | 0x33);
    return EncodeBmp(image);
}

/// An icon file with one image: the BMP file's bitmap without its file header, at twice its
/// height as icons store it, followed by an all-visible mask.
inline std::string SmallIcon(int width = 4, int height = 4)
{
    TRasterImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, 0xFF000000u | (x * 60 << 8) | (y * 60));
    // A BMP file header is 14 bytes long. What remains starts with the info header, which is where
    // an icon image starts too.
    std::string bitmap = EncodeBmp(image).substr(14);
    TMemoryStream doubled(bitmap);
    // The height lies 8 bytes into the info header. Reading it moves the position to 12, so a
    // second seek is needed to write the doubled value over the old one: 4 becomes 8.
    doubled.Seek(8);
    const int32_t storedHeight = doubled.ReadInt32();
    doubled.Seek(8);
    doubled.WriteInt32(storedHeight * 2);
    // The mask has one bit a pixel, with rows padded to four bytes, so 4 * height bytes are right
    // for widths up to 32. A wider icon needs longer rows. Zero bits let the picture show.
    bitmap = doubled.Data() + std::string(static_cast<size_t>(4 * height), '\0');
    TMemoryStream icon;
    // The icon directory: a reserved zero, type 1 for icons, and a count of one image.
    icon.WriteUInt16(0);
    icon.WriteUInt16(1);
    icon.WriteUInt16(1);
    icon.WriteUInt8(static_cast<uint8_t>(width));
    icon.WriteUInt8(static_cast<uint8_t>(height));
    icon.WriteUInt8(0);
    icon.WriteUInt8(0);
    icon.WriteUInt16(1);
    // Byte 14 of the info header is the low byte of the bits per pixel, which is enough because
    // the depths of a bitmap stay below 256.
    icon.WriteUInt16(doubled.Data()[14]);
    icon.WriteUInt32(static_cast<uint32_t>(bitmap.size()));
    // The image starts after the 6 bytes of the directory and the 16 bytes of its single entry.
    icon.WriteUInt32(22);
    icon.WriteBytes(bitmap);
    return icon.Data();
}

/// An enhanced metafile that draws nothing: its header record and its end record.
inline std::string EmptyMetafile()
{
    // The sizes in the records are written by hand and have to agree with the bytes: 88 for the
    // header and 20 for the end record make the file size of 108. A field added to either record
    // changes two of these numbers.
    TMemoryStream s;
    s.WriteUInt32(1);  // header record
    s.WriteUInt32(88); // its size
    for (const int32_t v : {0, 0, 10, 10, 0, 0, 264, 264})
        s.WriteInt32(v); // bounds in pixels, frame in hundredths of a millimetre
    // The signature at offset 40, after two numbers of four bytes and eight of the bounds and
    // frame. In the file it reads as a space followed by EMF.
    s.WriteUInt32(0x464D4520);
    s.WriteUInt32(0x10000);
    s.WriteUInt32(108); // file size
    s.WriteUInt32(2);   // records
    s.WriteUInt16(1);   // handles
    s.WriteUInt16(0);
    for (const int32_t v : {0, 0, 0, 1024, 768, 320, 240})
        s.WriteInt32(v); // description, palette, device size in pixels and millimetres
    // The end record holds no palette entries, and repeats its own size as its last field.
    s.WriteUInt32(14);   // end record
    s.WriteUInt32(20);
    s.WriteUInt32(0);
    s.WriteUInt32(16);
    s.WriteUInt32(20);
    return s.Data();
}

/// Letters, blocks, voids and clue squares with bars, formatting, marks, texts, clues, a linked
/// group, number labels, key words, pictures and every grid setting the section stores.
struct FullGridFixture : GridFixture
{
    FullGridFixture()
        : GridFixture({
              "SEA#*..",
              "A.N~LOG",
              "L#TOAST",
              "TAR#..E",
              "..#~*.E",
          })
    {
        // The same two names go into the grid's own word lists in BuildSettings, so the
        // application and the grid agree about which lists there are.
        Main.Lists = {{"Base", nullptr}, {"Extra", nullptr}};
        BuildSettings();
        // Squares come before key words, because the letters of a key word are read from the
        // squares and one square gets two letters on the way.
        BuildSquares();
        BuildPictures();
        BuildClues();
        BuildKeyWords();
        Grid->Renumber();
    }

    void BuildSettings()
    {
        TGrid &g = *Grid;
        g.SetSymmetry(symNormal);
        // The three bytes of the colour differ, so a mix-up of red and blue on the way through the
        // file would show.
        g.Layout.LineColour = 0x102030;
        g.Layout.LetterSizePct = 70;
        g.Layout.LineWidthPct = 5;
        g.Layout.NumberSizePct = 30;
        g.Layout.BarWidthPct = 22;
        g.Layout.PuzzleSquareSize = 650;
        g.Layout.SolutionSquareSize = 500;
        g.Layout.Zoom = 125;
        g.Layout.NoDoubleClickBars = true;
        g.SetClueSquareColour(0x00FFEE);
        g.Layout.BlockColour = 0x404040;
        g.Layout.ThickBorder = true;
        g.Numbering.NumberSides = true;
        g.Numbering.ColumnLabels = slLetters;
        g.Numbering.RowLabels = slRoman;
        g.Words.FillSettings.BaseList = "Base";
        g.Words.FillSettings.ThemeList = "Theme";
        g.Words.FillSettings.MinScore = 30;
        g.Words.FillSettings.Optimization = foThemeWords;
        g.Words.FillSettings.ThemeLevel = 2;
        g.Words.FillSettings.Flags = TAutoFillRec::PangramFill | TAutoFillRec::ThemeFromFolder;
        g.Words.DefaultListName = "Base";
        g.Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        // This is a copy of the letter font. Changes reach the grid only through SetLetterFont
        // below, unlike those to the clue font, which is altered in place.
        TFont letters = g.GetLetterFont();
        letters.Name = "DejaVu Sans";
        letters.Style = fsBold;
        letters.Color = 0x000080;
        letters.SetSize(14);
        g.SetLetterFont(letters);
        g.ClueSettings.ClueFont.Name = "Liberation Serif";
        g.ClueSettings.ClueFont.SetSize(10);
        g.Words.WordLists = {{"Base", nullptr}, {"Extra", nullptr}};
        g.ClueSettings.ClueProps.NumberGap = 120;
        g.ClueSettings.ClueProps.ClueGap = 40;
        g.ClueSettings.ClueProps.BoldNumbers = true;
        g.ClueSettings.ClueProps.NumberAlign = 1;
        g.ClueSettings.ClueProps.HeadingStyle = 5;
        g.ClueSettings.ClueProps.ShowLengths = 2;
        g.ClueSettings.ClueProps.AcrossHeading = "Across";
        g.ClueSettings.ClueProps.DownHeading = "Down";
        g.ClueSettings.ClueProps.ClueOrder = coRandom;
        // The seed needs 24 bits, so it would not come back whole from a 16-bit field.
        g.ClueSettings.RandomSeed = 0xABCDEF;
        g.ClueSettings.ClueProps.AcrossLetter = 'a';
        g.ClueSettings.ClueProps.DownLetter = 'd';
        g.ClueSettings.ClueProps.LinkText = "See|See %s down";
        g.ClueSettings.FillInText = "%u letters";
        g.PageHeaders = {"Left header", "Right header"};
        g.Locked = true;
        g.ItalianBlocks = true;
        g.Display.ItalianMarginPct = 15;
        g.StyleCheck = scCryptic;
        g.Display.NumberColour = 0x00AA00;
        g.Words.MinWordLength = 1;
        g.Display.FullClueDividers = true;
        g.Display.ClueSquareLines = 4;
        g.TemplateName = "Standard";
        g.Display.NoInternalLines = true;
        g.KeyWordMode = true;
        // The flags for puzzle and solution have opposite values, so a reader that took one for
        // the other would be noticed.
        g.Display.KeyWordsInPuzzle = true;
        g.Display.KeyWordsInSolution = false;
        g.Display.KeyWordColour = 0x0000FF;
        g.Info.Metadata = {u"Editor=Ann", u"Date=2024-05-01"};
        g.Info.CustomMetadata = {u"Series=Weekly"};
        g.Display.ClueSquaresInSolution = true;
        g.Info.Title = u"Caf\u00e9 Sunday";
        g.Info.Author = u"J\u00f6rg Smith";
        g.Info.Copyright = u"(c) 2024";
        // The accented letters of the title and author fit Latin-1, but U+2615 does not, so this
        // text comes back whole only from a wider encoding.
        g.Info.Description = u"A test \u2615 puzzle";
        g.Arrows.CustomArrows = true;
        // The seven arrow measures are all different, so two that changed places between writing
        // and reading would show. The side offset is negative, so its sign has to survive as well.
        g.Arrows.ArrowHeadLength = 7;
        g.Arrows.ArrowHeadWidth = 5;
        g.Arrows.ArrowStraightStart = 2;
        g.Arrows.ArrowLineWidth = 1;
        g.Arrows.ArrowBendStart = 3;
        g.Arrows.ArrowBendEnd = 4;
        g.Arrows.ArrowBendSideOffset = -2;
        g.Arrows.ArrowsForContinued = true;
        g.Display.WordSearchLines = 1;
        g.Info.Instructions = u"Find the \u00e9 words.";
        g.SetRtfFontList({"fswiss Arial;", "froman Times New Roman;"});
    }

    void BuildSquares()
    {
        TGrid &g = *Grid;
        g.ToggleLeftBar(false, At(6, 4));
        g.ToggleTopBar(false, At(6, 2));
        At(1, 1).SetBold(true);
        At(1, 1).SetBackgroundColor(0xCCFFCC);
        At(2, 1).SetItalic(true);
        At(2, 1).SetFontColor(0x0000FF);
        At(4, 1).SetBlockColor(0x808080);
        At(2, 3).SetBlockColor(0x202020);
        At(3, 1).SetCircle(true);
        At(3, 1).CornerText = "x";
        // Puts two letters into one square: TOAST across now reads T, O, ON, S, T. The second key
        // word runs through this square.
        At(5, 3).SetEntryText("ON");
        // Marks the number as fixed, so that renumbering leaves the text 99 alone.
        At(2, 2).FixedNumber = 1;
        At(2, 2).NumberText = "99";
        At(6, 4).PictureRebus = 1;
        At(7, 4).BlankInPuzzle = 1;
        At(7, 5).SolutionOnly = 1;
        At(7, 5).FormatInSolution = 1;
        At(6, 5).SetClueSuppressed(wdDown, true);
        At(1, 4).SetHintLetter(true);
        At(7, 2).SetContinuesWord(wdDown, true);
        TClueSquare &clueSquare = ClueAt(5, 1);
        // Two clues with a dash as the line between them, matched by two arrows, down and right.
        // The line count of 3 includes the dash.
        clueSquare.ClueLines = {"Clue one", "-", "Clue two"};
        clueSquare.Arrows = ArrowBit(akDown) | ArrowBit(akRight);
        clueSquare.RightArrowOffset = 1;
        // A negative offset beside the positive one above, so both signs are stored.
        clueSquare.LeftArrowOffset = -1;
        clueSquare.ClueLineCount = 3;
        TClueSquare &second = ClueAt(5, 5);
        // A clue square with an arrow but no clue lines, the empty case beside the full one.
        second.ClueLines = {};
        second.Arrows = ArrowBit(akRightUp);
    }

    void BuildClues()
    {
        TGrid &g = *Grid;
        TClue &sea = At(1, 1).GetOrCreateClue(wdAcross);
        // Rich text, flagged as such by PlainText below, while the next clue goes in as plain
        // words with its length in brackets.
        sea.Text = "{\\rtf1 Ocean}";
        sea.PlainText = false;
        sea.Format = "3";
        sea.Citation = "https://example.org/sea";
        sea.DisplayAnswer = "sea";
        TClue &salt = At(1, 1).GetOrCreateClue(wdDown);
        salt.SetTextSplitFormat("Seasoning (4)");
        salt.NumberLabel = u"1\u2193";
        TClue &log = At(5, 2).GetOrCreateClue(wdAcross);
        log.Text = "Record";
        // LOG across heads a group that goes on at TOAST across.
        TClue &toast = At(3, 3).GetOrCreateClue(wdAcross);
        // The link is set by hand at both ends and they must agree: LOG points on to the square
        // where TOAST starts, (3, 3), and TOAST points back to (5, 2), where LOG starts. Only the
        // head has the group label, and only the follower has a reference text. Moving either
        // entry in the grid means changing both links.
        log.Link = std::make_unique<TLink>();
        log.Link->NextX = 3;
        log.Link->NextY = 3;
        log.Link->NextDir = wdAcross;
        log.Link->GroupLabel = "6/9";
        toast.Link = std::make_unique<TLink>();
        toast.Link->PrevX = 5;
        toast.Link->PrevY = 2;
        toast.Link->PrevDir = wdAcross;
        toast.Link->ReferenceText = "See 6";
        log.DisplayAnswer = "log toast";
        g.Renumber();
    }

    void BuildKeyWords()
    {
        // Key words come in two forms. This one is a straight line given by its ends, from (1, 1)
        // down to (1, 4), over the letters SALT.
        auto line = std::make_unique<TKeyWord>();
        line->Start = {1, 1};
        line->End = {1, 4};
        line->DisplayText = "Salt";
        Grid->KeyWords.push_back(std::move(line));
        auto listed = std::make_unique<TKeyWord>();
        // The other form lists its squares one by one, and the count has to equal the number of
        // places filled in below.
        listed->SquareCount = 3;
        listed->Squares[0] = {4, 3};
        listed->Squares[1] = {5, 3};
        listed->Squares[2] = {6, 3};
        Grid->KeyWords.push_back(std::move(listed));
        // Works out the letters from the squares as they are now, so a later change to a square
        // would leave these texts behind.
        for (const auto &keyWord : Grid->KeyWords)
            keyWord->DisplayLetters = Grid->GetKeyWordText(*keyWord, true);
    }

    void BuildPictures()
    {
        At(3, 1).Picture = std::make_unique<TGridImage>();
        // This picture belongs to a single square and is held by it. The one placed below lies
        // over a block of squares, here (1, 5) and (2, 5), with its arrow at the second.
        At(3, 1).Picture->SetPicture({gkBitmap, SmallBmp()});
        auto placed = std::make_unique<TPasteImage>();
        placed->SetPicture({gkBitmap, SmallBmp(8, 4)});
        TPicturePlacement where;
        where.BlockLeft = 1;
        where.BlockTop = 5;
        where.BlockWidth = 2;
        where.BlockHeight = 1;
        where.Border = true;
        where.InSolution = true;
        where.ArrowKind = akUp;
        where.ArrowX = 2;
        where.ArrowY = 5;
        Grid->PlacePicture(where, std::move(placed));
    }
};

/// Pictures of every stored kind, in squares and placed over the grid: icon, bitmap, metafile,
/// and empty ones of each kind that can be empty.
struct PictureKindsFixture : GridFixture
{
    PictureKindsFixture() : GridFixture({"AB.C", "D..E", "F#GH"})
    {
        Grid->Words.UseDefaultLists = true;
        const std::vector<std::pair<TPoint, TPicture>> inSquares = {
            {{1, 1}, {gkIcon, SmallIcon()}},
            {{2, 1}, {gkBitmap, SmallBmp(2, 2)}},
            {{4, 1}, {gkMetafile, EmptyMetafile()}},
            {{1, 2}, {gkBitmap, ""}},
            {{4, 2}, {gkMetafile, ""}},
        };
        // The pictures go straight into their squares, so an empty one still leaves a picture
        // object there, which is not the same as a square with none.
        for (const auto &[where, picture] : inSquares) {
            At(where.X, where.Y).Picture = std::make_unique<TGridImage>();
            At(where.X, where.Y).Picture->SetPicture(picture);
        }
        At(1, 1).PictureRebus = 1;
        // Covers (2, 2) and (3, 2), with the arrow at the square just right of the block. As the
        // only picture wider than one square, it is also the only one shown in the solution.
        place({gkIcon, SmallIcon(8, 8)}, 2, 2, 2, 1, akLeft, 4, 2);
        place({gkMetafile, EmptyMetafile()}, 3, 1, 1, 1, 0, 1, 1);
        place({gkBitmap, SmallBmp(6, 6)}, 3, 3, 1, 1, akRightDown, 4, 3);
        // A second picture over a covered square.
        place({gkBitmap, SmallBmp(3, 2)}, 3, 2, 1, 1, 0, 1, 1);
        Grid->Renumber();
    }

    // Places a picture over a block of squares and derives two flags from the other arguments, so
    // that they vary between pictures: one with an arrow gets a border, and one wider than a
    // square appears in the solution. With arrow 0 the arrow position is still stored, as 1, 1 in
    // the calls above.
    void place(TPicture picture, int left, int top, int width, int height, uint8_t arrow,
               int arrowX, int arrowY)
    {
        auto placed = std::make_unique<TPasteImage>();
        placed->SetPicture(std::move(picture));
        TPicturePlacement where;
        where.BlockLeft = left;
        where.BlockTop = top;
        where.BlockWidth = width;
        where.BlockHeight = height;
        where.Border = arrow != 0;
        where.InSolution = width > 1;
        where.ArrowKind = arrow;
        where.ArrowX = arrowX;
        where.ArrowY = arrowY;
        Grid->PlacePicture(where, std::move(placed));
    }
};

/// A word search with its hidden word and key words, and a coded puzzle with its code and hint
/// letters: the settings only these kinds of puzzle store.
struct PuzzleKindsFixture : GridFixture
{
    PuzzleKindsFixture(TPuzzleKind kind) : GridFixture({"CABS", "ARCS", "BEDS"})
    {
        TGrid &g = *Grid;
        g.Words.UseDefaultLists = true;
        // Exactly the seven letters that occur in the rows, which the code order below has to
        // cover.
        g.Alphabet = "ABCDERS";
        if (kind == pkWordSearch) {
            g.Kind = pkWordSearch;
            g.TemplateName = "Word Search";
            g.HiddenWordText = "Hidden: %s";
            g.HiddenWordLetters = "BED";
            auto line = std::make_unique<TKeyWord>();
            // The diagonal passes C, R and D, so the letters taken from the grid differ from the
            // display text Cry, and a mix-up of the two would show.
            line->Start = {1, 1};
            line->End = {3, 3};
            line->DisplayText = "Cry";
            g.KeyWords.push_back(std::move(line));
            // The pointer named line was moved into the list above and is empty now, so the key
            // word is reached through the list.
            g.KeyWords[0]->DisplayLetters = g.GetKeyWordText(*g.KeyWords[0], true);
        } else {
            // Any kind other than a word search comes here. It is the numbering scheme that makes
            // the puzzle coded; the kind passed in is not set on the grid.
            g.Numbering.Scheme = nsCoded;
            // The alphabet backwards: a letter's code is its place in this text, so S is 1 and A
            // is 7.
            g.Code.CodeOrder = "SREDCBA";
            g.Code.HintLetters = "CS";
        }
        g.Renumber();
    }
};
