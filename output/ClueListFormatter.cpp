/*
 * Writes the clues, fill-in words, answers or explanations of a puzzle as rich text or HTML. For
 * each call a ClueListWriter first turns the grid's clue properties and the options into
 * templates, then appends the entries to one output string. Closing steps look back into that
 * string for the last comma, terminator or paragraph end, so a change to what an entry ends with
 * must be matched there. FormatClueList gives the body alone; ClueListRtfDocument puts the header
 * with the font table before it and the closing brace after it. The remaining functions supply
 * parts for this, such as answers grouped by length, headings, entry labels and hint addresses.
 */
#include "output/ClueListFormatter.h"

#include "clues/WrapText.h"
#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/Rtf2Html.h"
#include "common/TextUtils.h"
#include "common/Units.h"
#include "common/WordFormat.h"
#include "model/Grid.h"
#include "model/LinkChain.h"
#include "output/PlainTextOpts.h"
#include "output/WebExporter.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace {

// The longest answer that gets a fill-in list. The lists begin at length 2, so there are 49 of
// them.
constexpr int MaxFillInLength = 50;

std::string twips(int hiMetric)
{
    return std::to_string(HiMetricToTwips(hiMetric));
}

// Templates hold one "%s"; the text that goes in may hold anything, so it is never used as a
// format string.
std::string fill(const std::string &pattern, const std::string &text)
{
    const size_t at = pattern.find("%s");
    if (at == std::string::npos)
        return pattern;
    // The text put in is not searched again, so a "%s" inside a clue comes out unchanged.
    return pattern.substr(0, at) + text + pattern.substr(at + 2);
}

std::string wrap(const std::string &text, const std::string &open, const std::string &close,
                 bool on)
{
    return on ? open + text + close : text;
}

// Everything up to and including the blank goes, so tabs, line ends and other control characters
// too. The cast keeps bytes above 127 from comparing as negative numbers and being cut off.
std::string trimRight(const std::string &text)
{
    size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(0, end);
}

bool endsWithStop(const std::string &text)
{
    return !text.empty() && (text.back() == '!' || text.back() == '.' || text.back() == '?');
}

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    // The search goes on behind the inserted text, so to may contain from, as when "\plain"
    // becomes "\plain\lang1033"; searching from at again would never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A plain clue as rich text, a line break of it as the rich text's line break: the line ends of
// rich text are not text, and would join the words on either side.
std::string plainClueRtf(const std::string &text)
{
    // Escaping comes first: done afterwards, it would also escape the backslash of the inserted
    // "\line ".
    return ReplaceLineBreaks(EscapeRtfText(text), "\\line ");
}

// The last character of a formatted clue that is text: control words, braces, blanks and line
// breaks do not count.
char lastTextChar(const std::string &rtf)
{
    // Stays 0 when there is no text at all. For "Why?\par }" the result is '?': the control word,
    // its blank and the brace are passed over.
    char last = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\' && i + 1 < rtf.size() &&
            std::isalpha(static_cast<unsigned char>(rtf[i + 1]))) {
            ++i;
            while (i + 1 < rtf.size() && std::isalnum(static_cast<unsigned char>(rtf[i + 1])))
                ++i;
            if (i + 1 < rtf.size() && rtf[i + 1] == ' ')
                ++i;
            continue;
        }
        // A backslash before anything but a letter is a control symbol. The character after it
        // counts as text, so an escaped brace is not mistaken for the end of a group.
        if (c == '\\' && i + 1 < rtf.size()) {
            last = rtf[++i];
            continue;
        }
        if (c != '{' && c != '}' && c != ' ' && c != '\r' && c != '\n')
            last = c;
    }
    return last;
}

// Removes every control word that starts with word, with its number and a delimiting blank.
void removeControlWords(std::string &rtf, const std::string &word)
{
    // After an erase the search starts at the same place, since the next control word may have
    // moved there.
    for (size_t at = rtf.find(word); at != std::string::npos; at = rtf.find(word, at)) {
        size_t end = at + word.size();
        // A further letter makes it a different control word: removing "\cb" must leave "\cbpat3"
        // alone.
        if (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end]))) {
            at = end;
            continue;
        }
        if (end < rtf.size() && rtf[end] == '-')
            ++end;
        while (end < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[end])))
            ++end;
        // The one blank after a control word belongs to it and is not text: "\cf2 red" becomes
        // "red".
        if (end < rtf.size() && rtf[end] == ' ')
            ++end;
        rtf.erase(at, end - at);
    }
}

// Removes the group that starts with the text; true when there was one.
bool removeGroup(std::string &rtf, const std::string &start)
{
    const size_t at = rtf.find(start);
    if (at == std::string::npos)
        return false;
    // The start text has to begin with the group's opening brace. That brace raises the depth to
    // 1, and the group ends where the depth is back at 0.
    int depth = 0;
    size_t i = at;
    for (; i < rtf.size(); ++i) {
        // The character after a backslash is skipped, so escaped braces do not change the depth.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth == 0)
            break;
    }
    // A group that is never closed is removed up to the end of the text. The limit is needed
    // because i may then lie beyond the last character.
    rtf.erase(at, std::min(i + 1, rtf.size()) - at);
    return true;
}

