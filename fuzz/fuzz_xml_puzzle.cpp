// Feeds arbitrary bytes to the puzzle XML import and reader, then writes back what was read.
#include "common/Exceptions.h"
#include "fuzz/FuzzGrid.h"
#include "model/Grid.h"
#include "model/XmlPuzzle.h"
#include "model/XmlPuzzleFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void ReadAndWriteBack(int width, int height, const std::string &puzzleXml)
{
    FuzzMain main;
    TGridHost host;
    TGrid grid(width, height, main, host);
    try {
        grid.LoadFromXml(puzzleXml);
    } catch (const EQvError &) {
        return;
    } catch (const EAbort &) {
        return;
    }
    pugi::xml_document document;
    TXmlSaveOptions options;
    options.WithAnswers = true;
    options.Citations = true;
    options.HintUrls = true;
    options.CollocationBars = true;
    std::vector<std::string> answers;
    std::string error;
    try {
        grid.SaveToXml(CreateXmlPuzzleDocument(document, XmlDocumentElement), options, &answers,
                       error);
    } catch (const EQvError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SilenceMessageBoxes();
    const std::string input(reinterpret_cast<const char *>(data), size);
    try {
        const TXmlPuzzleImport import = ReadXmlPuzzleContent(input);
        ReadAndWriteBack(import.Width, import.Height, import.PuzzleXml);
    } catch (const EAbort &) {
        // The import refused the file; the reader still gets the text on a grid of its own.
        ReadAndWriteBack(7, 5, input);
    }
    return 0;
}
