/*
 * Checks that clue text keeps its characters and formats between the rich edit control, the clue
 * stored in a grid, and saved files. Clues are made by typing formatted pieces into an edit and
 * saving it; loading the result into a second edit and saving again must give the same markup. The
 * markup depends on the font list of its grid, so it is read with the list of the grid that holds
 * the clue.
 */
#include "app/ui/ClueRichText.h"

#include "ClueEditorFixture.h"
#include "app/ui/CWWin.h"
#include "common/HintMask.h"
#include "common/RtfReader.h"
#include "common/ui/MyRichEdit.h"
#include "model/Clue.h"
#include "model/Grid.h"
#include "model/Square.h"
#include "platform/ScriptedMessageBoxes.h"
#include "platform/qt/RichTextBridge.h"

#include <QTextCursor>
#include <functional>

namespace {

namespace fs = std::filesystem;

// One piece of a clue typed into the editor, with the formats set for it.
struct Piece
{
    std::u16string Text;
    std::function<void(QTextCharFormat &)> Format;
};

void Bold(QTextCharFormat &f)
{
    f.setFontWeight(QFont::Bold);
}
void Italic(QTextCharFormat &f)
{
    f.setFontItalic(true);
}
void Underline(QTextCharFormat &f)
{
    f.setFontUnderline(true);
}
void Sub(QTextCharFormat &f)
{
    f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
}
void Super(QTextCharFormat &f)
{
    f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
}
// Leaves the piece in the clue font. It has to exist because typed() calls Format for each piece,
// and an empty std::function would throw.
void Plain(QTextCharFormat &)
{
}

struct FormattedClue
{
    const char *Name;
    std::vector<Piece> Pieces;
    // True where the clue has no formats of its own and so is expected to be stored as bare text,
    // not as markup.
    bool StoredPlain = false;
};

// The order matters: the file test below takes entry 4, "nested", by its index.
std::vector<FormattedClue> FormattedClues()
{
    std::u16string longText;
    std::vector<Piece> longPieces;
    // Sixty words that change format at each step: "worda " is bold, "wordb " italic, "wordc "
    // plain, then bold again. The letters start over after z.
    for (int i = 0; i < 60; ++i)
        longPieces.push_back(
            {u"word" + std::u16string(1, char16_t(u'a' + i % 26)) + u" ", i % 3 == 0   ? Bold
                                                                          : i % 3 == 1 ? Italic
                                                                                       : Plain});
    return {
        {"empty", {}, true},
        {"plain in the clue font", {{u"Just a clue", Plain}}, true},
        {"one bold word", {{u"A ", Plain}, {u"bold", Bold}, {u" move", Plain}}},
        {"every attribute",
         {{u"b", Bold},
          {u"i", Italic},
          {u"u", Underline},
          {u"H", Plain},
          {u"2", Sub},
          {u"O x", Plain},
          {u"2", Super}}},
        {"nested",
         {{u"all ",
           [](QTextCharFormat &f) {
               Bold(f);
               Italic(f);
               Underline(f);
           }},
          {u"three",
           [](QTextCharFormat &f) {
               Bold(f);
               Italic(f);
               Underline(f);
               Super(f);
           }}}},
        {"another font and size",
         {{u"Serif ", [](QTextCharFormat &f) { f.setFontFamilies({"DejaVu Serif"}); }},
          {u"big", [](QTextCharFormat &f) { f.setFontPointSize(18); }}}},
        {"non-ASCII",
         {{u"Caf\u00e9 cr\u00e8me ", Italic},
          {u"\u00fcber \u2014 ", Plain},
          {u"\u03a9mega", Bold}}},
        {"long", longPieces},
    };
}

class ClueRichTextTest : public ClueEditorTest
{
protected:
    // Types the pieces into a fresh editor in the clue font and stores them as a clue.
    std::unique_ptr<TClue> typed(const std::vector<Piece> &pieces)
    {
        TMyRichEdit edit;
        edit.SetFont(grid().ClueSettings.ClueFont);
        QTextCursor cursor(edit.document());
        for (const Piece &piece : pieces) {
            QTextCharFormat format;
            // Each piece starts from the clue font, so a Plain piece differs in nothing from it
            // and the clue can be stored as bare text.
            format.setFont(QFontOf(grid().ClueSettings.ClueFont));
            piece.Format(format);
            cursor.insertText(QString::fromStdU16String(piece.Text), format);
        }
        auto clue = std::make_unique<TClue>();
        SaveClueFromRichEdit(*clue, edit, grid());
        return clue;
    }