// The language number of the first "\deflang": the control word becomes "\lang" and every
// "\plain" is followed by that "\lang".
void moveDefaultLanguage(std::string &rtf)
{
    const size_t at = rtf.find("\\deflang");
    if (at == std::string::npos)
        return;
    size_t end = at + 8;
    while (end < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[end])))
        ++end;
    const std::string number = rtf.substr(at + 8, end - at - 8);
    // Takes out the three letters "def", which leaves "\lang" with its number in place.
    rtf.erase(at + 1, 3);
    // "\plain" resets the character formatting, the language with it, so the language has to be
    // set again each time. "\deflang1033 \plain" ends up as "\lang1033 \plain\lang1033".
    replaceAll(rtf, "\\plain", "\\plain\\lang" + number);
}

// The answer case of the plain-text options wins over the caller's fallback, which is 3 for
// fill-in lists and 1 for answers placed behind clues.
int caseModeOf(const TFormattedOpts &options, int fallback)
{
    return options.PlainTextOptions ? options.PlainTextOptions->AnswerCase : fallback;
}

// One clue-list rendering: the templates built once from the grid's clue properties and the
// options, then the entries in the order asked for.
class ClueListWriter
{
public:
    // Search words are treated as fill-in words from here on; AnswersByLength looks at the grid
    // itself to tell the two apart. The options and the context are held by reference and must
    // outlive the writer.
    ClueListWriter(TGrid &grid, TContentItem item, const TFormattedOpts &options,
                   const TClueListContext &context)
        : grid_(grid), item_(item == ciSearchWords ? ciFillInWords : item), options_(options),
          context_(context), props_(grid.ClueSettings.ClueProps), html_(options.Html)
    {
        setUp();
    }

    std::string Run();

private:
    // These two items run on in one paragraph per direction, with commas between the entries and
    // the heading in front of them.
    bool isList() const { return item_ == ciAnswers || item_ == ciExplanations; }
    std::string escape(const std::string &text) const
    {
        return html_ ? RtfToHtml(text, true, false, grid_.ClueSettings.ClueFont.Charset)
                     : EscapeRtfText(text);
    }
    std::string hintLink(const TClue &clue) const;
    void setUp();
    void setUpRtf();
    void setUpHtml();
    void writeFillIn();
    void writeOrdered(const std::vector<TAnswerEntry> &entries, bool byLetter);
    void writeDirections();
    void writeNormalOrder(TWordDirection d);
    void writeByPosition(TWordDirection d);
    void finishDirection(TWordDirection d, bool both);
    void endOnePara(bool brace);
    void writeEntry(const TSquare &square, TWordDirection d, std::string label,
                    const std::string &terminator);
    void writeLaterMember(const TSquare &square, TWordDirection d, const std::string &label,
                          const std::string &terminator);
    void writeClue(const TSquare &square, TWordDirection d, bool labelled,
                   const std::string &terminator);
    void writeFormattedClue(std::string rtf, const std::string &enumeration,
                            const std::string &terminator);
    std::string enumerationOf(const TSquare &square, TWordDirection d, const TClue &clue) const;
    std::string answerOf(const TSquare &square, TWordDirection d) const;
    std::string endPeriod(const TClue *clue) const;
    std::string heading(const std::string &text) const { return fill(headingTemplate_, text); }

    TGrid &grid_;
    TContentItem item_;
    const TFormattedOpts &options_;
    const TClueListContext &context_;
    const TCluePropRec &props_;
    bool html_;
    // -1 writes both directions, 0 leaves out Across and 1 leaves out Down.
    int direction_ = -1;
    // 0 runs the number into the text, 1 sets it right-aligned in a column of its own and 2
    // left-aligned.
    int layout_ = 0;
    bool showLengths_ = false;
    std::string period_;
    std::string paragraphBreak_;
    // Ends an entry. endOnePara searches the output for its last occurrence, so it must be exactly
    // what was appended.
    std::string terminator_;
    std::string prefix_;
    // Opens a rich-text group with the clue font. Whatever appends it must also supply the closing
    // brace.
    std::string groupStart_;
    std::string numberStyle_;
    std::string headingStyle_;
    // The tab from the number to the clue; empty unless rich text is set in columns.
    std::string afterNumber_;
    std::string headingTemplate_;
    std::string numberTemplate_;
    std::string clueTemplate_ = "%s";
    std::string closing_;
    std::string fontOpen_;
    std::string fontClose_;
    std::string out_;
    // The square of the last entry written in full, by which writeLaterMember recognises a
    // reference that would directly follow its head. The start value matches no square.
    TPoint lastGroupHead_{-1, -1};
};

