/*
 * Turns the grid's clues or answers into labelled entries and paints them on the printout, column
 * by column. Run measures the page in setUp, then picks one of three walks: fill-in words, a
 * single ordered list, or the two directions. The walks offer their entries one at a time to
 * place, which lays out the text as a Qt document and either draws it and moves the column's Y
 * down, or refuses without drawing. After a refusal the walk opens another column or page and
 * offers the same entry again. The page's own Y does not follow the columns, so columns opened on
 * one page start level.
 */
#include "output/ClueListPrinter.h"

#include "common/Charsets.h"
#include "common/RtfReader.h"
#include "common/TextUtils.h"
#include "model/Grid.h"
#include "output/ClueListFormatter.h"
#include "output/PrintedTextLimit.h"
#include "output/Printout.h"
#include "platform/qt/RichTextBridge.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

// Relies on a new TRichDocument already holding one paragraph, which takes the text with default
// formatting.
TRichDocument plainDocument(const std::u16string &text)
{
    TRichDocument document;
    document.Paragraphs[0].Append(text, TRichCharFormat());
    return document;
}

// Appends one document's text to the last paragraph of another, joined by a separator.
void appendRunOn(TRichDocument &target, const TRichDocument &source, const std::u16string &joint)
{
    // A target without a font table takes the source's, so that the formats copied below have one
    // to go with.
    if (target.Fonts.empty())
        target.Fonts = source.Fonts;
    // The target must have at least one paragraph; all the appended text goes into its last one.
    TRichParagraph &last = target.Paragraphs.back();
    if (!joint.empty())
        last.Append(joint, TRichCharFormat());
    for (size_t i = 0; i < source.Paragraphs.size(); ++i) {
        // Paragraph breaks of the source become single spaces, so the result stays one running
        // paragraph.
        if (i > 0)
            last.Append(u" ", TRichCharFormat());
        for (const TRichRun &run : source.Paragraphs[i].Runs)
            last.Append(run.Text, run.Format);
    }
}

std::u16string wide(const std::string &text)
{
    return Utf8ToWide(text);
}

} // namespace

TClueListPrinter::TClueListPrinter(TPrintout &printout, bool withAnswers, bool fillIn)
    : printout_(printout), withAnswers_(withAnswers), fillIn_(fillIn)
{
}

TClueListPrinter::~TClueListPrinter() = default;

void TClueListPrinter::Run()
{
    TGrid &grid = printout_.grid_;
    setUp();
    const int fontSize = std::max(1, grid.ClueSettings.ClueFont.Size());
    TPageState &page = printout_.page_;
    // With a 12-point font the list needs 12 * 10000 / 72 = 1666 page units left below Y, or it
    // starts on a new page.
    if (page.PageHeight - page.Y < fontSize * 10000 / 72 || printout_.options_.SeparatePages)
        printout_.newPage();
    // Must come before any list is built: entriesOf and entryFor read the links' ReferenceText to
    // decide whether a follower is listed and what it says.
    grid.FillLinkTexts();
    try {
        // Tested first, so fill-in lists ignore the clue order.
        if (fillIn_)
            printFillIn();
        else if (grid.ClueSettings.ClueProps.ClueOrder == coAlphabetical ||
                 grid.ClueSettings.ClueProps.ClueOrder == coRandom)
            printOrdered();
        else
            printDirections();
    } catch (...) {
        // Y goes back to 1 on a cancelled or failed print too, so the page state never keeps the
        // position where this list started.
        page.Y = 1;
        throw;
    }
    page.Y = 1;
}

