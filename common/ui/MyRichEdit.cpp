/*
 * Moves text in and out of a rich-text control as RTF, UTF-16 or 8-bit text. LoadLines and
 * SaveLines choose the route from StreamFormat and StreamMode, and the other setters and getters
 * mostly set those flags for a moment and go through the same routines. The font's Charset decides
 * how SetEditTextForCharset and GetEditTextForCharset convert 8-bit text. Edits reach OnChange
 * through Qt's textChanged signal, so a load that should report once clears OnChange, restores it
 * and then fires it by hand. Copy and paste add RTF to the formats Qt handles itself.
 */
#include "common/ui/MyRichEdit.h"

#include "common/Charsets.h"
#include "common/RtfReader.h"
#include "common/RtfWriter.h"
#include "platform/qt/RichTextBridge.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

namespace {

const char *const RtfMimeType = "text/rtf";
// The charset whose code page is the system's: the one 8-bit text without a font is read in.
constexpr int SystemCharset = 1;

QString toQString(const std::u16string &text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string toU16(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<size_t>(text.size())};
}

// Low byte first, whatever the machine's own order: U+20AC becomes the bytes AC 20, and
// fromUtf16Bytes turns them back into 20AC.
std::string utf16Bytes(const std::u16string &text)
{
    std::string bytes;
    bytes.reserve(2 * text.size());
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// An odd last byte cannot be half of a code unit and is dropped.
std::u16string fromUtf16Bytes(const std::string &bytes)
{
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // The casts to uint8_t matter where char is signed: a byte such as AC would otherwise extend
    // its sign and overwrite the high half.
    for (size_t n = 0; n + 1 < bytes.size(); n += 2)
        text += static_cast<char16_t>(static_cast<uint8_t>(bytes[n]) |
                                      static_cast<uint8_t>(bytes[n + 1]) << 8);
    return text;
}

// Plain text as the control takes it: CR LF, CR and LF all end a paragraph.
QString paragraphsOf(const std::u16string &text)
{
    QString result = toQString(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QChar(u'\r'), QChar(u'\n'));
    return result;
}

// A cursor's selected text as plain text: paragraphs and line breaks as CR LF, embedded
// objects left out.
std::u16string plainTextOf(const QTextCursor &cursor)
{
    std::u16string text;
    // selectedText() marks a paragraph end with U+2029 rather than a line feed. Two paragraphs "a"
    // and "b" give "a", CR LF, "b", with nothing after the last one.
    for (const char16_t unit : toU16(cursor.selectedText())) {
        if (unit == u'\x2029' || unit == RichLineSeparator)
            text += u"\r\n";
        else if (unit != u'\xFFFC')
            text += unit;
    }
    return text;
}

/// Restores a value when the scope ends, however it ends.
template <typename T> class TRestoreOnExit
{
public:
    // Keeps a reference and a copy, so the guarded variable must outlive the guard. The setters
    // rely on it to put StreamMode or OnChange back when a load throws.
    explicit TRestoreOnExit(T &value) : value_(value), saved_(value) {}
    ~TRestoreOnExit() { value_ = std::move(saved_); }
    TRestoreOnExit(const TRestoreOnExit &) = delete;
    TRestoreOnExit &operator=(const TRestoreOnExit &) = delete;

private:
    T &value_;
    T saved_;
};

void fireChange(TMyRichEdit &edit)
{
    // Calls a copy, so a handler that assigns a new OnChange does not destroy the function that is
    // running.
    if (const auto handler = edit.OnChange)
        handler(edit);
}

bool onCharsetPath(const TMyRichEdit &edit)
{
    // Charset 0 selects the plain 8-bit route through the system's code page; other values make
    // the text pass through UTF-16 in that charset.
    return edit.Font().Charset != 0;
}

} // namespace

TMyRichEdit::TMyRichEdit(QWidget *parent) : QTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QTextEdit::setFont(QFontOf(font_));
    connect(this, &QTextEdit::textChanged, this, &TMyRichEdit::contentChanged);
}