void ClueListWriter::setUp()
{
    direction_ = options_.Direction;
    // When both directions are wanted, one without words is dropped, so that it gets no heading
    // with nothing below it.
    if (direction_ == -1 && grid_.CountWords(wdDown, false) == 0)
        direction_ = 1;
    else if (direction_ == -1 && grid_.CountWords(wdAcross, false) == 0)
        direction_ = 0;
    layout_ = props_.NumberAlign;
    // NumberAlign 3 means no numbers at all; writeEntry clears the labels, and no column is needed
    // for them.
    if (item_ == ciFillInWords || layout_ == 3)
        layout_ = 0;
    // Clues listed by position never show their lengths, whatever the setting says.
    showLengths_ = props_.ShowLengths != 0 && props_.ClueOrder != coByPosition;
    period_ = props_.NumberPeriod ? "." : "";
    if (html_)
        setUpHtml();
    else
        setUpRtf();
}

void ClueListWriter::setUpRtf()
{
    const TFont &font = grid_.ClueSettings.ClueFont;
    const bool bold = (font.Style & fsBold) != 0, italic = (font.Style & fsItalic) != 0,
               underline = (font.Style & fsUnderline) != 0;
    const uint8_t h = props_.HeadingStyle;
    paragraphBreak_ = "\\par";
    // "\cluesep" is a marker of this writer and not a rich-text control word. It lets endOnePara
    // find the last separator even when the same characters occur in a clue, and is taken out
    // there.
    terminator_ = item_ == ciClues && options_.OnePara ? "\\cluesep" + options_.Separator : "\\par";
    prefix_ = "\\ltrch\\widctlpar\\sa" + twips(props_.ClueGap) + " ";
    // "\fs" counts half points, so a 10-point font gives "\fs20".
    const std::string groupBody = "{\\f" + std::to_string(options_.Font) + "\\fs" +
                                  std::to_string(2 * font.Size()) + (bold ? "\\b" : "") +
                                  (italic ? "\\i" : "") + (underline ? "\\ul" : "");
    groupStart_ = groupBody + " ";
    numberStyle_ = props_.BoldNumbers != bold ? "\\b" : "";
    headingStyle_ = std::string(((h & 2) != 0) != italic ? "\\i" : "") +
                    (((h & 1) != 0) != bold ? "\\b" : "") + "\\keepn" +
                    (((h & 4) != 0) != underline ? "\\ul" : "") +
                    (props_.HeadingCentred && !isList() ? "\\qc" : "");
    const bool tabs = item_ == ciClues && !options_.OnePara && (layout_ == 1 || layout_ == 2);
    std::string numberEnd = " }";
    if (tabs) {
        const bool roman =
            props_.ClueOrder == coByPosition &&
            (grid_.Numbering.RowLabels == slRoman || grid_.Numbering.ColumnLabels == slRoman);
        // The width of the number column in twips for a 12-point font, wider for three-digit
        // numbers and Roman labels. It is scaled to the font: 360 at 10 points gives 300.
        const int base = grid_.CountNumberedSquares() > 99 || roman ? 540 : 360;
        const int n = base * font.Size() / 12;
        // The position where the clue text starts: the number column plus the gap.
        const std::string t = std::to_string(n + HiMetricToTwips(props_.NumberGap));
        if (!numberStyle_.empty())
            numberStyle_ += " ";
        // Indenting the paragraph by t and its first line by minus t puts the number at the margin
        // and lines up wrapped lines with the start of the clue.
        if (layout_ == 2) {
            prefix_ += "\\ql \\tx" + t + " \\li" + t + " \\fi-" + t + " ";
            numberStyle_ = std::string(TrimBlanksAndControls(numberStyle_));
        } else {
            // "\tqr" makes the next tab stop, the one at n, right-aligned, so the numbers line up
            // on their last digit. Each number then needs a tab in front of it to get there, which
            // numberStyle_ supplies.
            prefix_ += "\\ql \\tqr\\tx" + std::to_string(n) + " \\tx" + t + " \\li" + t + " \\fi-" +
                       t + " ";
            numberStyle_ += "\\tab";
        }
        afterNumber_ = "\\tab ";
        numberEnd = "}";
    }
    // Answers and explanations follow their heading on the same line, the others start a new
    // paragraph. The paragraph settings of the heading stand inside its group, so they end with
    // it.
    headingTemplate_ = groupStart_ + headingStyle_ + (isList() ? " %s: }" : " %s\\par}");
    numberTemplate_ = groupBody + numberStyle_ + " %s" + period_ + numberEnd;
}

