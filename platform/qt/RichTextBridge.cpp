/*
 * Converts fonts and rich text between the program's types and Qt's, in both directions.
 * CharFormatOf stores the font details Qt lacks as custom properties and richFontOf reads them
 * back, so the two must change together. Inserting writes paragraphs and runs through a cursor;
 * extracting walks blocks and their fragments, cuts each fragment to the requested range and adds
 * fonts to the table as runs need them.
 */
#include "platform/qt/RichTextBridge.h"

#include "common/Charsets.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace {

// Where a format keeps the RTF font details Qt has no place for.
constexpr int CharsetProperty = QTextFormat::UserProperty + 1;
constexpr int FamilyProperty = QTextFormat::UserProperty + 2;
constexpr int PitchProperty = QTextFormat::UserProperty + 3;

QString toQString(const std::u16string &text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// QString's size counts UTF-16 units, so the length carries over unchanged and surrogate pairs
// stay whole.
std::u16string toU16(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<size_t>(text.size())};
}

QColor qColorOf(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TRichFont defaultRichFont(const TFont &font)
{
    TRichFont richFont;
    richFont.Charset = font.Charset;
    richFont.Name = AnsiToWide(font.Name, font.Charset);
    return richFont;
}

// The font-table entry a format names: the default font's unless the format names another
// face or carries a character set of its own.
TRichFont richFontOf(const QTextCharFormat &format, const QFont &resolved, const TFont &fallback)
{
    TRichFont font = defaultRichFont(fallback);
    // The list is what setFontFamilies fills in CharFormatOf; the single family name serves fonts
    // that carry no list.
    const QStringList families = resolved.families();
    font.Name = toU16(families.isEmpty() ? resolved.family() : families.first());
    if (format.hasProperty(CharsetProperty))
        font.Charset = format.intProperty(CharsetProperty);
    if (format.hasProperty(FamilyProperty))
        font.Family = format.stringProperty(FamilyProperty).toStdString();
    if (format.hasProperty(PitchProperty))
        font.Pitch = format.intProperty(PitchProperty);
    return font;
}

// Returns the index of an equal entry or appends a new one. Entries are never moved or removed, so
// indexes already given to runs stay valid.
int fontIndexOf(TRichDocument &document, const TRichFont &font)
{
    const auto found = std::find(document.Fonts.begin(), document.Fonts.end(), font);
    if (found != document.Fonts.end())
        return static_cast<int>(found - document.Fonts.begin());
    document.Fonts.push_back(font);
    return static_cast<int>(document.Fonts.size()) - 1;
}

TRichVerticalAlign verticalAlignOf(const QTextCharFormat &format)
{
    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignSubScript:
        return TRichVerticalAlign::Subscript;
    case QTextCharFormat::AlignSuperScript:
        return TRichVerticalAlign::Superscript;
    default:
        return TRichVerticalAlign::Normal;
    }
}

// RTF counts sizes in half points: 10.5 points gives 21. A font sized in pixels reports a negative
// point size, and the fallback's size is used instead.
int halfPointsOf(const QFont &resolved, const TFont &fallback)
{
    const double points = resolved.pointSizeF();
    return points > 0 ? static_cast<int>(std::lround(2 * points)) : 2 * fallback.Size();
}

// A colour set on the format wins. CharFormatOf sets no foreground for clDefault, so with a
// clWindowText fallback an automatic colour comes back as clDefault.
TColor colorOf(const QTextCharFormat &format, const TFont &fallback)
{
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor color = format.foreground().color();
        return RGB(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                   static_cast<uint8_t>(color.blue()));
    }
    return fallback.Color == clWindowText ? clDefault : fallback.Color;
}

TRichCharFormat richFormatOf(TRichDocument &document, const QTextCharFormat &format,
                             const QFont &defaultFont, const TFont &fallback)
{
    // The direction matters: attributes set on the format win, and only those it leaves open come
    // from the default font.
    const QFont resolved = format.font().resolve(defaultFont);
    TRichCharFormat rich;
    rich.Bold = resolved.bold();
    rich.Italic = resolved.italic();
    rich.Underline = resolved.underline();
    rich.StrikeOut = resolved.strikeOut();
    rich.VerticalAlign = verticalAlignOf(format);
    rich.FontIndex = fontIndexOf(document, richFontOf(format, resolved, fallback));
    rich.HalfPoints = halfPointsOf(resolved, fallback);
    rich.Color = colorOf(format, fallback);
    return rich;
}

// A block's text between two document positions, without embedded objects.
std::u16string fragmentText(const QString &text)
{
    std::u16string result = toU16(text);
    // U+FFFC is the character that holds an embedded object's place in Qt's text.
    std::erase(result, u'\xFFFC');
    return result;
}

} // namespace