TMyRichEdit::~TMyRichEdit()
{
    // The hook is asked last, and only if the clipboard still holds this control's data. It runs
    // while the members of this class are still alive, so it may read the text.
    if (ClipboardHook && clipboardHoldsOurCopy() && !ClipboardHook(*this))
        QApplication::clipboard()->clear();
}

void TMyRichEdit::contentChanged()
{
    fireChange(*this);
}

void TMyRichEdit::selectedRange(int &from, int &to) const
{
    if (StreamMode & smSelection) {
        from = textCursor().selectionStart();
        to = textCursor().selectionEnd();
    } else {
        from = 0;
        // characterCount() includes the final paragraph separator that Qt keeps even in an empty
        // document, so an empty control gives the range 0 to 0.
        to = document()->characterCount() - 1;
    }
}

std::string TMyRichEdit::SaveLines() const
{
    // smUnicode has no effect on this branch; it only selects the encoding of plain text.
    if (StreamFormat == sfRichText) {
        int from = 0, to = 0;
        selectedRange(from, to);
        return WriteRtf(RichDocumentOf(*document(), from, to, font_));
    }
    const std::u16string text = PlainWideText();
    return (StreamMode & smUnicode) ? utf16Bytes(text) : WideToAnsi(text, SystemCharset);
}

void TMyRichEdit::LoadLines(const std::string &stream)
{
    if (StreamFormat == sfPlainText) {
        loadPlainText((StreamMode & smUnicode) ? fromUtf16Bytes(stream)
                                               : AnsiToWide(stream, SystemCharset));
        return;
    }
    // Parsed before the document is touched, so an ERtfError leaves the old content in place.
    const TRichDocument rich = ReadRtf(stream);
    if (plainText_) {
        loadPlainText(RichTextToPlainText(rich));
        return;
    }
    QTextCursor cursor = textCursor();
    // A whole load clears the document first and inserts through a fresh cursor. In selection mode
    // the control's own cursor is used and handed back below, which puts the caret where the
    // insertion left it.
    if (!(StreamMode & smSelection)) {
        document()->clear();
        cursor = QTextCursor(document());
    }
    InsertRichDocument(cursor, rich);
    if (StreamMode & smSelection)
        setTextCursor(cursor);
}

void TMyRichEdit::loadPlainText(const std::u16string &text)
{
    if (StreamMode & smSelection) {
        QTextCursor cursor = textCursor();
        cursor.insertText(paragraphsOf(text));
        setTextCursor(cursor);
        return;
    }
    // The whole text takes the control's own font, as a fresh plain text does.
    document()->clear();
    QTextCursor cursor(document());
    cursor.insertText(paragraphsOf(text), QTextCharFormat());
    // A cursor made from the document stands at position 0, so a whole load leaves the caret at
    // the start, whereas a selection load leaves it after the new text.
    setTextCursor(QTextCursor(document()));
}

std::u16string TMyRichEdit::PlainWideText() const
{
    if (StreamMode & smSelection)
        return plainTextOf(textCursor());
    return WholeWideText();
}

std::u16string TMyRichEdit::WholeWideText() const
{
    QTextCursor cursor(document());
    // Selects through a cursor of its own, so the user's selection stays as it is and smSelection
    // plays no part.
    cursor.select(QTextCursor::Document);
    return plainTextOf(cursor);
}

void TMyRichEdit::SetPlainText(bool plain)
{
    plainText_ = plain;
    setAcceptRichText(!plain);
}

std::string TMyRichEdit::Text() const
{
    return WideToAnsi(WholeWideText(), SystemCharset);
}

void TMyRichEdit::SetText(const std::string &text)
{
    TRestoreOnExit mode(StreamMode);
    // loadPlainText looks at smSelection, so the flag is taken out for this call; otherwise only
    // the selection would be replaced. The guard brings back the caller's mode.
    StreamMode &= ~smSelection;
    loadPlainText(AnsiToWide(text, SystemCharset));
}