void ClueListWriter::setUpHtml()
{
    const TFont &font = grid_.ClueSettings.ClueFont;
    const bool bold = (font.Style & fsBold) != 0, italic = (font.Style & fsItalic) != 0,
               underline = (font.Style & fsUnderline) != 0;
    const uint8_t h = props_.HeadingStyle;
    paragraphBreak_ = "<p />\r\n";
    if (options_.Font == 1) {
        fontOpen_ = HtmlFontTag(font.Name, font.Size());
        fontClose_ = "</font>";
    }
    if ((item_ == ciClues || item_ == ciFillInWords) && options_.OnePara)
        terminator_ = options_.Separator;
    else if (layout_ != 0)
        terminator_ = "\r\n";
    else if (options_.SmallSpacing)
        terminator_ = "<br />\r\n";
    else
        terminator_ = paragraphBreak_;
    // The fixed blank keeps a number on the same line as the first word of its clue; in a table
    // the cells do that.
    numberTemplate_ = "%s" + period_ + (layout_ == 0 ? "&nbsp;" : "");
    numberTemplate_ = wrap(numberTemplate_, "<b>", "</b>", props_.BoldNumbers);
    numberTemplate_ = wrap(numberTemplate_, "<i>", "</i>", italic);
    numberTemplate_ = wrap(numberTemplate_, "<u>", "</u>", underline);
    clueTemplate_ = wrap(clueTemplate_, "<b>", "</b>", bold);
    clueTemplate_ = wrap(clueTemplate_, "<i>", "</i>", italic);
    clueTemplate_ = wrap(clueTemplate_, "<u>", "</u>", underline);
    headingTemplate_ = wrap("%s", "<b>", "</b>", (h & 1) != 0);
    headingTemplate_ = wrap(headingTemplate_, "<i>", "</i>", (h & 2) != 0);
    headingTemplate_ = wrap(headingTemplate_, "<u>", "</u>", (h & 4) != 0);
    if (isList()) {
        headingTemplate_ += ": ";
    } else {
        headingTemplate_ = wrap(headingTemplate_, "<center>", "</center>", props_.HeadingCentred);
        headingTemplate_ = fontOpen_ + "<p>" + headingTemplate_ + "</p>" + fontClose_;
    }
    // The table is spread over the templates: the number opens a row that the clue closes, and the
    // heading opens the table that closing_ ends. Change one of a pair and the other has to
    // follow.
    if (layout_ != 0 && !options_.OnePara) {
        numberTemplate_ = std::string("<tr><td align=\"") + (layout_ == 2 ? "LEFT" : "RIGHT") +
                          "\" valign=\"top\" class=\"ClueNum\">" + fontOpen_ + numberTemplate_ +
                          fontClose_ + "</td><td width=\"6\"></td><td class=\"Clue\">" + fontOpen_;
        clueTemplate_ += fontClose_ + "</td></tr>";
        headingTemplate_ += "<table cellspacing=\"0\" border=\"0\" cellpadding=\"0\" "
                            "class=\"Clues\">";
        closing_ = "</table>";
    }
}

std::string ClueListWriter::Run()
{
    // The paragraph settings stand once at the front, outside the groups, and each "\par" hands
    // them on to the next paragraph.
    if (!html_)
        out_ = prefix_;
    if (item_ == ciFillInWords) {
        writeFillIn();
    } else if (props_.ClueOrder == coAlphabetical) {
        writeOrdered(grid_.AnswersByLetter(), true);
    } else if (props_.ClueOrder == coRandom) {
        writeOrdered(grid_.AnswersInRandomOrder(), false);
    } else {
        writeDirections();
    }
    return out_;
}

void ClueListWriter::writeFillIn()
{
    const int caseMode = caseModeOf(options_, 3);
    const auto lists = AnswersByLength(grid_, caseMode);
    for (size_t i = 0; i < lists.size(); ++i) {
        const auto &words = lists[i];
        if (words.empty())
            continue;
        // List 0 holds the answers of length 2, hence the 2 added to the index.
        const std::string title = FillInHeading(grid_, static_cast<int>(i) + 2, words.size() == 1);
        if (!grid_.IsWordSearch() && !title.empty()) {
            // A 5-point empty paragraph as a gap above the heading.
            if (!html_ && !out_.empty())
                out_ += "{\\fs10 \\par}";
            out_ += heading(escape(title));
        }
        for (const std::string &word : words) {
            if (html_)
                out_ += fill(clueTemplate_, RtfToHtml(EscapeRtfText(word), true, false,
                                                      grid_.ClueSettings.ClueFont.Charset)) +
                        terminator_;
            else
                out_ += groupStart_ + " " + EscapeRtfText(word) + terminator_ + "}";
        }
        if (html_) {
            if (options_.OnePara && out_.size() >= 2)
                out_.resize(out_.size() - 2);
            out_ += paragraphBreak_ + closing_;
        }
    }
}

void ClueListWriter::writeOrdered(const std::vector<TAnswerEntry> &entries, bool byLetter)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        const TAnswerEntry &entry = entries[i];
        // An entry is the index of its square, with 65536 added for Across: 65539 is the Across
        // answer at square 3, and 3 the Down answer there.
        const TWordDirection d = entry.Entry >= 65536 ? wdAcross : wdDown;
        const TSquare &square = grid_.SquareAtIndex(entry.Entry % 65536);
        const std::string label = byLetter ? entry.Word.substr(0, 1)
                                           : RandomOrderLabel(grid_.Alphabet, static_cast<int>(i));
        writeEntry(square, d, label, terminator_);
    }
    // Cutting off the last terminator also takes the closing brace of the last group, so it is
    // asked for again.
    endOnePara(true);
}

void ClueListWriter::writeDirections()
{
    const bool across = direction_ != 0, down = direction_ != 1;
    if (across)
        out_ += heading(escape(props_.AcrossHeading));
    for (const TWordDirection d : {wdAcross, wdDown}) {
        if ((d == wdAcross && !across) || (d == wdDown && !down))
            continue;
        if (d == wdDown) {
            if (!html_)
                out_ += "{\\fs10 \\par}";
            out_ += heading(escape(props_.DownHeading));
        }
        if (props_.ClueOrder == coByPosition)
            writeByPosition(d);
        else
            writeNormalOrder(d);
        finishDirection(d, across && down);
    }
}