// Converts the settings into device units once, before anything is laid out; the other methods
// only read these fields.
void TClueListPrinter::setUp()
{
    const TGrid &grid = printout_.grid_;
    const TPrintSettings &settings = printout_.settings_;
    const TPageState &page = printout_.page_;
    font_ = QFontOf(grid.ClueSettings.ClueFont);
    labelFont_ = font_;
    labelFont_.setBold(grid.ClueSettings.ClueProps.BoldNumbers);
    left_ = printout_.toDevice(settings.LeftMargin);
    width_ = printout_.toDevice(page.PageWidth);
    bottom_ = printout_.toDevice(settings.TopMargin + page.PageHeight);
    // Points to device units: a 12-point font at 600 dpi gives 12 * 600 / 72 = 100.
    lineHeight_ = std::max(1, grid.ClueSettings.ClueFont.Size()) * printout_.dpi_ / 72.0;
    spacing_ = printout_.toDevice(grid.ClueSettings.ClueProps.ClueGap);
    if (withAnswers_) {
        // Both settings are percentages of the page width. With a width of 1000, ClueWidth 60 and
        // ClueGutter 5, clues take 600, answers start at 650 and get the remaining 350.
        clueWidth_ = width_ * settings.ClueWidth / 100;
        answerLeft_ = width_ * settings.ClueGutter / 100 + clueWidth_;
        answerWidth_ = std::max(1.0, width_ - answerLeft_);
    } else {
        // Two equal columns with ColumnSpace percent between them. With a width of 1000 and
        // ColumnSpace 10, each column is 450 wide and the right one starts at 550, which leaves a
        // gap of 100.
        clueWidth_ = width_ * (100 - settings.ColumnSpace) / 200;
    }
    rightColumn_ = width_ * settings.ColumnSpace / 200 + width_ / 2;
    // Only lists by position carry the row and column labels, so only they may need room for Roman
    // numerals.
    const bool roman =
        grid.ClueSettings.ClueProps.ClueOrder == coByPosition &&
        (grid.Numbering.RowLabels == slRoman || grid.Numbering.ColumnLabels == slRoman);
    const QFontMetricsF metrics(labelFont_, printout_.device_);
    sampleWidth_ = metrics.horizontalAdvance(roman ? "XVII." : "99.");
    // The text of each entry starts this far right of the column's edge, past a label of sample
    // width and the gap. Fill-in words have no labels and start at the edge.
    indent_ =
        fillIn_ ? 0 : printout_.toDevice(grid.ClueSettings.ClueProps.NumberGap) + sampleWidth_;
    period_.assign(grid.ClueSettings.ClueProps.NumberPeriod ? 1 : 0, '.');
    pageCharacters_ =
        MostCharactersOnAPage(page.PageWidth, page.PageHeight, grid.ClueSettings.ClueFont.Size());
}

// Top and Y start equal, which is how place and heading recognise an empty column.
TClueListPrinter::Column TClueListPrinter::freshColumn(double left)
{
    const double top = printout_.toDevice(printout_.settings_.TopMargin + printout_.page_.Y);
    return {left, top, top};
}

void TClueListPrinter::nextPage()
{
    // Y is reset before the page changes, so that columns opened afterwards do not start at the
    // height where the list began on its first page.
    printout_.page_.Y = 1;
    printout_.newPage();
}

// Lets pending events run first, so that a click on Cancel can register before the flag is read.
// The exception unwinds through Run, which resets the page position and passes it on.
void TClueListPrinter::checkAbort() const
{
    printout_.processMessages();
    if (printout_.IsAborted())
        throw EPrintAbort();
}

TClueListPrinter::Entry TClueListPrinter::entryFor(const TSquare &square, TWordDirection d,
                                                   const std::string &label) const
{
    const TGrid &grid = printout_.grid_;
    const TPrintSettings &settings = printout_.settings_;
    Entry entry;
    entry.Label = grid.ClueSettings.ClueProps.NumberAlign == 3 ? "" : label;
    const TClue *clue = square.Clue(d);
    // A later member of a linked group shows just the reference to its group; its Answer stays
    // empty.
    if (clue && clue->IsLaterMember()) {
        entry.Text = plainDocument(grid.ClueTextToWide(clue->Link->ReferenceText));
        return entry;
    }
    std::u16string answer = grid.GridTextToWide(grid.GetDisplayAnswer(square.Position(), d));
    // The case change works on text in the grid's character set, hence the conversion there and
    // back.
    if (settings.UppercaseAnswers)
        answer = AnsiToWide(ApplyCaseMode(WideToAnsi(answer, grid.Charset()), 1, grid.Charset()),
                            grid.Charset());
    // A citation follows the answer in brackets, unless it is an address or path, which would mean
    // little on paper.
    if (clue && !clue->Citation.empty() && !IsUrlOrPath(clue->Citation))
        answer += u"   (" + grid.ClueTextToWide(clue->Citation) + u")";
    entry.Answer = answer;
    const std::string text = clue ? std::string(TrimBlanksAndControls(clue->Text)) : "";
    // A clue of nothing but blanks counts as missing. The answer is already set at this point, so
    // a list with answers can still show it.
    if (!clue || text.empty()) {
        entry.Placeholder = true;
        entry.Text = plainDocument(
            wide(settings.NoClueText.empty() ? std::string(" ") : settings.NoClueText));
        return entry;
    }
    if (clue->PlainText) {
        entry.Text = plainDocument(grid.ClueTextToWide(text));
    } else {
        try {
            entry.Text = ReadClueMarkup(grid.RtfFontList(), clue->Text);
        } catch (const ERtfError &) {
            // Markup that cannot be read costs the clue its formatting, not its place in the list.
            entry.Text = plainDocument(wide(grid.ClueTextLine(*clue)));
        }
    }
    // 1 shows every length text, 2 only those that are more than a plain number: "3,4" is printed,
    // "7" is not.
    const uint8_t show = grid.ClueSettings.ClueProps.ShowLengths;
    if (!clue->Format.empty() && (show == 1 || (show == 2 && !IsAllDigits(clue->Format))))
        entry.Text.Paragraphs.back().Append(u" (" + grid.ClueTextToWide(clue->Format) + u")",
                                            TRichCharFormat());
    return entry;
}