std::string TMyRichEdit::SelText() const
{
    return WideToAnsi(plainTextOf(textCursor()), SystemCharset);
}

void TMyRichEdit::SetSelText(const std::string &text)
{
    TRestoreOnExit mode(StreamMode);
    StreamMode |= smSelection;
    loadPlainText(AnsiToWide(text, SystemCharset));
}

void TMyRichEdit::SetFont(const TFont &font)
{
    font_ = font;
    QTextEdit::setFont(QFontOf(font));
    QPalette colors = palette();
    // These two colours follow the application's palette instead of being fixed as RGB values.
    if (font.Color == clWindowText || font.Color == clDefault) {
        colors.setColor(QPalette::Text, QApplication::palette(this).color(QPalette::Text));
    } else {
        const TColor rgb = ColorToRGB(font.Color);
        colors.setColor(QPalette::Text, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
    }
    setPalette(colors);
}

std::string TMyRichEdit::GetRtf() const
{
    return SaveLines();
}

void TMyRichEdit::SetRtf(const std::string &rtf)
{
    {
        // textChanged arrives during the load and finds OnChange empty. The inner scope ends
        // before fireChange, so the handler is back in time for the one call; if the load throws,
        // that call is skipped.
        TRestoreOnExit change(OnChange);
        OnChange = nullptr;
        LoadLines(rtf);
    }
    fireChange(*this);
}

void TMyRichEdit::InsertText(const std::string &text)
{
    TRestoreOnExit mode(StreamMode);
    StreamMode |= smSelection;
    SetEditTextForCharset(*this, text);
}

void TMyRichEdit::InsertWideText(const std::u16string &text)
{
    TRestoreOnExit mode(StreamMode);
    StreamMode |= smSelection;
    SetRichEditWideText(*this, text);
}

void TMyRichEdit::SetTextAndFont(const std::string &text, const TFont &font)
{
    // The font goes first because its Charset decides how the text is decoded on the next line.
    SetFont(font);
    SetEditTextForCharset(*this, text);
}

void TMyRichEdit::SetSelectionMode(bool selection)
{
    if (selection)
        StreamMode |= smSelection;
    else
        StreamMode &= ~smSelection;
}

void TMyRichEdit::DetectFontCharset()
{
    TFont font = font_;
    // The whole text is examined even in selection mode, since the font belongs to the entire
    // control.
    font.Charset = static_cast<uint8_t>(DetectCharset(WholeWideText()));
    SetFont(font);
}

// Qt's own selection data lists only the formats it makes itself, so its formats are copied
// into plain data beside the RTF.
QMimeData *TMyRichEdit::createMimeDataFromSelection() const
{
    const std::unique_ptr<QMimeData> own(QTextEdit::createMimeDataFromSelection());
    auto *data = new QMimeData;
    for (const QString &format : own->formats())
        data->setData(format, own->data(format));
    const QTextCursor cursor = textCursor();
    const TRichDocument selection =
        RichDocumentOf(*document(), cursor.selectionStart(), cursor.selectionEnd(), font_);
    data->setData(RtfMimeType, QByteArray::fromStdString(WriteRtf(selection)));
    // The receiver of the data owns it. The QPointer becomes null when the data is deleted, so the
    // later comparison does not use a dangling pointer.
    lastCopy_ = data;
    return data;
}

bool TMyRichEdit::canInsertFromMimeData(const QMimeData *source) const
{
    // QTextEdit does not accept RTF by itself, so without this test a clipboard holding only RTF
    // could not be pasted.
    return source->hasFormat(RtfMimeType) || QTextEdit::canInsertFromMimeData(source);
}

void TMyRichEdit::insertFromMimeData(const QMimeData *source)
{
    // Taken before the paste, which replaces the selection from this point on; the caret
    // afterwards marks the end of what came in.
    const int from = textCursor().selectionStart();
    insertPasted(source);
    if (singleLine_)
        joinLines(from, textCursor().position());
}

void TMyRichEdit::insertPasted(const QMimeData *source)
{
    if (!plainText_ && source->hasFormat(RtfMimeType)) {
        try {
            // Reading comes before any edit, so when it fails the selection is still there for the
            // plain-text paste below.
            const TRichDocument rich = ReadRtf(source->data(RtfMimeType).toStdString());
            QTextCursor cursor = textCursor();
            InsertRichDocument(cursor, rich);
            setTextCursor(cursor);
            ensureCursorVisible();
            return;
        } catch (const ERtfError &) {
            // Rich text that cannot be read is pasted as the plain text that came with it.
        }
    }
    QTextEdit::insertFromMimeData(source);
}

// Each paragraph end, line break and tab between the two positions becomes one blank, in the
// format of the text around it.
void TMyRichEdit::joinLines(int from, int to)
{
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // Each replacement swaps one character for one blank, so "to" stays valid. Pasting "a", tab,
    // "b", line break, "c" at 5 gives the range 5 to 10 and blanks at 6 and 8.
    for (int at = from; at < to; ++at) {
        const QChar c = document()->characterAt(at);
        if (c != QChar::ParagraphSeparator && c != QChar::LineSeparator && c != u'\t')
            continue;
        cursor.setPosition(at);
        cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
        cursor.insertText(QStringLiteral(" "));
    }
    cursor.endEditBlock();
}

bool TMyRichEdit::clipboardHoldsOurCopy() const
{
    // Compares the object, not its content: equal text copied elsewhere does not count as this
    // control's copy.
    return lastCopy_ && QApplication::clipboard()->mimeData() == lastCopy_;
}

bool IsSelectionStreamMode(const TMyRichEdit &edit)
{
    return (edit.StreamMode & smSelection) != 0;
}

void SetEditTextForCharset(TMyRichEdit &edit, const std::string &text)
{
    // Empty text takes the branches below, where SetSelText deletes the selection and SetText
    // empties the control.
    if (onCharsetPath(edit) && !text.empty()) {
        const bool plain = edit.PlainText();
        try {
            if (!IsSelectionStreamMode(edit))
                edit.SetPlainText(true);
            SetRichEditWideText(edit, AnsiToWide(text, edit.Font().Charset));
        } catch (...) {
            // Plain-text mode is put back on both ways out, or a failed conversion would leave the
            // control refusing rich text.
            edit.SetPlainText(plain);
            throw;
        }
        edit.SetPlainText(plain);
    } else if (IsSelectionStreamMode(edit)) {
        edit.SetSelText(text);
    } else {
        edit.SetText(text);
    }
}

void SetEditText(TMyRichEdit &edit, const std::string &text)
{
    SetEditTextForCharset(edit, text);
}

std::string GetEditTextForCharset(const TMyRichEdit &edit)
{
    if (onCharsetPath(edit))
        return WideToAnsi(GetRichEditWideText(edit), edit.Font().Charset);
    return IsSelectionStreamMode(edit) ? edit.SelText() : edit.Text();
}

void SetRichEditWideText(TMyRichEdit &edit, const std::u16string &text)
{
    {
        TRestoreOnExit change(edit.OnChange);
        TRestoreOnExit format(edit.StreamFormat);
        edit.OnChange = nullptr;
        edit.StreamFormat = sfPlainText;
        // LoadLines must see this flag to read the bytes as UTF-16. smSelection is left alone, so
        // the caller's mode still decides between the whole content and the selection.
        edit.StreamMode |= smUnicode;
        try {
            edit.LoadLines(utf16Bytes(text));
        } catch (...) {
            edit.StreamMode &= ~smUnicode;
            throw;
        }
        edit.StreamMode &= ~smUnicode;
    }
    // Runs after the guards have restored the handler and the format, so the handler sees the
    // caller's StreamFormat.
    fireChange(edit);
}

std::u16string GetRichEditWideText(const TMyRichEdit &edit)
{
    return edit.PlainWideText();
}

bool HasRecentRichEdit()
{
    return true;
}