QFont QFontOf(const TFont &font)
{
    QFont qfont(QString::fromStdString(font.Name));
    // Qt accepts only point sizes above zero.
    qfont.setPointSize(std::max(1, font.Size()));
    qfont.setBold((font.Style & fsBold) != 0);
    qfont.setItalic((font.Style & fsItalic) != 0);
    qfont.setUnderline((font.Style & fsUnderline) != 0);
    qfont.setStrikeOut((font.Style & fsStrikeOut) != 0);
    return qfont;
}

void AssignQFont(TFont &font, const QFont &qfont)
{
    font.Name = qfont.family().toStdString();
    // A font sized in pixels reports -1 here; the description then keeps its old size.
    if (qfont.pointSize() > 0)
        font.SetSize(qfont.pointSize());
    font.Style = static_cast<uint8_t>(
        (qfont.bold() ? fsBold : 0) | (qfont.italic() ? fsItalic : 0) |
        (qfont.underline() ? fsUnderline : 0) | (qfont.strikeOut() ? fsStrikeOut : 0));
}

QTextCharFormat CharFormatOf(const TRichDocument &document, const TRichCharFormat &format)
{
    QTextCharFormat qformat;
    // The off states are set as well, so that a bold or italic default font does not show through
    // a plain run.
    qformat.setFontWeight(format.Bold ? QFont::Bold : QFont::Normal);
    qformat.setFontItalic(format.Italic);
    qformat.setFontUnderline(format.Underline);
    qformat.setFontStrikeOut(format.StrikeOut);
    if (format.VerticalAlign == TRichVerticalAlign::Subscript)
        qformat.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    else if (format.VerticalAlign == TRichVerticalAlign::Superscript)
        qformat.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    // An index outside the table names no font, and the run takes the face of the document it is
    // put into.
    if (format.FontIndex >= 0 && format.FontIndex < static_cast<int>(document.Fonts.size())) {
        const TRichFont &font = document.Fonts[format.FontIndex];
        qformat.setFontFamilies({toQString(font.Name)});
        qformat.setProperty(CharsetProperty, font.Charset);
        qformat.setProperty(FamilyProperty, QString::fromStdString(font.Family));
        // A negative pitch is not stored, so richFontOf leaves the pitch at its initial value.
        if (font.Pitch >= 0)
            qformat.setProperty(PitchProperty, font.Pitch);
    }
    // 21 half points become 10.5 points; zero or less leaves the size to the target document.
    if (format.HalfPoints > 0)
        qformat.setFontPointSize(format.HalfPoints / 2.0);
    if (format.Color != clDefault)
        qformat.setForeground(qColorOf(format.Color));
    return qformat;
}

void InsertRichDocument(QTextCursor &cursor, const TRichDocument &document)
{
    // Groups the removal and all insertions into one undo step; it must be paired with
    // endEditBlock.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    for (size_t n = 0; n < document.Paragraphs.size(); ++n) {
        // The first paragraph continues the block the cursor is in, so three paragraphs add two
        // blocks.
        if (n > 0)
            cursor.insertBlock();
        for (const TRichRun &run : document.Paragraphs[n].Runs)
            cursor.insertText(toQString(run.Text), CharFormatOf(document, run.Format));
    }
    cursor.endEditBlock();
}

TRichDocument RichDocumentOf(const QTextDocument &document, int from, int to,
                             const TFont &defaultFont)
{
    TRichDocument rich;
    // Must come before any run is read, so that the default font gets index 0.
    rich.Fonts.push_back(defaultRichFont(defaultFont));
    // Drops any paragraph a new document starts with, so that each block visited below gives
    // exactly one.
    rich.Paragraphs.clear();
    const QFont qdefault = document.defaultFont();
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        // A block that starts exactly at the end position still counts. With "ab" at 0 and the
        // next block at 3, the range 0 to 3 gives "ab" and an empty paragraph, which keeps the
        // paragraph break.
        if (block.position() > to)
            break;
        TRichParagraph &paragraph = rich.Paragraphs.emplace_back();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Cuts the fragment to the range: one at 10 of length 5, with a range of 12 to 30,
            // gives 12 to 15, so three characters are taken from offset 2.
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start >= end)
                continue;
            const QString text = fragment.text().mid(start - fragment.position(), end - start);
            // richFormatOf may add to the font table but leaves the paragraphs alone, so the
            // paragraph reference stays valid.
            paragraph.Append(fragmentText(text),
                             richFormatOf(rich, fragment.charFormat(), qdefault, defaultFont));
        }
    }
    // A start beyond the last block finds none; the result still has one empty paragraph.
    if (rich.Paragraphs.empty())
        rich.Paragraphs.emplace_back();
    return rich;
}