// A linked follower without a reference text has no line of its own.
std::vector<TClueListPrinter::Entry> TClueListPrinter::entriesOf(TWordDirection d) const
{
    TGrid &grid = printout_.grid_;
    std::vector<Entry> entries;
    const auto listed = [&grid, d](const TSquare &square) {
        const TClue *clue = square.Clue(d);
        return square.HasEntry(d) &&
               !(clue && clue->IsLaterMember() && clue->Link->ReferenceText.empty());
    };
    if (grid.ClueSettings.ClueProps.ClueOrder != coByPosition) {
        int count = 0;
        for (int i = 0; i < grid.SquareCount(); ++i) {
            const TSquare &square = grid.SquareAtIndex(i);
            if (!square.IsNumbered())
                continue;
            // Counts every numbered square, even one with no entry in this direction, so that
            // Across and Down share one numbering and skip the same way the grid does.
            ++count;
            if (listed(square))
                entries.push_back(
                    entryFor(square, d, square.GetClueLabel(d, std::to_string(count))));
        }
        return entries;
    }
    const int lines = d == wdAcross ? grid.Height() : grid.Width();
    const int along = d == wdAcross ? grid.Width() : grid.Height();
    for (int line = 1; line <= lines; ++line) {
        const std::string label = grid.PositionLabel(d == wdDown, line);
        // Stays true past squares that are not listed, so the label goes to the first entry of the
        // line that is really printed.
        bool first = true;
        for (int k = 1; k <= along; ++k) {
            const TSquare &square =
                d == wdAcross ? grid.GetSquare(k, line) : grid.GetSquare(line, k);
            if (!listed(square))
                continue;
            Entry entry = entryFor(square, d, first ? label : "");
            // Without answers the clues of a row run on in one paragraph.
            if (!withAnswers_ && !first) {
                // An entry of this line is already in the list whenever first is false, so back()
                // exists and belongs to the same row or column.
                appendRunOn(entries.back().Text, entry.Text, u". ");
                entries.back().Placeholder = false;
            } else {
                entries.push_back(std::move(entry));
            }
            first = false;
        }
    }
    return entries;
}

std::unique_ptr<QTextDocument> TClueListPrinter::layout(const TRichDocument &text, double width,
                                                        double firstIndent) const
{
    auto document = std::make_unique<QTextDocument>();
    // Measures the text with the printer's metrics, so that sizes come out in the same device
    // units as the column.
    document->documentLayout()->setPaintDevice(printout_.device_);
    document->setDocumentMargin(0);
    document->setDefaultFont(font_);
    QTextCursor cursor(document.get());
    TRichDocument shown = text;
    // Works on a copy, since clipping would otherwise shorten the caller's entry. It keeps an
    // extremely long paragraph from being laid out in full when a page could not show it.
    ClipParagraphs(shown, pageCharacters_);
    InsertRichDocument(cursor, shown);
    if (firstIndent > 0) {
        // A new cursor stands in the first block, so only the first line of the entry's first
        // paragraph moves right, clear of a long label.
        QTextCursor start(document.get());
        QTextBlockFormat format = start.blockFormat();
        format.setTextIndent(firstIndent);
        start.setBlockFormat(format);
    }
    // The lower limit keeps the width positive when the indent is wider than the column; Qt takes
    // a width of -1 as no wrapping at all.
    document->setTextWidth(std::max(1.0, width));
    return document;
}