// The count goes up at every numbered square, before the test for an entry in this direction. If
// squares 2 and 3 start only Down words, the Across list goes from 1 to 4, just like the numbers
// in the grid.
void ClueListWriter::writeNormalOrder(TWordDirection d)
{
    int count = 0;
    for (int i = 0; i < grid_.SquareCount(); ++i) {
        const TSquare &square = grid_.SquareAtIndex(i);
        if (!square.IsNumbered())
            continue;
        ++count;
        if (square.HasEntry(d))
            writeEntry(square, d, square.GetClueLabel(d, std::to_string(count)), terminator_);
    }
}

// Goes through the rows for Across and the columns for Down. The first entry of a line carries the
// line's label; the others follow without one, divided by RowSeparator, and the last one gets the
// usual terminator.
void ClueListWriter::writeByPosition(TWordDirection d)
{
    const int lines = d == wdAcross ? grid_.Height() : grid_.Width();
    const int along = d == wdAcross ? grid_.Width() : grid_.Height();
    for (int line = 1; line <= lines; ++line) {
        std::vector<const TSquare *> entries;
        bool anyExplanation = false;
        for (int k = 1; k <= along; ++k) {
            const TSquare &square =
                d == wdAcross ? grid_.GetSquare(k, line) : grid_.GetSquare(line, k);
            if (!square.HasEntry(d))
                continue;
            entries.push_back(&square);
            const TClue *clue = square.Clue(d);
            anyExplanation = anyExplanation || (clue && !clue->Citation.empty());
        }
        // A line without a single explanation is left out, so that its label does not stand alone.
        if (item_ == ciExplanations && !anyExplanation)
            continue;
        for (size_t k = 0; k < entries.size(); ++k) {
            const bool more = k + 1 < entries.size();
            const std::string terminator =
                endPeriod(entries[k]->Clue(d)) + (more ? options_.RowSeparator : terminator_);
            const std::string label = k == 0 ? grid_.PositionLabel(d == wdDown, line) : "";
            writeEntry(*entries[k], d, label, terminator);
        }
    }
}

std::string ClueListWriter::endPeriod(const TClue *clue) const
{
    // EndPeriods 1 adds missing periods, here; 2 removes them, in writeClue.
    if (options_.EndPeriods != 1 || item_ != ciClues)
        return "";
    // Such an entry shows the text for a missing clue, which gets a period as well.
    if (!clue || clue->Text.empty())
        return ".";
    const std::string text = trimRight(clue->Text);
    // A formatted clue usually ends in control words and braces, so its last real character has to
    // be searched for.
    const char last = clue->PlainText ? (text.empty() ? 0 : text.back()) : lastTextChar(text);
    return last == '!' || last == '.' || last == '?' ? "" : ".";
}

void ClueListWriter::finishDirection(TWordDirection d, bool both)
{
    const std::string doubleGap = std::to_string(2 * HiMetricToTwips(props_.ClueGap));
    if (isList()) {
        // Turns the comma after the last entry into a period. It stands 3 characters from the end
        // in rich text (", }") and 2 in HTML (", "); one further back belongs to the text or
        // heading and is left alone.
        const size_t comma = out_.rfind(',');
        if (comma != std::string::npos && out_.size() - comma <= 3)
            out_[comma] = '.';
    }
    if (item_ == ciClues && options_.OnePara) {
        endOnePara(false);
        // endOnePara has cut off the closing brace of the last group. It is put back here, for
        // Across with a paragraph end and double the usual gap below.
        if (!html_)
            out_ += d == wdAcross ? "\\sa" + doubleGap + "\\par}" : "}";
    }
    // Doubles the gap after the last Across entry, to set the Down list apart. This depends on the
    // entry ending in exactly "\par}", without a blank before the brace.
    if (d == wdAcross && out_.ends_with("\\par}"))
        out_.replace(out_.size() - 5, 5, "\\sa" + doubleGap + "\\par}");
    if (d == wdAcross && isList())
        out_ += paragraphBreak_;
    if (html_) {
        out_ += closing_;
        if (d == wdAcross && both)
            out_ += paragraphBreak_ + "\r\n<!--DOWN-->";
    }
}

// Ends running text with a stop instead of a separator. With "; " as the separator, "Last
// clue\cluesep; }" becomes "Last clue.", and brace adds the "}" that was cut off with it. Text
// already ending in a stop gets no second one, and output without a terminator stays as it is.
void ClueListWriter::endOnePara(bool brace)
{
    const size_t cut = out_.rfind(terminator_);
    if (cut == std::string::npos || terminator_.empty())
        return;
    out_.resize(cut);
    out_ = trimRight(out_);
    if (!html_)
        replaceAll(out_, "\\cluesep", "");
    if (!endsWithStop(out_))
        out_ += ".";
    if (!html_ && brace)
        out_ += "}";
}

