/*
 * Assembles a rich-text document in one string: header, grid pictures as hexadecimal metafile
 * data, formatted clue lists and the closing brace. A writer object made for a single run holds
 * the grid, the chosen items and the options, and its methods append to a shared buffer, so the
 * order of calls in Run is the order on the page. Pictures and lists that were not chosen append
 * nothing, which lets Run go through them without asking.
 */
#include "output/RtfDocument.h"

#include "common/TextUtils.h"
#include "common/Units.h"
#include "common/WordFormat.h"
#include "model/Grid.h"
#include "model/KeyGrids.h"
#include "output/GridRendering.h"
#include "output/KeyGridItems.h"

namespace {

std::string hex(const std::string &bytes)
{
    // The string gets its full length first, as BytesToHex writes two digits per byte straight
    // into it.
    std::string text(bytes.size() * 2, '0');
    BytesToHex(bytes.data(), bytes.size(), text.data());
    return text;
}

// The sizes come in hundredths of a millimetre and stand so in picw and pich, while the goal sizes
// are in twips: 2540 becomes 1440, one inch.
std::string pictureSize(int width, int height)
{
    return "\\picw" + std::to_string(width) + "\\pich" + std::to_string(height) + "\\picwgoal" +
           std::to_string(HiMetricToTwips(width)) + "\\pichgoal" +
           std::to_string(HiMetricToTwips(height)) + " ";
}

// The physical size that an enhanced metafile's header gives, in hundredths of a millimetre.
TSize enhancedSize(const std::string &emf)
{
    // Puts a little-endian number together byte by byte, whatever the byte order of the machine.
    const auto i32 = [&emf](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<uint8_t>(emf[at + i]);
        return static_cast<int>(v);
    };
    // The frame stands in bytes 24 to 39 as left, top, right and bottom. Shorter data gives a
    // default size instead of a read past its end.
    return emf.size() >= 40 ? TSize{i32(32) - i32(24), i32(36) - i32(28)} : TSize{};
}

// Keeps references to the caller's grid and context, so it must not outlive the call that made it.
class RtfDocumentWriter
{
public:
    RtfDocumentWriter(TGrid &grid, TContentSet items, const TRTFOpts &options,
                      const TClueListContext &context)
        : grid_(grid), items_(items), options_(options), context_(context),
          multiColumn_(options.Columns > 1)
    {
    }

    std::string Run();

private:
    void columnSection();
    void picture(TContentItem item);
    void solutionPictures();
    void clueList(TContentItem item);

    TGrid &grid_;
    TContentSet items_;
    TRTFOpts options_;
    const TClueListContext &context_;
    bool multiColumn_;
    std::string out_;
};

std::string RtfDocumentWriter::Run()
{
    out_ = BuildClueRtfHeader(grid_, options_.Font);
    // Opened here, the section takes in the pictures and the clues. With BelowOnly it opens after
    // the puzzle pictures, so that they stay outside the columns.
    if (!options_.BelowOnly)
        columnSection();
    for (const TContentItem item : {ciPuzzle, ciKeyWordGrid, ciCodeGrid})
        picture(item);
    // In one column the solutions follow the puzzle grids directly; in several they wait until
    // after the clue list.
    if (!multiColumn_)
        solutionPictures();
    if (options_.BelowOnly)
        columnSection();
    clueList(ciClues);
    if (multiColumn_)
        solutionPictures();
    for (const TContentItem item : {ciAnswers, ciExplanations, ciFillInWords, ciSearchWords})
        clueList(item);
    // The trailing paragraph must go before the brace is added, or it would no longer be at the
    // end. Escaping comes last and so covers the header, the lists and the pictures alike.
    return EscapeRtfHighChars(StripTrailingParagraph(out_) + "}");
}

void RtfDocumentWriter::columnSection()
{
    const bool lists = HasContent(items_, ciClues) || HasContent(items_, ciFillInWords) ||
                       HasContent(items_, ciAnswers) || HasContent(items_, ciExplanations);
    if (multiColumn_ && lists)
        out_ += "\\sect\\sectd\\sbknone\\cols" + std::to_string(options_.Columns) + "\\colsx200";
}

void RtfDocumentWriter::solutionPictures()
{
    for (const TContentItem item :
         {ciSolution, ciCodeSolution, ciKeyWordSolution, ciNumberedSolution})
        picture(item);
}

// The code and key-word grid pictures are drawn on the puzzle's key grids; a key the puzzle
// lacks gives no picture.
void RtfDocumentWriter::picture(TContentItem item)
{
    if (!HasContent(items_, item))
        return;
    // The key has to live to the end of the method, because the grid drawn below may be a
    // reference into it.
    const auto key = BuildKeyGridFor(grid_, item);
    if (IsKeyGridItem(item) && !key)
        return;
    TGrid &grid = key ? key->Grid() : grid_;
    // The item is replaced only now, since choosing and testing the key grid needs the item as it
    // was asked for.
    item = DerivedGridItem(item);
    const TOldMetafile metafile = RenderOldMetafile(grid, item);
    const bool frame = multiColumn_ && !options_.BelowOnly;
    // The frame is as wide as the picture: a word processor that sizes a frame by itself
    // (LibreOffice) makes it a column wide in a section of columns and places it by that width,
    // leaving a picture at the right margin mostly off the page.
    if (frame)
        out_ += std::string("{\\phmrg") + (options_.WrapSection ? "\\posxr" : "") + "\\absw" +
                std::to_string(HiMetricToTwips(metafile.Width)) + "\\dfrmtxtx250\\pvpara" +
                (options_.Wrap ? "\\dfrmtxtx250" : "\\nowrap");
    // Readers that know shppict take the enhanced metafile, others the old one in nonshppict. Both
    // branches leave one group open around the old picture, which the brace before the paragraphs
    // closes.
    if (NeedsEnhancedMetafile(grid)) {
        const std::string emf = MakeEnhancedMetafile(grid, item);
        const TSize size = enhancedSize(emf);
        out_ += "{\\*\\shppict{\\pict\\emfblip" + pictureSize(size.Width, size.Height) + hex(emf) +
                "}}{\\nonshppict";
    } else {
        out_ += "{";
    }
    out_ += "{\\pict\\wmetafile8" + pictureSize(metafile.Width, metafile.Height) +
            hex(metafile.Bits) + "}";
    out_ += "}{\\par\\par}\r";
    if (frame)
        out_ += "}";
}

void RtfDocumentWriter::clueList(TContentItem item)
{
    if (!HasContent(items_, item))
        return;
    out_ += FormatClueList(grid_, item, options_, context_) + "\\pard{\\par\\par}\r";
}

} // namespace

std::string BuildRtfDocument(TGrid &grid, TContentSet items, const TRTFOpts &options,
                             const TClueListContext &context)
{
    return RtfDocumentWriter(grid, items, options, context).Run();
}