// Measures everything before it draws, so a refused entry leaves neither ink nor a changed column,
// and the caller can offer it again elsewhere. In an empty column it always succeeds, which is
// what ends the callers' retry loops.
bool TClueListPrinter::place(Column &column, const Entry &entry)
{
    checkAbort();
    QPainter &painter = *printout_.painter_;
    const TGrid &grid = printout_.grid_;
    const QFontMetricsF labelMetrics(labelFont_, printout_.device_);
    const std::string labelText = entry.Label.empty() ? "" : entry.Label + period_;
    const bool longLabel = entry.Label.size() >= 4;
    // A label of four or more characters may be wider than the sample, so the first line is pushed
    // right by the excess. If the sample is 40 wide and the label 55, the line starts 15 further
    // in and later lines keep the normal indent.
    const double pushRight =
        longLabel
            ? std::max(0.0, labelMetrics.horizontalAdvance(QString::fromStdString(labelText)) -
                                sampleWidth_)
            : 0;
    const double textLeft = column.Left + indent_;
    const auto clue = layout(entry.Text, clueWidth_ - indent_, pushRight);
    const double clueHeight = clue->size().height();
    std::unique_ptr<QTextDocument> answer;
    double height = clueHeight;
    if (withAnswers_) {
        answer = layout(plainDocument(entry.Answer), answerWidth_, 0);
        // Clue and answer stand side by side, so the taller one sets the height of the entry.
        height = std::max(height, answer->size().height());
    }
    const bool columnEmpty = column.Y <= column.Top;
    if (column.Y + height > bottom_ && !columnEmpty)
        return false;
    // An entry taller than an empty column is printed clipped at the page foot.
    const double room = bottom_ - column.Y;
    if (!(withAnswers_ && entry.Placeholder)) {
        painter.save();
        painter.translate(textLeft, column.Y);
        clue->drawContents(&painter, QRectF(0, 0, clueWidth_ - indent_, room));
        painter.restore();
    }
    if (answer) {
        painter.save();
        painter.translate(column.Left + answerLeft_, column.Y);
        answer->drawContents(&painter, QRectF(0, 0, answerWidth_, room));
        painter.restore();
    }
    if (!labelText.empty()) {
        painter.save();
        painter.setFont(labelFont_);
        painter.setPen(Qt::black);
        const QString label = QString::fromStdString(labelText);
        // Qt draws text from its baseline, so the ascent is added to put the label level with the
        // first line.
        const double baseline = column.Y + labelMetrics.ascent();
        // Alignment 1 puts labels flush right within the sample width, so "9." ends where "99."
        // does. Long labels start at the left edge, because the push of the first line assumes it.
        if (!longLabel && grid.ClueSettings.ClueProps.NumberAlign == 1)
            painter.drawText(
                QPointF(column.Left + sampleWidth_ - labelMetrics.horizontalAdvance(label),
                        baseline),
                label);
        else
            painter.drawText(QPointF(column.Left, baseline), label);
        painter.restore();
    }
    // A clipped entry uses up just the room that was left, and the spacing then takes Y past the
    // foot, so the next entry is refused.
    column.Y += std::min(height, room) + spacing_;
    return true;
}

bool TClueListPrinter::heading(Column &column, const std::string &text, double centre)
{
    const TGrid &grid = printout_.grid_;
    // At the top of a column the heading is drawn however little room there is; otherwise a short
    // page would refuse it forever.
    if (bottom_ - column.Y < 5 * lineHeight_ && column.Y > column.Top)
        return false;
    QPainter &painter = *printout_.painter_;
    QFont font = font_;
    // The style is a set of bits: 1 bold, 2 italic, 4 underlined, so 5 is bold and underlined.
    const uint8_t style = grid.ClueSettings.ClueProps.HeadingStyle;
    font.setBold((style & 1) != 0);
    font.setItalic((style & 2) != 0);
    font.setUnderline((style & 4) != 0);
    const QFontMetricsF metrics(font, printout_.device_);
    const QString heading = QString::fromStdU16String(grid.ClueTextToWide(text));
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    const double x = grid.ClueSettings.ClueProps.HeadingCentred
                         ? centre - metrics.horizontalAdvance(heading) / 2
                         : column.Left + indent_;
    painter.drawText(QPointF(x, column.Y + metrics.ascent()), heading);
    painter.restore();
    // A heading at the top of a column belongs to the top: the first entry below it counts as
    // the column's first, and is printed there even when it is taller than the room left.
    const bool atTop = column.Y <= column.Top;
    column.Y += 1.5 * spacing_ + lineHeight_;
    if (atTop)
        column.Top = column.Y;
    return true;
}

