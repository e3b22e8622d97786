// Feeds arbitrary bytes to the puzzle XML import and reader, then writes back what was read: the
// links read must hold together, the native file of the puzzle must open again, and the written
// document must be well-formed XML, must read again and must come out the same when written again.
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "fuzz/FuzzGrid.h"
#include "model/Grid.h"
#include "model/XmlPuzzle.h"
#include "model/XmlPuzzleFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Finding(const char *what, const std::string &document)
{
    std::fprintf(stderr, "%s\n%s\n", what, document.c_str());
    std::abort();
}

// The next code point of well-formed UTF-8 at `at`, or -1.
long NextCodePoint(const std::string &text, size_t &at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
    if (extra < 0 || lead > 0xF4 || text.size() - at <= static_cast<size_t>(extra))
        return -1;
    long code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return -1;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    const long least[] = {0, 0x80, 0x800, 0x10000};
    at += static_cast<size_t>(extra) + 1;
    return code < least[extra] || code > 0x10FFFF ? -1 : code;
}

// Only characters an XML document may carry, in well-formed UTF-8.
bool CarriesOnlyXmlCharacters(const std::string &text)
{
    for (size_t at = 0; at < text.size();) {
        const long c = NextCodePoint(text, at);
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!allowed)
            return false;
    }
    return true;
}

bool Load(TGrid &grid, const std::string &puzzleXml)
{
    try {
        grid.LoadFromXml(puzzleXml);
        return true;
    } catch (const EQvError &) {
    }
    return false;
}

// The puzzle saved as a native file must open again.
void RequireNativeReadsBack(TGrid &grid, const std::string &puzzleXml)
{
    TMemoryStream stream;
    grid.FileVersion = 6;
    grid.SaveToStream(stream);
    stream.Seek(8);
    TGrid copy(grid.Width(), grid.Height(), grid.Main(), grid.Host());
    copy.FileVersion = 6;
    try {
        copy.LoadFromStream(stream, true, false, false);
    } catch (const EQvError &error) {
        Finding(error.what(), puzzleXml);
    }
}

// Whether word breaks go out as bars, as other programs show them.
enum class TWordBreaks
{
    AsBars,
    Left
};

std::string Write(TGrid &grid, TWordBreaks breaks = TWordBreaks::AsBars)
{
    pugi::xml_document document;
    TXmlSaveOptions options;
    options.WithAnswers = true;
    options.Citations = true;
    options.HintUrls = true;
    options.CollocationBars = breaks == TWordBreaks::AsBars;
    std::vector<std::string> answers;
    std::string error;
    grid.SaveToXml(CreateXmlPuzzleDocument(document, XmlDocumentElement), options, &answers, error);
    return XmlDocumentText(document);
}

// A document reads back to the puzzle it was written of, so that writing that again gives the
// same document. Three things a document does not keep are set aside: the seed of a random clue
// order (the copy takes the original's), word breaks written as bars (a bar is read as a bar)
// and the exact data of a JPEG picture (encoded anew, with new losses, at each write).
void RequireSameWhenWrittenAgain(TGrid &grid, int width, int height)
{
    const std::string written = Write(grid, TWordBreaks::Left);
    if (written.find("format=\"JPG\"") != std::string::npos)
        return;
    pugi::xml_document document;
    TGrid copy(width, height, grid.Main(), grid.Host());
    if (!ParseXmlText(document, written) || !Load(copy, XmlNodeText(GetPuzzleBinding(document))))
        Finding("The written document does not read again:", written);
    copy.ClueSettings.RandomSeed = grid.ClueSettings.RandomSeed;
    if (const std::string again = Write(copy, TWordBreaks::Left); again != written)
        Finding("The written document comes out different when read and written again:",
                written + "\n" + again);
}

void ReadAndWriteBack(int width, int height, const std::string &puzzleXml)
{
    FuzzMain main;
    TGridHost host;
    TGrid grid(width, height, main, host);
    if (!Load(grid, puzzleXml))
        return;
    try {
        grid.CheckLinks();
    } catch (const EQvError &) {
        Finding("The reader built links that do not hold together:", puzzleXml);
    }
    RequireNativeReadsBack(grid, puzzleXml);
    // A puzzle that was read must also save.
    std::string written;
    try {
        written = Write(grid);
    } catch (const EQvError &error) {
        Finding(error.what(), puzzleXml);
    }
    if (!CarriesOnlyXmlCharacters(written))
        Finding("The written document carries characters XML cannot hold:", written);
    pugi::xml_document document;
    if (!ParseXmlText(document, written))
        Finding("The written document is not well-formed:", written);
    TGrid copy(width, height, main, host);
    if (!Load(copy, XmlNodeText(GetPuzzleBinding(document))))
        Finding("The written document does not read again:", written);
    RequireSameWhenWrittenAgain(grid, width, height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SilenceMessageBoxes();
    const std::string input(reinterpret_cast<const char *>(data), size);
    try {
        const TXmlPuzzleImport import = ReadXmlPuzzleContent(input);
        ReadAndWriteBack(import.Width, import.Height, import.PuzzleXml);
    } catch (const ECaptionedError &) {
        // The import refused the file; the reader still gets the text on a grid of its own.
        ReadAndWriteBack(7, 5, input);
    }
    return 0;
}
