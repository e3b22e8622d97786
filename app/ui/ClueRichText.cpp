/*
 * Moves a clue's text between the model and a rich-edit control in either of two forms, plain
 * 8-bit text or RTF mark-up. Saving picks the form from the control's content, while loading goes
 * by the clue's PlainText flag. Loading can change the clue too: plain text is stripped of
 * trailing blanks in store, and mark-up that gets a suffix is trimmed in the control and saved
 * back from there.
 */
#include "app/ui/ClueRichText.h"

#include "common/Charsets.h"
#include "common/RtfReader.h"
#include "common/RtfWriter.h"
#include "common/ui/MyRichEdit.h"
#include "model/Clue.h"
#include "model/Grid.h"
#include "model/WideClueText.h"
#include "platform/qt/RichTextBridge.h"

#include <QTextCharFormat>
#include <QTextCursor>

namespace {

// The search resumes after the inserted text, so a replacement that contains the mark is not
// replaced again. The mark must not be empty.
std::string Replaced(std::string text, const std::string &mark, const std::string &by)
{
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

std::string WithoutTrailingBlanks(const std::string &text)
{
    const size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

} // namespace

void SaveClueFromRichEdit(TClue &clue, TMyRichEdit &edit, TGrid &grid)
{
    grid.SetModified(true);
    const QTextDocument &document = *edit.document();
    // The count includes the document's closing paragraph mark: an empty control has 1, which
    // gives 0 here.
    const int end = document.characterCount() - 1;
    edit.selectAll();
    if (end <= 0) {
        clue.Text.clear();
        clue.PlainText = true;
        return;
    }
    const TRichDocument rich = RichDocumentOf(document, 0, end, edit.Font());
    // Plain text is in the clue font's character set; a clue with characters beyond it stays
    // rich, whose mark-up keeps them.
    const std::u16string whole = edit.WholeWideText();
    if (IsPlainRichText(rich, grid.ClueSettings.ClueFont) &&
        CanEncodeInCharset(whole, grid.ClueSettings.ClueFont.Charset)) {
        clue.Text = grid.WideToClueText(whole);
        clue.PlainText = true;
        return;
    }
    SetClueDocument(grid, clue, rich);
}

void LoadClueToRichEdit(TClue *clue, TMyRichEdit &edit, TGrid &grid, bool keepFormat,
                        const std::string &suffix)
{
    const std::string shownSuffix = suffix.empty() ? std::string() : " (" + suffix + ")";
    if (!clue || clue->Text.empty()) {
        // With nothing to show, the suffix is left out too, and a control that keeps its format or
        // is in selection mode stays untouched.
        if (!keepFormat && !IsSelectionStreamMode(edit)) {
            edit.clear();
            edit.SetFont(grid.ClueSettings.ClueFont);
        }
        return;
    }
    if (clue->PlainText) {
        if (!keepFormat)
            edit.SetFont(grid.ClueSettings.ClueFont);
        clue->Text = WithoutTrailingBlanks(clue->Text);
        // An empty text would count as no clue at the next load, so one blank stays.
        if (clue->Text.empty())
            clue->Text = " ";
        PutPlainClueText(edit, grid, clue->Text + shownSuffix);
        return;
    }
    // Old texts wrote the dashes as control words that the reader no longer needs.
    std::string body = clue->Text.substr(1);
    body = Replaced(Replaced(body, "\\emdash ", "\\'97"), "\\endash ", "\\'96");
    // The opening brace was cut off above; a header with the grid's font list goes in front
    // instead, as the body's font numbers refer to that list.
    edit.SetRtf(BuildRtfHeader(grid.RtfFontList()) + body);
    if (shownSuffix.empty())
        return;
    // Trailing blanks go from the control and from the stored clue before the suffix.
    const std::u16string text = edit.WholeWideText();
    const size_t kept = text.find_last_not_of(u' ');
    // With four characters, the last two blank, the last kept index is 1 and 4 - 1 - 1 = 2 blanks
    // go.
    const size_t blanks = kept == std::u16string::npos ? text.size() : text.size() - kept - 1;
    if (blanks > 0) {
        QTextCursor cursor(edit.document());
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, static_cast<int>(blanks));
        cursor.removeSelectedText();
        // Saved before the suffix goes in, or the suffix would become part of the clue. This also
        // marks the grid modified.
        SaveClueFromRichEdit(*clue, edit, grid);
    }
    QTextCursor cursor(edit.document());
    cursor.movePosition(QTextCursor::End);
    // An explicit format gives the suffix the clue font, whatever formatting the clue ends with.
    QTextCharFormat format;
    format.setFont(QFontOf(grid.ClueSettings.ClueFont));
    cursor.insertText(QString::fromStdU16String(grid.ClueTextToWide(shownSuffix)), format);
}

void PutPlainClueText(TMyRichEdit &edit, const TGrid &grid, const std::string &text)
{
    if (IsSelectionStreamMode(edit))
        SetEditTextForCharset(edit, text);
    else
        edit.SetTextAndFont(text, grid.ClueSettings.ClueFont);
}
