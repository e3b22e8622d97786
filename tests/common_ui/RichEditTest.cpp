/*
 * Checks the way of rich text between Qt documents, the TRichDocument model and RTF, and the way
 * of plain text in and out of TMyRichEdit. The bridge tests convert with RichDocumentOf, go
 * through WriteRtf and ReadRtf, insert with InsertRichDocument and compare the outcome. The
 * control tests depend on state held in the control: the font's charset decides how bytes are
 * decoded, the selection mode whether the whole text or the selection is meant, and StreamMode
 * with StreamFormat what SaveLines and LoadLines carry. Several tests also count change events or
 * look at the clipboard, which the whole process shares.
 */
#include "common/Charsets.h"
#include "common/RtfReader.h"
#include "common/RtfWriter.h"
#include "common/ui/MyRichEdit.h"
#include "platform/qt/RichTextBridge.h"
#include "tests/common/ScratchFolder.h"
#include "tests/platform/GlibcCharmap.h"
#include "tests/platform_qt/QtTestApplication.h"

#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <regex>

namespace {

TFont fontWithCharset(int charset)
{
    TFont font;
    font.Name = "DejaVu Sans";
    font.Charset = static_cast<uint8_t>(charset);
    font.SetSize(10);
    return font;
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
QTextCharFormat styled(void (*style)(QTextCharFormat &))
{
    QTextCharFormat format;
    style(format);
    return format;
}

// A document with one run of every style the program's rich texts use, two paragraphs and a
// line break, tabs, and text of three scripts.
void fillStyledDocument(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.insertText("plain ", QTextCharFormat());
    cursor.insertText("bold ", styled([](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); }));
    cursor.insertText("italic ", styled([](QTextCharFormat &f) { f.setFontItalic(true); }));
    cursor.insertText("under ", styled([](QTextCharFormat &f) { f.setFontUnderline(true); }));
    cursor.insertText("struck", styled([](QTextCharFormat &f) { f.setFontStrikeOut(true); }));
    // U+2028 breaks the line without starting a new paragraph. With no format given, inserted text
    // continues the one at the cursor, so this "H" is struck out, and the "O", tab and "x" below
    // are subscript.
    cursor.insertText(QString(QChar(0x2028)) + "H");
    cursor.insertText("2", styled([](QTextCharFormat &f) {
                          f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
                      }));
    cursor.insertText("O\tx");
    cursor.insertText("2", styled([](QTextCharFormat &f) {
                          f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                      }));
    cursor.insertBlock();
    cursor.insertText("red 14pt serif", styled([](QTextCharFormat &f) {
                          f.setForeground(QColor(255, 0, 0));
                          f.setFontPointSize(14);
                          f.setFontFamilies({"DejaVu Serif"});
                      }));
    // Braces and backslash belong to RTF's own syntax and have to be escaped on writing, while the
    // letters come from scripts that no single eight-bit charset holds together.
    cursor.insertText(QString::fromUtf8(" Грамота ĉiuj 漢字 {\\};"));
}

struct CharLook
{
    bool bold, italic, underline, strike;
    QTextCharFormat::VerticalAlignment align;
    QString family;
    double points;
    QColor color;

    bool operator==(const CharLook &) const = default;
};

std::ostream &operator<<(std::ostream &out, const CharLook &look)
{
    return out << look.bold << look.italic << look.underline << look.strike << " " << look.align
               << " " << look.family.toStdString() << " " << look.points << " "
               << look.color.name().toStdString();
}

// How each character of a document looks, resolved against its default font.
std::vector<CharLook> looksOf(const QTextDocument &document)
{
    std::vector<CharLook> looks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // A format's font carries only what was set on it; resolving fills in the rest from
            // the default font. A run that names the default family and one that merely inherits
            // it therefore compare as equal.
            const QFont font = format.font().resolve(document.defaultFont());
            // An unset colour becomes an invalid QColor, which keeps it distinct from black set on
            // purpose.
            const QColor color = format.hasProperty(QTextFormat::ForegroundBrush)
                                     ? format.foreground().color()
                                     : QColor();
            const CharLook look{font.bold(),
                                font.italic(),
                                font.underline(),
                                font.strikeOut(),
                                format.verticalAlignment(),
                                font.families().value(0),
                                font.pointSizeF(),
                                color};
            // One entry for each character and not for each fragment, so two documents that split
            // the same text into different fragments still compare as equal.
            for (int n = 0; n < it.fragment().length(); ++n)
                looks.push_back(look);
        }
        // An all-default entry marks the end of a block; its point size of 0 matches no real
        // character, so a paragraph break that moved shows up as a difference.
        looks.push_back({});
    }
    return looks;
}

} // namespace

