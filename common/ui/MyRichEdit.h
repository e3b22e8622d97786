#pragma once

#include "platform/Graphics.h"

#include <QPointer>
#include <QTextEdit>
#include <functional>
#include <string>

class QMimeData;

/// How the content is read and written as a stream: RTF, or plain text.
enum TRichStreamFormat
{
    sfRichText,
    sfPlainText
};

/// Stream-mode flags: smSelection reads and replaces only the selection; smUnicode makes plain
/// text UTF-16 (little-endian, no byte-order mark, no terminator) instead of 8-bit text in the
/// system's code page.
enum TRichStreamMode : unsigned
{
    smSelection = 1,
    smUnicode = 2
};

/// The program's rich-edit control. Its content moves in and out as a stream (LoadLines and
/// SaveLines, ruled by StreamFormat and StreamMode) or as 8-bit text; its font carries the
/// character set the program's 8-bit texts are read in. The change event fires whenever the
/// content changes. Copying puts the selection on the clipboard also as RTF ("text/rtf"), and
/// pasting RTF keeps its formats unless the control is in plain-text mode.
class TMyRichEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit TMyRichEdit(QWidget *parent = nullptr);
    ~TMyRichEdit() override;

    TRichStreamFormat StreamFormat = sfRichText;
    unsigned StreamMode = 0;

    /// The change event: called with the control after its content changed.
    std::function<void(TMyRichEdit &sender)> OnChange;
    /// Asked when the control goes away while the clipboard still holds what it copied: true
    /// keeps that on the clipboard, false clears it. Without a hook it is kept.
    std::function<bool(TMyRichEdit &sender)> ClipboardHook;

    /// The content, or the selection in selection mode, as a stream in the stream format.
    std::string SaveLines() const;
    /// Loads a stream in the stream format in place of the content, or of the selection in
    /// selection mode. RTF that cannot be read throws ERtfError and leaves the content as it was.
    void LoadLines(const std::string &stream);

    /// Plain-text mode: whole loads drop all formats and pasting takes plain text only.
    bool PlainText() const { return plainText_; }
    void SetPlainText(bool plain);
    /// Single-line mode: pasted line breaks and tabs become blanks.
    void SetSingleLine(bool single) { singleLine_ = single; }

    /// The whole text and the selected text as 8-bit text in the system's code page; paragraphs
    /// end with CR LF.
    std::string Text() const;
    void SetText(const std::string &text);
    std::string SelText() const;
    void SetSelText(const std::string &text);

    /// The control's font, with the character set of the 8-bit texts it exchanges.
    const TFont &Font() const { return font_; }
    void SetFont(const TFont &font);

    /// The content as RTF (through the stream, rich text unless the stream format was changed).
    std::string GetRtf() const;
    /// Loads RTF through the stream; the change event stays quiet during the load and fires once
    /// afterwards.
    void SetRtf(const std::string &rtf);
    /// Replace the selection with 8-bit text in the font's character set or with UTF-16 text.
    void InsertText(const std::string &text);
    void InsertWideText(const std::u16string &text);
    /// Assigns the font, then puts the 8-bit text in with SetEditTextForCharset.
    void SetTextAndFont(const std::string &text, const TFont &font);
    /// The content, or the selection in selection mode, and the whole content as plain UTF-16
    /// text: paragraphs and line breaks end with CR LF.
    std::u16string PlainWideText() const;
    std::u16string WholeWideText() const;
    /// Adds smSelection to the stream mode or removes it.
    void SetSelectionMode(bool selection);
    /// Gives the font a character set that can hold the current text.
    void DetectFontCharset();

protected:
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void contentChanged();
    void insertPasted(const QMimeData *source);
    void joinLines(int from, int to);
    void loadPlainText(const std::u16string &text);
    void selectedRange(int &from, int &to) const;
    bool clipboardHoldsOurCopy() const;

    TFont font_;
    bool plainText_ = false;
    bool singleLine_ = false;
    // What the control last put on the clipboard; null once the clipboard dropped it.
    mutable QPointer<QMimeData> lastCopy_;
};

/// Whether the control's stream mode includes the selection flag.
bool IsSelectionStreamMode(const TMyRichEdit &edit);

/// Puts 8-bit text into the control, or in place of the selection in selection mode: when the
/// font's character set is not 0 the text is read in that set and loaded as UTF-16 with
/// SetRichEditWideText (whole loads in plain-text mode); otherwise through SelText or Text. The
/// empty text empties the control (or deletes the selection).
void SetEditTextForCharset(TMyRichEdit &edit, const std::string &text);
/// The same as SetEditTextForCharset.
void SetEditText(TMyRichEdit &edit, const std::string &text);
/// The text (or the selection in selection mode) as 8-bit text in the font's character set.
std::string GetEditTextForCharset(const TMyRichEdit &edit);

/// Loads UTF-16 text as plain text in place of the content (or the selection in selection
/// mode); the change event stays quiet during the load and fires once afterwards.
void SetRichEditWideText(TMyRichEdit &edit, const std::u16string &text);
/// The content, or the selection in selection mode, as plain UTF-16 text.
std::u16string GetRichEditWideText(const TMyRichEdit &edit);

/// Whether the rich-edit control can right-align numbers in the print layout: this one can.
bool HasRecentRichEdit();