void ClueListWriter::writeEntry(const TSquare &square, TWordDirection d, std::string label,
                                const std::string &terminator)
{
    const TClue *clue = square.Clue(d);
    // In normal order an answer without an explanation is passed over before its label is written.
    if (item_ == ciExplanations && props_.ClueOrder == coNormal &&
        (!clue || clue->Citation.empty()))
        return;
    if (props_.NumberAlign == 3)
        label.clear();
    // A clue further on in a chain of linked clues refers to the first one instead of having a
    // text of its own.
    if (clue && clue->IsLaterMember()) {
        writeLaterMember(square, d, label, terminator);
        return;
    }
    if (!label.empty())
        out_ += fill(numberTemplate_, escape(label));
    lastGroupHead_ = square.Position();
    if (item_ == ciClues) {
        writeClue(square, d, !label.empty(), terminator);
    } else if (item_ == ciAnswers) {
        const std::string answer = answerOf(square, d);
        // The comma after the last answer is turned into a period by finishDirection.
        out_ += html_ ? escape(answer) + ", " : groupStart_ + EscapeRtfText(answer) + ", }";
    } else if (clue && !clue->Citation.empty()) {
        out_ += html_ ? escape(clue->Citation) + ", "
                      : groupStart_ + EscapeRtfText(clue->Citation) + ", }";
    }
}

void ClueListWriter::writeLaterMember(const TSquare &square, TWordDirection d,
                                      const std::string &label, const std::string &terminator)
{
    const TLink &link = *square.Clue(d)->Link;
    TWordDirection headDirection = d;
    TPoint head;
    try {
        head = FindLinkChainStart(grid_, link, headDirection);
    } catch (const EQvError &) {
        // When the start of the chain cannot be found, this one entry is left out and the rest of
        // the list is still written.
        return;
    }
    // Answers and explanations get no references, and neither does a member whose head was the
    // last entry written in full.
    if (isList() || head == lastGroupHead_)
        return;
    // A reference text stored with the link goes before one made from the number and direction of
    // the head.
    std::string text = link.ReferenceText;
    if (text.empty()) {
        // Squares are indexed row by row from 0, while positions start at 1: in a grid 15 wide, X
        // 3 and Y 2 give 15 + 2 = 17.
        const int index = (head.Y - 1) * grid_.Width() + (head.X - 1);
        text = grid_.FormatLinkText(grid_.StandardNumberAt(index), headDirection, d);
    }
    if (!label.empty())
        out_ += fill(numberTemplate_, escape(label));
    if (html_)
        out_ += fill(clueTemplate_, escape(text)) + terminator;
    else
        out_ += fill(clueTemplate_, afterNumber_ + groupStart_ + escape(text)) + terminator + " }";
}

std::string ClueListWriter::answerOf(const TSquare &square, TWordDirection d) const
{
    const std::string answer = grid_.GetDisplayAnswer(square.Position(), d);
    if (options_.PlainTextOptions)
        return ApplyCaseMode(answer, options_.PlainTextOptions->AnswerCase, grid_.Charset());
    return UpperFirstChar(answer);
}

std::string ClueListWriter::enumerationOf(const TSquare &square, TWordDirection d,
                                          const TClue &clue) const
{
    std::string text;
    // ShowLengths 1 shows every length. Other values except 0 show just those that say more than a
    // number: "3,4" appears, "7" does not.
    if (showLengths_ && !clue.Format.empty() &&
        (props_.ShowLengths == 1 || !IsAllDigits(clue.Format)))
        text = " (" + escape(clue.Format) + ")";
    // A separator in the options is what asks for the answer behind each clue.
    if (!options_.AnswerSeparator.empty()) {
        const std::string answer = grid_.GetDisplayAnswer(square.Position(), d);
        text += options_.AnswerSeparator +
                escape(ApplyCaseMode(answer, caseModeOf(options_, 1), grid_.Charset()));
    }
    return text;
}

void ClueListWriter::writeClue(const TSquare &square, TWordDirection d, bool labelled,
                               const std::string &terminator)
{
    TClue *clue = square.Clue(d);
    const std::string after = labelled ? afterNumber_ : "";
    if (!clue || trimRight(clue->Text).empty()) {
        std::string text = escape(context_.NoClueText);
        if (!options_.AnswerSeparator.empty())
            text += options_.AnswerSeparator + escape(answerOf(square, d));
        out_ += html_ ? fill(clueTemplate_, text) + terminator
                      : after + groupStart_ + text + terminator + "}";
        return;
    }
    // Stored back into the grid, so writing the clues also trims the text of the puzzle itself.
    clue->Text = trimRight(clue->Text);
    std::string text = clue->Text;
    // Removes a single final period, but keeps an ellipsis. This happens to the copy, so the grid
    // keeps its period; a formatted clue that ends in a brace is not affected.
    if (options_.EndPeriods == 2 && text.ends_with('.') && !text.ends_with(".."))
        text.pop_back();
    const std::string enumeration = enumerationOf(square, d, *clue);
    if (html_) {
        // Plain clues are made into rich text first, so both kinds go through the same converter.
        std::string body = RtfToHtml(clue->PlainText ? plainClueRtf(text) : text, true, false,
                                     grid_.ClueSettings.ClueFont.Charset);
        // The clue is wrapped before the lengths and the link are added, so no line break gets
        // into the link's tag.
        body = WrapTextAt(body, "\r\n", " \t-", 35) + enumeration + hintLink(*clue);
        out_ += fill(clueTemplate_, body) + terminator;
    } else if (clue->PlainText) {
        out_ += after + groupStart_ + plainClueRtf(text) + enumeration + terminator + "}";
    } else {
        out_ += after;
        writeFormattedClue(text, enumeration, terminator);
    }
}