TEST(RichTextBridge, StylesSurviveRtfBothWays)
{
    QtTestApplication();
    const TFont base = fontWithCharset(0);
    QTextDocument original;
    original.setDefaultFont(QFontOf(base));
    fillStyledDocument(original);

    // characterCount() includes the separator that ends the last block, so the end of the text
    // lies one before it: "ab" counts 3 and the range is 0 to 2.
    const TRichDocument rich = RichDocumentOf(original, 0, original.characterCount() - 1, base);
    const std::string rtf = WriteRtf(rich);
    QTextDocument copy;
    copy.setDefaultFont(QFontOf(base));
    QTextCursor cursor(&copy);
    InsertRichDocument(cursor, ReadRtf(rtf));

    EXPECT_EQ(copy.toPlainText(), original.toPlainText());
    EXPECT_EQ(copy.blockCount(), 2);
    const std::vector<CharLook> before = looksOf(original), after = looksOf(copy);
    ASSERT_EQ(before.size(), after.size());
    for (size_t n = 0; n < before.size(); ++n)
        EXPECT_EQ(before[n], after[n]) << "character " << n;
    // Converting the copy back must give an equal model, which also covers what CharLook leaves
    // out, such as the font table.
    EXPECT_EQ(RichDocumentOf(copy, 0, copy.characterCount() - 1, base), rich);
    EXPECT_EQ(rich.Fonts.front().Name, u"DejaVu Sans") << "the default font is font 0";
}

TEST(RichTextBridge, FontCharsetsRideAlong)
{
    QtTestApplication();
    // In charset 204 the bytes cf, f0 and e8 are "При". After \fs20 the first space only ends the
    // control word and the second is text, hence "При A". The \par closes the one paragraph and
    // starts no empty second one.
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
                            "{\\f1\\froman\\fprq2\\fcharset204 Times;}}"
                            "\\f1\\fs28 \\'cf\\'f0\\'e8\\f0\\fs20  A\\par\r\n}";
    QTextDocument document;
    QTextCursor cursor(&document);
    InsertRichDocument(cursor, ReadRtf(rtf));
    EXPECT_EQ(document.toPlainText(), QString::fromUtf8("При A"));
    // The base font has charset 0, so the 204 found below can only have come along in the
    // document's own character formats, together with family and pitch.
    const TRichDocument back =
        RichDocumentOf(document, 0, document.characterCount() - 1, fontWithCharset(0));
    ASSERT_EQ(back.Paragraphs.size(), 1u);
    const TRichRun &cyrillic = back.Paragraphs[0].Runs.at(0);
    const TRichFont &font = back.Fonts.at(cyrillic.Format.FontIndex);
    EXPECT_EQ(font.Name, u"Times");
    EXPECT_EQ(font.Charset, 204);
    EXPECT_EQ(font.Family, "froman");
    EXPECT_EQ(font.Pitch, 2);
    // RTF gives sizes in half points: \fs28 is 14 points.
    EXPECT_EQ(cyrillic.Format.HalfPoints, 28);
    // The letters go out again as bytes of the font's charset, not as Unicode escapes.
    EXPECT_NE(WriteRtf(back).find("\\'cf\\'f0\\'e8"), std::string::npos);
}

class RichEditTest : public testing::Test
{
protected:
    void SetUp() override { QtTestApplication(); }

    // Counts the change events.
    int changes = 0;
    void countChanges(TMyRichEdit &edit)
    {
        edit.OnChange = [this](TMyRichEdit &) { ++changes; };
    }
};

