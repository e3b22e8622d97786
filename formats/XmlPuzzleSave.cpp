#include "formats/XmlPuzzleSave.h"

#include "common/Exceptions.h"
#include "formats/XmlImport.h"
#include "model/Grid.h"
#include "model/MainServices.h"
#include "model/NativeFileCopy.h"
#include "model/XmlPuzzle.h"
#include "model/XmlPuzzleFile.h"

namespace {

// The main window as the check of a save opens the document: File > Open reads a document over
// the settings of a template, which the document does not carry; those of the puzzle it was
// written of stand for them, as that puzzle was made from a template too. The form of the .puz
// file the puzzle came from is no template's setting, and a document opens without it.
class TReopeningTarget : public TImportTarget
{
public:
    explicit TReopeningTarget(TGrid &grid) : copy_(grid) { copy_.Grid().PuzFileForm = {}; }

    void SetImporting(bool) override {}
    TGrid &NewGridForImport(const TImportRequest &, int, int) override { return copy_.Grid(); }
    void DiscardImport(TGrid &) override {}

private:
    TNativeFileCopy copy_;
};

// The reason the open gives, inside the save's own sentence.
std::string refusalOf(const std::exception &error)
{
    std::string reason = error.what();
    if (!reason.empty() && reason.back() == '.')
        reason.pop_back();
    return UnreadableSaveMessage(reason);
}

// Whatever File > Open would refuse of the document, the save refuses: a document too large to
// be read, and one whose puzzle the open would not keep (its own puzzle XML, with what the
// reading fills in, too large, among others).
void requireOpens(TGrid &grid, const std::string &fileName, const std::string &document)
{
    if (document.size() > MaxXmlPuzzleFileSize)
        throw ESaveRefused(OversizedSaveMessage(document.size(), MaxXmlPuzzleFileSize));
    try {
        TReopeningTarget target(grid);
        ImportXmlPuzzleContent(target, {fileName, "", false}, ReadXmlPuzzleContent(document));
    } catch (const EAbort &) {
        throw;
    } catch (const std::exception &error) {
        throw ESaveRefused(refusalOf(error));
    }
}

} // namespace

std::string PuzzleXmlDocument(TGrid &grid, const std::string &fileName, bool raise)
{
    TPuzzleXmlWriting written = WritePuzzleXml(grid);
    if (!written.Error.empty() && (raise || written.Error != XmlMoreArrowsError))
        throw ECaptionedError(written.Error, "Save");
    requireOpens(grid, fileName, written.Text);
    if (written.Unwritten)
        grid.Main().ShowHintOnce("Finished?", "There are unwritten clues", MB_OK, 0x40000);
    return std::move(written.Text);
}