// The link to a clue's hint page, when the web page asks for hint links and the explanation is
// an address that may open from a page.
std::string ClueListWriter::hintLink(const TClue &clue) const
{
    const std::string citation(TrimBlanksAndControls(clue.Citation));
    if (!options_.WebOptions || !options_.WebOptions->Html.HintLinks() || !IsUrlOrPath(citation))
        return {};
    // A path relative to the page stays relative; anything with a scheme must be http(s).
    const bool relative = (citation.starts_with('.') || citation.starts_with('/')) &&
                          citation.find(':') == std::string::npos;
    const std::string url = relative ? citation : HintUrl(citation);
    // HintUrl returns nothing for an address with another scheme, and the clue then goes without a
    // link.
    if (url.empty())
        return {};
    return " <a href=\"" + HtmlAttributeText(url) +
           "\" target=\"_blank\" class=\"ClueHint\">[?]</a>";
}

// Fits a clue that is a small rich-text document of its own into the list, by removing or adapting
// the parts that would disturb its surroundings.
void ClueListWriter::writeFormattedClue(std::string rtf, const std::string &enumeration,
                                        const std::string &terminator)
{
    // "\pard" would reset the indents and tab stops from prefix_. It would also be found by the
    // search for the last "\par" below.
    replaceAll(rtf, "\\pard", "");
    removeGroup(rtf, "{\\info");
    // The colour numbers point into the table just removed. Left in, they would pick colours from
    // whatever table the whole document has.
    if (removeGroup(rtf, "{\\colortbl")) {
        removeControlWords(rtf, "\\cf");
        removeControlWords(rtf, "\\cb");
    }
    moveDefaultLanguage(rtf);
    rtf = SetRtfFontSizes(grid_, rtf);
    replaceAll(rtf, "\r\n", "");
    // Gives the clue the ending "\par}" that finishDirection looks for.
    replaceAll(rtf, "\\par }", "\\par}");
    const std::string ending = (options_.OnePara ? "{}" : "") + terminator;
    // The clue's last paragraph end makes way for the lengths and the terminator, so "Clue\par}"
    // gets its lengths on the same line as the text. Without a paragraph end they go at the very
    // end.
    const size_t last = rtf.rfind("\\par");
    const std::string insert = groupStart_ + enumeration + "} ";
    if (last == std::string::npos)
        rtf += insert + ending;
    else
        rtf.replace(last, 4, insert + ending);
    out_ += rtf;
}

// Never empty, so RandomOrderLabel can divide by the number of letters.
std::string defaultedAlphabet(const std::string &alphabet)
{
    return alphabet.empty() ? "ABCDEFGHIJKLMNOPQRSTUVWXYZ" : alphabet;
}

} // namespace

// Rich text comes back without a header or final brace. The caller adds both, and options.Font has
// to be an index into the font table of that header.
std::string FormatClueList(TGrid &grid, TContentItem item, const TFormattedOpts &options,
                           const TClueListContext &context)
{
    return ClueListWriter(grid, item, options, context).Run();
}

// Leaves the document's outer group open for the clue list to follow, and returns in fontIndex the
// number of the clue font. The font is added to the table unless the grid already has it there.
std::string BuildClueRtfHeader(const TGrid &grid, int &fontIndex)
{
    const TFont &font = grid.ClueSettings.ClueFont;
    std::string header;
    if (grid.RtfClueFontIndex() >= 0) {
        fontIndex = grid.RtfClueFontIndex();
        header = grid.RtfHeader();
    } else {
        const std::string charset =
            font.Charset <= 1 ? " " : "\\fcharset" + std::to_string(font.Charset) + " ";
        fontIndex = static_cast<int>(grid.RtfFontList().size());
        // The stored header ends with the brace that closes the font table. It is dropped so that
        // one more font fits in; the "}}" below closes first that font and then the table.
        header = grid.RtfHeader().empty() ? "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl"
                                          : grid.RtfHeader().substr(0, grid.RtfHeader().size() - 1);
        header += "{\\f" + std::to_string(fontIndex) + "\\nil" + charset + font.Name + ";}}";
    }
    return header + "\\pard\\f" + std::to_string(fontIndex) + "\\fs" +
           std::to_string(2 * font.Size());
}

// Gives all text the size of the clue font, whatever sizes it had: for a 10-point font "\fs24 Big"
// becomes "\fs20 Big". Everything else is copied unchanged, also control words that merely begin
// with "\fs", as a digit has to follow.
std::string SetRtfFontSizes(const TGrid &grid, const std::string &rtf)
{
    const std::string size = std::to_string(2 * grid.ClueSettings.ClueFont.Size());
    std::string result;
    result.reserve(rtf.size());
    for (size_t i = 0; i < rtf.size();) {
        if (rtf.compare(i, 3, "\\fs") == 0 && i + 3 < rtf.size() &&
            std::isdigit(static_cast<unsigned char>(rtf[i + 3]))) {
            size_t end = i + 3;
            while (end < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[end])))
                ++end;
            result += "\\fs" + size;
            i = end;
        } else {
            result += rtf[i++];
        }
    }
    return result;
}