// Each turn of the outer loop fills one page. The resume indexes carry both lists over to the next
// page, where a finished list is skipped.
void TClueListPrinter::printDirections()
{
    const TGrid &grid = printout_.grid_;
    const std::vector<Entry> lists[2] = {entriesOf(wdAcross), entriesOf(wdDown)};
    const std::string headings[2] = {grid.ClueSettings.ClueProps.AcrossHeading,
                                     grid.ClueSettings.ClueProps.DownHeading};
    size_t resume[2] = {0, 0};
    bool finished[2] = {false, false};
    for (;;) {
        Column shared = freshColumn(left_);
        for (int k = 0; k < 2; ++k) {
            if (finished[k])
                continue;
            // Without answers Across always has the left column and Down the right, even on pages
            // where the other list has ended.
            Column own = freshColumn(k == 0 || withAnswers_ ? left_ : left_ + rightColumn_);
            Column &column = withAnswers_ ? shared : own;
            const double centre = withAnswers_ ? left_ + width_ / 2 : column.Left + clueWidth_ / 2;
            const TWordDirection d = k == 0 ? wdAcross : wdDown;
            if (resume[k] == 0 && grid.CountWords(d, false) > 0 &&
                !heading(column, headings[k], centre))
                break;
            size_t i = resume[k];
            while (i < lists[k].size() && place(column, lists[k][i]))
                ++i;
            resume[k] = i;
            if (i < lists[k].size()) {
                // In the shared column Down must wait until Across is complete. With separate
                // columns a full one does not stop the other, which goes on filling the same page.
                if (withAnswers_)
                    break;
                continue;
            }
            finished[k] = true;
            // Leaves a blank line between the end of Across and the Down heading in the shared
            // column.
            column.Y += lineHeight_;
        }
        // Returns before the page change, so no blank page follows the last entry.
        if (finished[0] && finished[1])
            return;
        nextPage();
    }
}

void TClueListPrinter::printOrdered()
{
    TGrid &grid = printout_.grid_;
    const auto answers = grid.ClueSettings.ClueProps.ClueOrder == coAlphabetical
                             ? grid.AnswersByLetter()
                             : grid.AnswersInRandomOrder();
    std::vector<Entry> entries;
    for (size_t i = 0; i < answers.size(); ++i) {
        // Entry packs direction and square into one number: 65536 or more means Across, and the
        // remainder is the square's index. 65573 is Across at index 37, plain 37 is Down there.
        const TWordDirection d = answers[i].Entry >= 65536 ? wdAcross : wdDown;
        const TSquare &square = grid.SquareAtIndex(answers[i].Entry % 65536);
        const std::string label = grid.ClueSettings.ClueProps.ClueOrder == coAlphabetical
                                      ? answers[i].Word.substr(0, 1)
                                      : RandomOrderLabel(grid.Alphabet, static_cast<int>(i));
        entries.push_back(entryFor(square, d, label));
    }
    Column column = freshColumn(left_);
    bool right = false;
    // i moves on only after a successful place, so a refused entry is tried again in the next
    // column. A list with answers fills the whole width and goes straight to a new page.
    for (size_t i = 0; i < entries.size();) {
        if (place(column, entries[i])) {
            ++i;
        } else if (!withAnswers_ && !right) {
            right = true;
            column = freshColumn(left_ + rightColumn_);
        } else {
            right = false;
            nextPage();
            column = freshColumn(left_);
        }
    }
}

void TClueListPrinter::printFillIn()
{
    TGrid &grid = printout_.grid_;
    const auto lists = AnswersByLength(grid, printout_.settings_.UppercaseAnswers ? 1 : 3);
    Column column = freshColumn(left_);
    bool right = false;
    // Moves from the left column to the right one, then to the left column of a new page. The
    // caller repeats its heading or word there, and a fresh column always accepts it.
    const auto overflow = [&] {
        if (!right) {
            right = true;
            column = freshColumn(left_ + width_ / 2);
        } else {
            right = false;
            nextPage();
            column = freshColumn(left_);
        }
    };
    for (size_t length = 0; length < lists.size(); ++length) {
        const auto &words = lists[length];
        if (words.empty())
            continue;
        if (!grid.IsWordSearch()) {
            // Index 0 holds the words of length 2, so index 3 gets the heading for length 5. A
            // list of one word takes the singular form.
            const std::string title =
                FillInHeading(grid, static_cast<int>(length) + 2, words.size() == 1);
            while (!heading(column, title, column.Left + clueWidth_ / 2))
                overflow();
        }
        for (size_t i = 0; i < words.size();) {
            Entry entry;
            entry.Text = plainDocument(grid.GridTextToWide(words[i]));
            if (place(column, entry))
                ++i;
            else
                overflow();
        }
    }
}