TEST_F(RichEditTest, EightBitTextInTheFontsCharsetGoesInAndOut)
{
    for (const int charset : {238, 204}) {
        // glibc's table for the same code page serves as a reference independent of the program's
        // own conversion.
        const Charmap map = ReadGlibcCharmap(CharsetToCodePage(charset));
        TMyRichEdit edit;
        edit.SetFont(fontWithCharset(charset));
        // The counter is an int because the loop has to get past 0xFF to end.
        for (int byte = 0x80; byte < 0x100; ++byte) {
            // Bytes to which the code page assigns no character are passed over.
            if (!map[byte])
                continue;
            const std::string text = std::string("a") + static_cast<char>(byte);
            SetEditTextForCharset(edit, text);
            EXPECT_EQ(std::u16string(GetRichEditWideText(edit)),
                      QString::fromStdU32String(std::u32string(U"a") + map[byte]->codePoint)
                          .toStdU16String())
                << charset << " byte " << byte;
            EXPECT_EQ(GetEditTextForCharset(edit), text) << charset << " byte " << byte;
        }
    }
}

TEST_F(RichEditTest, TextWithoutACharsetIsTakenAsItIs)
{
    TMyRichEdit edit;
    edit.SetFont(fontWithCharset(0));
    SetEditText(edit, "caf\xe9\r\nline two");
    // CR LF turns into one paragraph boundary, which makes two blocks, and comes back as CR LF on
    // reading.
    EXPECT_EQ(edit.document()->blockCount(), 2);
    EXPECT_EQ(GetEditTextForCharset(edit), "caf\xe9\r\nline two");
    EXPECT_EQ(edit.Text(), "caf\xe9\r\nline two");
}

TEST_F(RichEditTest, TheEmptyTextEmptiesTheControlOrTheSelection)
{
    TMyRichEdit edit;
    edit.SetFont(fontWithCharset(204));
    SetEditTextForCharset(edit, "\xcf\xf0\xe8");
    countChanges(edit);
    SetEditTextForCharset(edit, "");
    EXPECT_TRUE(edit.toPlainText().isEmpty());

    SetEditTextForCharset(edit, "\xcf\xf0\xe8");
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    edit.SetSelectionMode(true);
    SetEditTextForCharset(edit, "");
    // Positions 1 to 2 hold the "р" of "При", so in selection mode the empty text deletes that
    // letter alone.
    EXPECT_EQ(edit.toPlainText(), QString::fromUtf8("Пи"));
    // A lower bound, since the load between the two emptyings may report a change as well.
    EXPECT_GE(changes, 2);
}

TEST_F(RichEditTest, SelectionModeReadsAndReplacesTheSelection)
{
    TMyRichEdit edit;
    edit.SetFont(fontWithCharset(238));
    SetEditTextForCharset(edit, "one two three");
    QTextCursor cursor = edit.textCursor();
    // In "one two three" positions 4 to 7 enclose "two".
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    edit.SetSelectionMode(true);
    EXPECT_TRUE(IsSelectionStreamMode(edit));
    EXPECT_EQ(GetEditTextForCharset(edit), "two");
    // In charset 238 these two bytes are "š" and "č".
    SetEditTextForCharset(edit, "\x9a\xe8");
    EXPECT_EQ(edit.toPlainText(), QString::fromUtf8("one šč three"));
    edit.SetSelectionMode(false);
    EXPECT_FALSE(IsSelectionStreamMode(edit));
    // With selection mode off, the same call reads the whole text again, the replacement included.
    EXPECT_EQ(GetEditTextForCharset(edit), "one \x9a\xe8 three");
}

TEST_F(RichEditTest, InsertingReplacesTheSelectionAndKeepsTheStreamMode)
{
    TMyRichEdit edit;
    edit.SetFont(fontWithCharset(204));
    edit.SetRtf("{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\b bold\\b0  text\\par}");
    QTextCursor cursor = edit.textCursor();
    // Position 5 lies after the space that follows "bold", so both insertions land in front of
    // "text".
    cursor.setPosition(5);
    edit.setTextCursor(cursor);
    // The bytes are decoded by the charset of the control's font, 204, and give "да", although the
    // RTF names a font with charset 0. The "é" has no place in that charset and has to go in as
    // wide text.
    edit.InsertText("\xe4\xe0 ");
    edit.InsertWideText(u"\u00e9 ");
    EXPECT_EQ(edit.toPlainText(), QString::fromUtf8("bold да é text"));
    EXPECT_EQ(edit.StreamMode, 0u);
    EXPECT_EQ(edit.StreamFormat, sfRichText);
    // The inserted text takes the format where it goes, as typing would.
    const TRichDocument document = ReadRtf(edit.GetRtf());
    ASSERT_FALSE(document.Paragraphs[0].Runs.empty());
    // The first run still reads "bold" alone, so the insertion neither joined it nor took over its
    // weight.
    EXPECT_EQ(document.Paragraphs[0].Runs[0].Text, u"bold");
}