void SyncClueFontSize(TGrid &grid)
{
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown}) {
            TClue *clue = grid.SquareAtIndex(i).Clue(d);
            // Plain clues hold no sizes of their own; they take the font from the group they are
            // written in.
            if (clue && !clue->PlainText)
                clue->Text = SetRtfFontSizes(grid, clue->Text);
        }
}

std::string StripTrailingParagraph(const std::string &rtf)
{
    std::string result = rtf;
    // The group is 10 characters long and searched for in the last 13, so at most three characters
    // may follow it. The same group further up in the text stays.
    const size_t from = result.size() > 13 ? result.size() - 13 : 0;
    const size_t at = result.find("{\\par\\par}", from);
    if (at != std::string::npos)
        result.erase(at, 10);
    return result;
}

std::string ClueListRtfDocument(TGrid &grid, TContentItem item, const TClueListContext &context)
{
    TFormattedOpts options;
    // Has to run before FormatClueList, because it fills in options.Font, which the templates are
    // built with.
    const std::string header = BuildClueRtfHeader(grid, options.Font);
    return EscapeRtfHighChars(header + FormatClueList(grid, item, options, context) + "}");
}

std::string HintUrl(const std::string &text)
{
    const std::string trimmed(TrimBlanksAndControls(text));
    // The lower-case copy serves the tests; the address itself is returned with its capitals,
    // which can matter in a path.
    std::string lower = trimmed;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.starts_with("http://") || lower.starts_with("https://"))
        return trimmed;
    // Any other colon or double slash is refused, so "mailto:" gives an empty result, and so does
    // a host name with a port. What is left counts as an address without its scheme.
    if (lower.find(':') != std::string::npos || lower.find("//") != std::string::npos)
        return "";
    return "http://" + trimmed;
}

// Sorts the answers into lists by length, the index being the length less 2: five letters go into
// list 3. Lists for lengths that do not occur stay empty, so callers have to skip them.
std::vector<std::vector<std::string>> AnswersByLength(TGrid &grid, int caseMode)
{
    std::vector<std::vector<std::string>> lists(MaxFillInLength - 1);
    // A word search has all its key words in list 0, whatever their length.
    if (grid.IsWordSearch()) {
        for (const auto &keyWord : grid.KeyWords)
            lists[0].push_back(
                ApplyCaseMode(grid.GetKeyWordText(*keyWord, false), caseMode, grid.Charset()));
    } else {
        for (int i = 0; i < grid.SquareCount(); ++i) {
            const TSquare &square = grid.SquareAtIndex(i);
            for (const TWordDirection d : {wdAcross, wdDown}) {
                const TClue *clue = square.Clue(d);
                // Later members of a chain are left out here too, so a linked answer is listed at
                // its first member alone.
                if (!square.StartsWord(d) || (clue && clue->IsLaterMember()))
                    continue;
                const size_t length = grid.GetWord(square.Position(), d, true).size();
                // Longer linked answers have no list of their own: they are left out.
                if (length < 2 || length > MaxFillInLength)
                    continue;
                lists[length - 2].push_back(ApplyCaseMode(
                    grid.GetDisplayAnswer(square.Position(), d), caseMode, grid.Charset()));
            }
        }
    }
    // Sorted after the case was changed, so the order fits the words as they are shown.
    for (auto &list : lists)
        std::sort(list.begin(), list.end());
    return lists;
}

// Puts the length in place of "%u" and uses the parts in parentheses for the plural: "Word(s) of
// %u letters" gives "Words of 5 letters", or "Word of 5 letters" when singular.
std::string FillInHeading(const TGrid &grid, int length, bool singular)
{
    std::string text = grid.ClueSettings.FillInText;
    const size_t at = text.find("%u");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(length));
    if (text.size() > 200)
        text.resize(200);
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            const size_t close = text.find(')', i);
            // A parenthesis that is never closed is kept as ordinary text.
            if (close != std::string::npos) {
                if (!singular)
                    result += text.substr(i + 1, close - i - 1);
                i = close;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// Counts as spreadsheet columns do: with 26 letters 0 is A, 25 is Z, 26 is AA and 701 is ZZ. A
// negative number gives an empty label.
std::string RandomOrderLabel(const std::string &alphabet, int i)
{
    const std::string letters = defaultedAlphabet(alphabet);
    const int n = static_cast<int>(letters.size());
    std::string label;
    // Builds the label from its last letter forwards. The 1 taken off is needed because there is
    // no letter for zero: 26 gives A, goes on with 26 / 26 - 1 = 0 for another A, and stops at -1.
    for (long k = i; k >= 0; k = k / n - 1)
        label.insert(label.begin(), letters[static_cast<size_t>(k % n)]);
    return label;
}
