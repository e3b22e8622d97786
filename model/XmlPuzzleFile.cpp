#include "model/XmlPuzzleFile.h"

#include "common/Exceptions.h"
#include "common/StreamUtils.h"
#include "model/Grid.h"
#include "model/NativeFileCopy.h"
#include "model/XmlPuzzle.h"
#include "model/XmlUtils.h"
#include "model/ZipArchive.h"

namespace {

const char *const FileOpenCaption = "File Open";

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

// File > Open reads a document over the settings of a template, which the document does not
// carry: those of the puzzle it was written of stand for them, as that puzzle was made from a
// template too. The form of the .puz file the puzzle came from is no template's setting, and a
// document opens without it. What opens is measured as its native save would write it.
size_t reopenedNativeBytes(TGrid &copy, const std::string &document)
{
    copy.PuzFileForm = {};
    copy.LoadFromXml(ReadXmlPuzzleContent(document).PuzzleXml);
    copy.Renumber();
    return NativeFileBytes(copy).size();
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

TPuzzleXmlWriting WritePuzzleXml(TGrid &grid)
{
    pugi::xml_document document;
    TXmlSaveOptions options;
    options.WithAnswers = true;
    options.Citations = true;
    options.HintUrls = true;
    options.Formats = true;
    TPuzzleXmlWriting writing;
    grid.SaveToXml(CreateXmlPuzzleDocument(document, XmlDocumentElement), options, nullptr,
                   writing.Error);
    writing.Text = XmlDocumentText(document);
    writing.Unwritten = options.Unwritten;
    return writing;
}

TPuzzleXmlSizes MeasurePuzzleXml(TGrid &copy)
{
    const std::string text = WritePuzzleXml(copy).Text;
    TPuzzleXmlSizes sizes{text.size(), 0};
    if (text.size() > MaxXmlPuzzleFileSize)
        return sizes;
    try {
        sizes.Reopened = reopenedNativeBytes(copy, text);
    } catch (const EQvError &) {
        // The save refuses such a document and tells why; a measure has nothing to add.
    }
    return sizes;
}