TEST_F(RichEditTest, LoadsFireTheChangeEventOnce)
{
    TMyRichEdit edit;
    countChanges(edit);
    std::string rtf = "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}";
    for (int n = 0; n < 200; ++n)
        rtf += "\\b bold\\b0  plain\\par ";
    edit.SetRtf(rtf + "}");
    // The whole load counts as one change, however many runs and paragraphs it inserts.
    EXPECT_EQ(changes, 1);
    // 200 \par give 200 blocks: the last one ends its paragraph and adds no empty one.
    EXPECT_EQ(edit.document()->blockCount(), 200);

    changes = 0;
    SetRichEditWideText(edit, std::u16string(5000, u'x') + u"\r\n" + u"y");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(GetRichEditWideText(edit), std::u16string(5000, u'x') + u"\r\ny");
    // Setting wide text must not leave its Unicode mode behind, or later streams would be read in
    // the wrong format.
    EXPECT_EQ(edit.StreamMode & smUnicode, 0u);
    EXPECT_EQ(edit.StreamFormat, sfRichText);
}

TEST_F(RichEditTest, UnreadableRtfLeavesTheContentAlone)
{
    TMyRichEdit edit;
    SetEditText(edit, "kept");
    countChanges(edit);
    // Ten groups more than MaxRtfGroupDepth allows, so the reader throws; by then the control must
    // have changed neither its text nor its handler.
    const std::string deep = std::string(MaxRtfGroupDepth + 10, '{') + "\\rtf1 x";
    EXPECT_THROW(edit.SetRtf(deep), ERtfError);
    EXPECT_EQ(edit.toPlainText(), "kept");
    ASSERT_TRUE(edit.OnChange) << "the change event is restored";
    EXPECT_EQ(changes, 0);
}

TEST_F(RichEditTest, StreamsInEveryFormat)
{
    TMyRichEdit edit;
    SetEditText(edit, "ab\r\ncd");
    edit.StreamFormat = sfPlainText;
    EXPECT_EQ(edit.SaveLines(), "ab\r\ncd");
    edit.StreamMode = smUnicode;
    // The length is given because the string holds zero bytes: six UTF-16 units, low byte first,
    // make 12 bytes.
    EXPECT_EQ(edit.SaveLines(), std::string("a\0b\0\r\0\n\0c\0d\0", 12));
    // 1f 04 is U+041F, "П", and 0d 00 is a lone CR, which ends a line. The fifth byte is half a
    // unit and is dropped.
    edit.LoadLines(std::string("\x1f\x04\r\0x", 5));
    EXPECT_EQ(edit.toPlainText(), QString::fromUtf8("П\n"));
    edit.StreamMode = 0;
    edit.StreamFormat = sfRichText;
    EXPECT_EQ(ReadRtf(edit.GetRtf()).Paragraphs.size(), 2u);
}

TEST_F(RichEditTest, PlainTextModeDropsTheFormats)
{
    TMyRichEdit edit;
    edit.SetPlainText(true);
    EXPECT_FALSE(edit.acceptRichText());
    edit.SetRtf("{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\b bold\\par}");
    EXPECT_EQ(edit.toPlainText(), "bold");
    // The control still reads RTF in plain text mode but keeps only the words, so nothing bold is
    // saved.
    EXPECT_FALSE(ReadRtf(edit.GetRtf()).Paragraphs[0].Runs[0].Format.Bold);
}

TEST_F(RichEditTest, DetectFontCharsetFindsASetForTheText)
{
    TMyRichEdit edit;
    edit.SetFont(fontWithCharset(1));
    edit.setPlainText(QString::fromUtf8("Žluťoučký kůň"));
    edit.DetectFontCharset();
    // The Czech letters need charset 238. The plain text below then brings the font back to 0, so
    // the result follows the present text and not the charset found earlier.
    EXPECT_EQ(edit.Font().Charset, 238);
    edit.setPlainText("plain");
    edit.DetectFontCharset();
    EXPECT_EQ(edit.Font().Charset, 0);
}