    // Uses a fresh edit and a fresh clue, so whatever the result holds has come through the loaded
    // text alone.
    std::unique_ptr<TClue> loadedAndSaved(TClue &clue)
    {
        TMyRichEdit edit;
        LoadClueToRichEdit(&clue, edit, grid(), false);
        auto saved = std::make_unique<TClue>();
        SaveClueFromRichEdit(*saved, edit, grid());
        return saved;
    }
};

TEST_F(ClueRichTextTest, LoadingAndSavingGivesBackTheSameMarkup)
{
    for (const FormattedClue &c : FormattedClues()) {
        const std::unique_ptr<TClue> first = typed(c.Pieces);
        EXPECT_EQ(first->PlainText, c.StoredPlain) << c.Name;
        if (!first->PlainText) {
            EXPECT_EQ(first->Text.substr(0, 1), "{") << c.Name;
        }
        // Copied first because loading may change the clue it is given, as it does when it trims
        // trailing blanks.
        const std::string text = first->Text;
        const std::vector<std::string> fonts = grid().RtfFontList();
        const std::unique_ptr<TClue> again = loadedAndSaved(*first);
        EXPECT_EQ(again->Text, text) << c.Name;
        EXPECT_EQ(again->PlainText, c.StoredPlain) << c.Name;
        // The list is shared by the whole grid, so a save that added its fonts again would
        // lengthen it each time a clue was opened.
        EXPECT_EQ(grid().RtfFontList(), fonts) << c.Name << ": the font list grew";
    }
}

// A clue typed with characters that the clue font's character set lacks (as a version 2 .puz
// file brings them) keeps every one of them through the editor.
TEST_F(ClueRichTextTest, CharactersBeyondTheClueFontsSetSurviveTheEditor)
{
    // Holds characters outside the 16-bit range, which take two units each, a skin tone and a
    // variation selector that belong to the character before, and Greek and Chinese letters.
    const std::u16string text = u"Spa \U0001F486\U0001F3FB \u2600\uFE0F \u03C6 \u91CF \u03A9";
    const std::unique_ptr<TClue> first = typed({{text, Plain}});
    // The piece has no format, yet it must be stored as markup, since bare text could not hold
    // these characters.
    EXPECT_FALSE(first->PlainText);
    TMyRichEdit shown;
    LoadClueToRichEdit(first.get(), shown, grid(), false);
    EXPECT_EQ(shown.WholeWideText(), text);
    EXPECT_EQ(loadedAndSaved(*first)->Text, first->Text);
}

// The text of a document with the formats that puzzle XML keeps, character by character.
std::vector<std::pair<char16_t, std::string>> StyledCharacters(const TRichDocument &document)
{
    // Fonts, sizes and the borders between runs are left out, so texts cut into runs differently
    // still compare equal. In "nested", the a of "all" has the style "biu" and the t of "three"
    // has "biu^".
    std::vector<std::pair<char16_t, std::string>> characters;
    for (const TRichParagraph &paragraph : document.Paragraphs)
        for (const TRichRun &run : paragraph.Runs) {
            const TRichCharFormat &f = run.Format;
            std::string style = std::string(f.Bold ? "b" : "") + (f.Italic ? "i" : "") +
                                (f.Underline ? "u" : "") +
                                (f.VerticalAlign == TRichVerticalAlign::Subscript     ? "_"
                                 : f.VerticalAlign == TRichVerticalAlign::Superscript ? "^"
                                                                                      : "");
            for (const char16_t c : run.Text)
                characters.emplace_back(c, style);
        }
    return characters;
}

TEST_F(ClueRichTextTest, SavedCluesReadBackFromNativeFilesAndPuzzleXml)
{
    // A reference to the grid's own pointer, so the assignment hands the new clue to the grid.
    // typed() fills in only the text, hence the answer set next.
    auto &slot = grid().SquareAt(1, 1)->ClueSlot(wdAcross);
    slot = typed(FormattedClues()[4].Pieces);
    slot->Answer = "CAT";
    const std::string plain = GetCluePlainText(slot.get(), grid());
    const TRichDocument document = ReadClueMarkup(grid().RtfFontList(), slot->Text);
    ScriptedMessageBoxes boxes;
    // The hint about clues still to write is one the user has silenced.
    ShownHintsMask = ShownHintsMask | 0x40000;
    for (const char *extension : {".qvn", ".xml"}) {
        const std::string file = home_.Path(std::string("clue") + extension).string();
        grid().FileName = file;
        ASSERT_TRUE(main_->SaveWindow(*window_, true)) << extension;
        TCWWin *read = nullptr;
        main_->OpenPuzzleFile(file, read);
        ASSERT_NE(read, nullptr) << extension;
        const TClue *clue = read->Grid().SquareAt(1, 1)->Clue(wdAcross);
        ASSERT_NE(clue, nullptr) << extension;
        ASSERT_FALSE(clue->PlainText) << extension;
        const TRichDocument back = ReadClueMarkup(read->Grid().RtfFontList(), clue->Text);
        // Only the native file must give back the whole document, fonts and sizes included. For
        // XML the characters and their styles are compared.
        if (std::string(extension) == ".qvn") {
            EXPECT_EQ(back, document);
        }
        EXPECT_EQ(StyledCharacters(back), StyledCharacters(document)) << extension;
        EXPECT_EQ(GetCluePlainText(clue, read->Grid()), plain) << extension;
        // Cleared so that closing finds no changes to ask about.
        read->Grid().SetModified(false);
        read->close();
    }
}

TEST_F(ClueRichTextTest, PlainCluesLoseTrailingBlanksAndOldDashesLoad)
{
    TClue blanks;
    blanks.Text = "Cat   ";
    TMyRichEdit edit;
    // Loading trims the clue itself, not just what is shown. The format "3" appears in brackets in
    // the edit but does not enter the clue's text.
    LoadClueToRichEdit(&blanks, edit, grid(), false, "3");
    EXPECT_EQ(blanks.Text, "Cat");
    EXPECT_EQ(edit.WholeWideText(), u"Cat (3)");
    TClue onlyBlanks;
    onlyBlanks.Text = "   ";
    LoadClueToRichEdit(&onlyBlanks, edit, grid(), false);
    // A clue of nothing but blanks keeps one of them and does not become empty.
    EXPECT_EQ(onlyBlanks.Text, " ");
    const std::unique_ptr<TClue> old = typed({{u"A", Bold}, {u"B", Plain}});
    // The bold A makes this clue markup, so RTF control words can be put in after its last B. The
    // space after each word only ends it, so x and y follow the dashes directly.
    old->Text.insert(old->Text.rfind("B") + 1, "\\emdash x\\endash y");
    LoadClueToRichEdit(old.get(), edit, grid(), false);
    EXPECT_EQ(edit.WholeWideText(), u"AB\u2014x\u2013y");
}

} // namespace
