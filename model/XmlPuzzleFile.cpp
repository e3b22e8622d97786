#include "model/XmlPuzzleFile.h"

#include "common/Exceptions.h"
#include "common/Stream.h"
#include "common/StreamUtils.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/MainServices.h"
#include "model/XmlPuzzle.h"
#include "model/XmlUtils.h"
#include "model/ZipArchive.h"

namespace {

const char *const FileOpenCaption = "File Open";
const char *const MoreArrowsError = "Some clue square clues have more arrows than clues";

[[noreturn]] void RefuseFile(const std::string &message)
{
    throw ECaptionedError(message, FileOpenCaption);
}

// The file's bytes, unpacked when they are a zip archive; never more than the limit.
std::string ReadPuzzleBytes(const std::string &fileName)
{
    try {
        if (FileSizeOfName(fileName) > static_cast<int64_t>(MaxXmlPuzzleFileSize))
            RefuseFile("The file is too large to be a puzzle.");
        return ReadFileToString(fileName, false);
    } catch (const EFileError &error) {
        RefuseFile(error.what());
    }
}

int GridSide(const pugi::xml_node &grid, const char *name)
{
    try {
        return ParseXmlInteger(XmlAttr(grid, name));
    } catch (const EXmlValueError &error) {
        RefuseFile(std::string("The grid's ") + name + " cannot be read: " + error.what());
    }
}

std::string TemplateForKind(const pugi::xml_node &puzzle, const pugi::xml_node &grid)
{
    const std::string named(XmlAttr(grid, "template"));
    if (!named.empty())
        return named;
    if (XmlChild(puzzle, "word-search"))
        return "Word search";
    if (XmlChild(puzzle, "sudoku"))
        return "Sudoku";
    if (XmlChild(puzzle, "coded"))
        return "Coded";
    return {};
}

void ApplySaveOptions(TXmlSaveOptions &options)
{
    options.PictureSize = 0;
    options.WithAnswers = true;
    options.Citations = true;
    options.HintUrls = true;
    options.Formats = true;
    options.CollocationBars = false;
}

// The document a save writes must read again: it is read into a scratch grid of the puzzle's
// size, and whatever the reader refuses, the save refuses before any file is touched.
void RequireReadsBack(TGrid &grid, const pugi::xml_document &document)
{
    try {
        TGridHost host;
        TGrid scratch(grid.Width(), grid.Height(), grid.Main(), host);
        scratch.LoadFromXml(XmlNodeText(GetPuzzleBinding(document)));
    } catch (const std::exception &error) {
        throw ESaveRefused(UnreadableSaveMessage(error.what()));
    }
}

} // namespace

std::vector<std::string> CluesLeftOutOfXml(const TGrid &grid)
{
    std::vector<std::string> texts = grid.SpareClueTexts();
    if (!grid.IsSudoku() && !grid.IsWordSearch() && !grid.IsCoded()) {
        const std::vector<std::string> offList = grid.CluesOffListedEntries();
        texts.insert(texts.end(), offList.begin(), offList.end());
        return texts;
    }
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown})
            if (const TClue *clue = grid.SquareAtIndex(i).Clue(d); clue && !clue->Text.empty())
                texts.push_back(grid.ClueTextLine(*clue));
    return texts;
}

TXmlPuzzleImport ReadXmlPuzzleFile(const std::string &fileName)
{
    return ReadXmlPuzzleContent(ReadPuzzleBytes(fileName));
}

TXmlPuzzleImport ReadXmlPuzzleContent(std::string content)
{
    if (IsZipData(content)) {
        try {
            content = ReadFirstZipEntry(content, MaxXmlPuzzleFileSize);
        } catch (const EZipError &error) {
            RefuseFile(error.what());
        }
    }
    // A byte-order mark is no part of the text.
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0)
        content.erase(0, 3);
    // The XML declaration is optional: markup must come first, but need not begin with it.
    const size_t markup = content.find_first_not_of(" \t\r\n");
    if (content.size() <= 19 || markup == std::string::npos || content[markup] != '<')
        RefuseFile("File is not a valid XML file");
    pugi::xml_document document;
    if (!ParseXmlText(document, content))
        RefuseFile("There is a problem with the file, possibly an inconsistent character set");
    const pugi::xml_node puzzle = FindXmlNode(document.document_element(), XmlPuzzleElement);
    const pugi::xml_node grid = FindXmlNode(puzzle, "grid");
    if (!puzzle || !grid)
        RefuseFile("No rectangular-puzzle data found in file");
    TXmlPuzzleImport import;
    import.Width = GridSide(grid, "width");
    import.Height = GridSide(grid, "height");
    if (import.Width < 1 || import.Height < 1 || import.Width > MaxGridSide ||
        import.Height > MaxGridSide)
        RefuseFile("The puzzle's grid of " + std::to_string(import.Width) + " x " +
                   std::to_string(import.Height) +
                   " squares cannot be opened: a side can have from 1 to " +
                   std::to_string(MaxGridSide) + " squares.");
    import.TemplateName = TemplateForKind(puzzle, grid);
    import.PuzzleXml = XmlNodeText(puzzle);
    return import;
}

size_t PuzzleXmlDocumentSize(TGrid &grid)
{
    pugi::xml_document document;
    TXmlSaveOptions options;
    ApplySaveOptions(options);
    std::string error;
    grid.SaveToXml(CreateXmlPuzzleDocument(document, XmlDocumentElement), options, nullptr, error);
    return XmlDocumentText(document).size();
}

std::string PuzzleXmlDocument(TGrid &grid, bool raise)
{
    pugi::xml_document document;
    const pugi::xml_node root = CreateXmlPuzzleDocument(document, XmlDocumentElement);
    TXmlSaveOptions options;
    ApplySaveOptions(options);
    std::string error;
    grid.SaveToXml(root, options, nullptr, error);
    if (!error.empty() && (raise || error != MoreArrowsError))
        throw ECaptionedError(error, "Save");
    RequireReadsBack(grid, document);
    std::string text = XmlDocumentText(document);
    if (text.size() > MaxXmlPuzzleFileSize)
        throw ESaveRefused(OversizedSaveMessage(text.size(), MaxXmlPuzzleFileSize));
    if (options.Unwritten)
        grid.Main().ShowHintOnce("Finished?", "There are unwritten clues", MB_OK, 0x40000);
    return text;
}

void SavePuzzleAsXml(TGrid &grid, TStream &stream, bool raise)
{
    const std::string text = PuzzleXmlDocument(grid, raise);
    stream.Write(text.data(), text.size());
}