TEST_F(RichEditTest, CopyingPutsRtfOnTheClipboardAndPastingKeepsIt)
{
    TMyRichEdit source;
    source.SetRtf("{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}A\\i slanted\\i0  B\\par}");
    QTextCursor cursor = source.textCursor();
    // The text is "Aslanted B", in which positions 1 to 8 enclose the seven letters of "slanted".
    cursor.setPosition(1);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    source.setTextCursor(cursor);
    source.copy();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat("text/rtf"));
    const TRichDocument copied = ReadRtf(data->data("text/rtf").toStdString());
    EXPECT_EQ(copied.Paragraphs[0].Text(), u"slanted");
    EXPECT_TRUE(copied.Paragraphs[0].Runs[0].Format.Italic);

    TMyRichEdit target;
    target.paste();
    EXPECT_EQ(target.toPlainText(), "slanted");
    // The italics come over with the paste, which plain text on the clipboard could not have
    // carried.
    EXPECT_TRUE(ReadRtf(target.GetRtf()).Paragraphs[0].Runs[0].Format.Italic);
}

TEST_F(RichEditTest, TheClipboardHookDecidesWhetherACopyOutlivesTheControl)
{
    for (const bool keep : {true, false}) {
        {
            TMyRichEdit edit;
            SetEditText(edit, "copied");
            edit.selectAll();
            edit.copy();
            edit.ClipboardHook = [keep](TMyRichEdit &) { return keep; };
        }
        EXPECT_EQ(QApplication::clipboard()->text() == "copied", keep);
    }
    // Without a hook, or when the clipboard moved on, nothing is cleared.
    QApplication::clipboard()->setText("other");
    {
        TMyRichEdit edit;
        SetEditText(edit, "copied");
        edit.selectAll();
        edit.copy();
        QApplication::clipboard()->setText("newer");
        edit.ClipboardHook = [](TMyRichEdit &) { return false; };
    }
    EXPECT_EQ(QApplication::clipboard()->text(), "newer");
}

TEST(RichEditVersion, IsRecentEnoughForRightAlignedNumbers)
{
    EXPECT_TRUE(HasRecentRichEdit());
}

// unrtf reads what the control saves with the styles that were typed into it.
TEST_F(RichEditTest, UnrtfReadsTheSavedStyles)
{
    TMyRichEdit edit;
    QTextCursor cursor(edit.document());
    // Each call inserts with a fresh format, so nothing carries over from the run before; that is
    // why even the unstyled pieces go through here with an empty style.
    const auto with = [&](const char *text, void (*style)(QTextCharFormat &)) {
        QTextCharFormat format;
        style(format);
        cursor.insertText(text, format);
    };
    with("bold", [](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); });
    with(" ", [](QTextCharFormat &) {});
    with("it", [](QTextCharFormat &f) { f.setFontItalic(true); });
    with("u", [](QTextCharFormat &f) { f.setFontUnderline(true); });
    with("s", [](QTextCharFormat &f) { f.setFontStrikeOut(true); });
    with("H", [](QTextCharFormat &) {});
    with("2", [](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
    with("O", [](QTextCharFormat &) {});
    with("3",
         [](QTextCharFormat &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });

    streams_test::ScratchFolder folder;
    // Runs the external unrtf program, which has to be installed, as a reader that shares no code
    // with the writer.
    const std::string html = streams_test::RunProgram(
        {"unrtf", "--html", folder.Write("saved.rtf", edit.GetRtf())}, folder);
    // No font was set on the control, so Arial has to come from the defaults.
    EXPECT_NE(html.find("<font face=\"Arial\">"), std::string::npos) << html;
    // Font tags are taken out so that the style tags stand next to their text and one search can
    // check their order. The pattern stops after "<sup>3" and leaves open how the last run is
    // closed.
    const std::string styles = std::regex_replace(html, std::regex("</?font[^>]*>"), "");
    EXPECT_NE(styles.find("<b>bold</b> <i>it</i><u>u</u><s>s</s>H<sub>2</sub>O<sup>3"),
              std::string::npos)
        << html;
}
