// Building the review page: headings, one row of controls for each entry, and the heights of
// the clue edits.

#include "app/ui/CaseMenu.h"
#include "app/ui/ClueRichText.h"
#include "app/ui/Main.h"
#include "app/ui/ReviewDi.h"
#include "app/ui/ReviewEdit.h"
#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/RtfReader.h"
#include "common/TextUtils.h"
#include "common/WordFormat.h"
#include "model/Clue.h"
#include "model/Grid.h"
#include "model/LinkChain.h"
#include "model/Square.h"
#include "platform/qt/RichTextBridge.h"
#include "ui_ReviewDi.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextDocument>

/// The columns of the page and the place of the next entry.
struct TReviewDi::TLayout
{
    int ClueRight = 0;   // R: the right edge of the clue column
    int AnswerWidth = 0; // A
    // The top of the next entry within the sheet. It grows as rows are added, and also when a wide
    // number takes a line to itself.
    int Y = 0;
    // Either empty or one full stop, appended to each number.
    std::string Period;
    QFont NumberFont;
    // Order by position: the widest label is a Roman one.
    bool RomanLabels = false;
};

namespace {

QString ClueQString(const TGrid &grid, const std::string &text)
{
    return QString::fromStdU16String(grid.ClueTextToWide(text));
}

QString AnswerQString(const TGrid &grid, const std::string &text)
{
    return QString::fromStdU16String(AnsiToWide(text, grid.Charset()));
}

} // namespace

// Builds the page from nothing, in a fixed order. The Across heading is measured first because
// lineHeight_ comes from it and every row uses that. Broken links go before the link texts are
// filled, and both come before addEntry reads them. The Down heading can only be placed once the
// Across entries have moved layout.Y to their end.
void TReviewDi::doShow()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard puts the cursor back on every way out, including an exception while the page is
    // built.
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    clearPage();
    const int width = ui_->Scroller->viewport()->width();
    ui_->Sheet->setFont(QFontOf(grid_.ClueSettings.ClueFont));
    placeHeading(*ui_->AcrossLab, grid_.ClueSettings.ClueProps.AcrossHeading, width, wdAcross);
    placeHeading(*ui_->DownLab, grid_.ClueSettings.ClueProps.DownHeading, width, wdDown);
    lineHeight_ = ui_->AcrossLab->sizeHint().height() + 2;
    ui_->Scroller->verticalScrollBar()->setSingleStep(lineHeight_ + 5);
    dropBrokenLinks();
    grid_.FillLinkTexts();

    TLayout layout;
    // The columns are shares of the viewport width. At 561 pixels the clue column ends at 310 and
    // the answers, starting 20 further right, are 210 wide; at 1122 the figures are 620 and 420.
    // Multiplying before dividing keeps the integer arithmetic from rounding the share to 0.
    layout.ClueRight = width * 310 / 561;
    layout.AnswerWidth = width * 210 / 561;
    // A count of 1 or 0 gives one full stop or an empty string.
    layout.Period.assign(grid_.ClueSettings.ClueProps.NumberPeriod ? 1 : 0, '.');
    layout.NumberFont = QFontOf(grid_.ClueSettings.ClueFont);
    layout.NumberFont.setBold(grid_.ClueSettings.ClueProps.BoldNumbers);
    const bool byPosition = grid_.ClueSettings.ClueProps.ClueOrder == coByPosition;
    layout.RomanLabels = byPosition && (grid_.Numbering.RowLabels == slRoman ||
                                        grid_.Numbering.ColumnLabels == slRoman);
    ui_->AcrossLab->move(0, 5);
    layout.Y = lineHeight_ + 10;
    buildEntries(wdAcross, layout);
    ui_->DownLab->move(0, layout.Y + 10);
    // The heading stands 10 below the Across entries and the first Down entry another lineHeight_
    // + 10 below that. The space is kept even when the heading is hidden.
    layout.Y += lineHeight_ + 20;
    buildEntries(wdDown, layout);
    ui_->Sheet->resize(width, layout.Y + lineHeight_);
    ui_->ToolPanel->setEnabled(someEditable_);
}

// Deletes the controls and then resets the plain pointers to them, which would otherwise dangle.
// remembered_ needs no reset, because a QPointer becomes null when its object is deleted. The zero
// in numberWidth_ makes the next number label measure the column again, perhaps in another font.
void TReviewDi::clearPage()
{
    for (QWidget *control : controls_)
        delete control;
    controls_.clear();
    edits_.clear();
    firstEditable_ = lastEditable_ = focusFirst_ = current_ = nullptr;
    numberWidth_ = 0;
    someEditable_ = false;
}

void TReviewDi::placeHeading(QLabel &heading, const std::string &text, int width, TWordDirection d)
{
    QFont font = QFontOf(grid_.ClueSettings.ClueFont);
    // The style is a set of bits: 1 bold, 2 italic, 4 underlined, so 5 gives a bold underlined
    // heading.
    const uint8_t style = grid_.ClueSettings.ClueProps.HeadingStyle;
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    heading.setFont(font);
    heading.setText(ClueQString(grid_, text));
    heading.setAlignment(grid_.ClueSettings.ClueProps.HeadingCentred ? Qt::AlignHCenter
                                                                     : Qt::AlignLeft);
    // The size hint depends on the font and the text, so it is read only after both are set.
    heading.resize(width * 535 / 561, heading.sizeHint().height());
    heading.setVisible(grid_.CountWords(d, false) > 0);
}

// A later member of a linked group whose chain cannot be followed to its head loses its link,
// so that it is listed as an entry of its own.
void TReviewDi::dropBrokenLinks()
{
    for (int i = 0; i < grid_.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown}) {
            TClue *clue = grid_.SquareAtIndex(i).Clue(d);
            if (!clue || !clue->IsLaterMember())
                continue;
            // The call is made only for the exception that a broken chain raises. head is a
            // scratch copy of the direction and is not read afterwards.
            try {
                TWordDirection head = d;
                FindLinkChainStart(grid_, *clue->Link, head);
            } catch (const EQvError &) {
                clue->Link.reset();
                // Dropping a link changes the puzzle itself and not just this page, so the grid is
                // marked as modified.
                grid_.SetModified(true);
            }
        }
}

// By position, Across goes along each row and Down along each column, and only the first entry of
// a line carries the label. In the other order the squares are taken by index, and the label is
// built from the count of numbered squares met so far.
void TReviewDi::buildEntries(TWordDirection d, TLayout &layout)
{
    if (grid_.ClueSettings.ClueProps.ClueOrder == coByPosition) {
        const int lines = d == wdAcross ? grid_.Height() : grid_.Width();
        const int along = d == wdAcross ? grid_.Width() : grid_.Height();
        for (int line = 1; line <= lines; ++line) {
            bool first = true;
            for (int k = 1; k <= along; ++k) {
                // Squares are addressed column first and from 1, so k is the column for Across and
                // the row for Down.
                TSquare *square = d == wdAcross ? grid_.SquareAt(k, line) : grid_.SquareAt(line, k);
                if (!square->HasEntry(d))
                    continue;
                // Later entries of the line pass an empty label, for which addEntry makes no
                // number control.
                addEntry(*square, d, first ? grid_.PositionLabel(d == wdDown, line) : "", layout);
                first = false;
            }
        }
        return;
    }
    int numbered = 0;
    for (int i = 0; i < grid_.SquareCount(); ++i) {
        TSquare &square = grid_.SquareAtIndex(i);
        // Counted whether or not the square has an entry in direction d, so both passes give a
        // square the same number. If numbered squares 1, 2 and 4 start Across words and 3 only a
        // Down word, the Across pass hands on 1, 2 and 4.
        if (square.IsNumbered())
            ++numbered;
        if (square.HasEntry(d))
            addEntry(square, d, square.GetClueLabel(d, std::to_string(numbered)), layout);
    }
}

// Lays out one row. The number comes first because addNumberLabel may set numberWidth_ and lower
// layout.Y, and the edit's geometry uses both. The text is loaded before connectEdit, so that
// loading it does not set off the page's handlers.
void TReviewDi::addEntry(TSquare &square, TWordDirection d, const std::string &label,
                         TLayout &layout)
{
    const int top = layout.Y;
    TNumLabel *number = label.empty() ? nullptr : addNumberLabel(label + layout.Period, layout);
    auto *edit = new TReviewEdit(ui_->Sheet, square.Position(), d);
    edit->setObjectName(QStringLiteral("ReviewEdit"));
    edit->setGeometry(numberWidth_, layout.Y, layout.ClueRight - numberWidth_, lineHeight_);
    edit->SetFont(grid_.ClueSettings.ClueFont);
    edit->installEventFilter(this);
    const std::string word = grid_.GetWord(square.Position(), d, false);
    // An incomplete word leaves its edit disabled, while its answer is still shown.
    const bool complete = !HasUnknownLetters(word);
    TClue *clue = square.Clue(d);
    int height = lineHeight_;
    if (clue && clue->IsLaterMember()) {
        if (clue->Link->ReferenceText.empty()) {
            delete number;
            delete edit;
            layout.Y = top;
            return;
        }
        edit->LinkClue = clue;
        edit->SetPlainText(true);
        SetEditTextForCharset(*edit, clue->Link->ReferenceText);
        edit->setEnabled(complete);
    } else {
        height = addAnswerLabel(square, d, *edit, number, word, layout);
        edit->setEnabled(complete);
        if (complete)
            loadClue(square, d, *edit);
    }
    controls_.push_back(edit);
    edits_.push_back(edit);
    connectEdit(*edit);
    // A link text stays visible even when its word is incomplete; a clue's own edit is hidden
    // until the word is complete.
    edit->setVisible(edit->LinkClue || complete);
    // Measured once the text is in and the edit has its final width, because wrapping decides the
    // height. The row takes the taller of edit and answer plus a gap of 5: with an edit of 38 and
    // an answer of 20, the next row starts 43 lower.
    const int wanted = std::max(edit->WantedHeight(), lineHeight_);
    edit->resize(edit->width(), wanted);
    layout.Y += std::max(height, wanted) + 5;
}

TNumLabel *TReviewDi::addNumberLabel(const std::string &text, TLayout &layout)
{
    // Measured for the first label after clearPage and then kept, so the edits made afterwards
    // share one left edge. The sample text stands for a wide label, and the 7 is the gap between
    // number and clue.
    if (numberWidth_ == 0)
        numberWidth_ = QFontMetrics(layout.NumberFont)
                           .horizontalAdvance(layout.RomanLabels ? QStringLiteral("XVII.")
                                                                 : QStringLiteral("100.")) +
                       7;
    auto *number = new TNumLabel(ui_->Sheet);
    number->setFont(layout.NumberFont);
    number->setText(ClueQString(grid_, text));
    number->adjustSize();
    number->move(0, layout.Y);
    // A label wider than the column gets a line to itself, and the clue and answer start one line
    // lower. Otherwise an alignment of 1 sets it to the right: in a column of 47, a label 25 wide
    // moves to 15 and ends 7 short of the clue.
    if (number->width() > numberWidth_)
        layout.Y += lineHeight_;
    else if (grid_.ClueSettings.ClueProps.NumberAlign == 1)
        number->move(numberWidth_ - 7 - number->width(), layout.Y);
    number->show();
    controls_.push_back(number);
    return number;
}

// The answer as the clue lists show it, red when it no longer spells the grid's word; returns
// the height the answer takes.
int TReviewDi::addAnswerLabel(TSquare &square, TWordDirection d, TReviewEdit &edit,
                              TNumLabel *number, const std::string &word, const TLayout &layout)
{
    auto *answer = new TSolLabel(ui_->Sheet, edit);
    answer->setObjectName(QStringLiteral("SolLabel"));
    answer->setFont(QFontOf(grid_.ClueSettings.ClueFont));
    connect(answer, &TSolLabel::editorWanted, this, &TReviewDi::RequestClueEditor);
    const int charset = grid_.Charset();
    if (!HasUnknownLetters(word)) {
        // Link texts do not come through here, so these pointers name only clues with text of
        // their own. focusFirst_ starts as the first such clue and is replaced if the entry at the
        // grid's cursor and direction turns up later.
        if (!firstEditable_)
            firstEditable_ = &edit;
        lastEditable_ = &edit;
        if (!focusFirst_ || (square.Position() == grid_.Cursor && d == grid_.Direction))
            focusFirst_ = &edit;
        someEditable_ = true;
        // With answers shown in upper case a change of case would not be visible, so the menu is
        // offered only without that setting.
        if (!main_.Settings.UppercaseAnswers) {
            answer->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(answer, &QWidget::customContextMenuRequested, this, [this, answer](QPoint at) {
                // exec waits for the user and returns null when the menu is dismissed without a
                // choice.
                QAction *chosen = caseMenu_->exec(answer->mapToGlobal(at));
                if (chosen)
                    changeAnswerCase(*answer, chosen->data().toInt());
            });
        }
    }
    const std::string display = grid_.GetDisplayAnswer(square.Position(), d);
    QString shown = AnswerQString(grid_, display);
    // Only the text on the label is put in upper case; display stays as it is for the comparison
    // below.
    answer->setText(main_.Settings.UppercaseAnswers ? shown.toUpper() : shown);
    const TClue *clue = square.Clue(d);
    if (clue && !clue->Citation.empty()) {
        answer->setToolTip(ClueQString(grid_, clue->Citation));
        // A citation always shows as the tool tip, but it becomes a link only if the entry has a
        // number label to carry it.
        if (number && IsUrlOrPath(clue->Citation))
            number->SetAddress(clue->Citation);
    }
    // Spaces and punctuation are dropped from both sides before they are compared, so "ICE-CREAM"
    // in the list agrees with ICECREAM in the grid. An answer containing "?" is not compared and
    // is never red.
    if (display.find('?') == std::string::npos &&
        !SameTextFolded(RemoveSpaceAndPunctuation(word, charset),
                        RemoveSpaceAndPunctuation(display, charset), charset))
        answer->setStyleSheet(QStringLiteral("color: red"));
    // The number of lines is estimated from the width of the text on one line: 450 pixels in a
    // column of 210 gives 450 / 210 + 1 = 3 lines. The lower bound of 1 prevents a division by
    // zero in a very narrow window.
    const int textWidth = answer->fontMetrics().horizontalAdvance(answer->text());
    const int height = lineHeight_ * (textWidth / std::max(layout.AnswerWidth, 1) + 1);
    answer->setGeometry(layout.ClueRight + 20, layout.Y, layout.AnswerWidth, height);
    answer->show();
    controls_.push_back(answer);
    return height;
}

// A clue whose mark-up cannot be read shows its text without formats; it is stored again only
// when the user changes it.
void TReviewDi::loadClue(TSquare &square, TWordDirection d, TReviewEdit &edit)
{
    try {
        LoadClueToRichEdit(square.Clue(d), edit, grid_, false);
    } catch (const ERtfError &) {
        SetRichEditWideText(
            edit, QString::fromStdString(grid_.ClueTextLine(*square.Clue(d))).toStdU16String());
    }
}

void TReviewDi::connectEdit(TReviewEdit &edit)
{
    // current_ is not cleared when the focus leaves, so it goes on naming the last clue entered.
    connect(&edit, &TReviewEdit::entered, this, [this](TReviewEdit *entered) {
        current_ = entered;
        updateStyleButtons();
    });
    connect(&edit, &TReviewEdit::left, this, &TReviewDi::editLeft);
    connect(&edit, &TReviewEdit::editorWanted, this, &TReviewDi::RequestClueEditor);
    connect(&edit, &QTextEdit::selectionChanged, this, &TReviewDi::updateStyleButtons);
    connect(&edit, &QTextEdit::cursorPositionChanged, this, &TReviewDi::updateStyleButtons);
    edit.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&edit, &QWidget::customContextMenuRequested, this, [this, &edit](QPoint at) {
        if (ui_->ToolPanel->isEnabled())
            fontMenu_->exec(edit.mapToGlobal(at));
    });
    // Loading the text does not count as an edit: Undo cannot go back to the empty control, and
    // the modified flag from here on stands for later changes.
    edit.document()->clearUndoRedoStacks();
    edit.document()->setModified(false);
    // Connected after the text is in, so that the size changes of loading do not resize the sheet
    // or scroll the page.
    connect(&edit, &TReviewEdit::heightWanted, this, &TReviewDi::fitEditHeight);
}

// The edit takes the height its text wants (at least one line); the controls below it move by
// the difference.
void TReviewDi::fitEditHeight(TReviewEdit *edit)
{
    const int wanted = std::max(edit->WantedHeight(), lineHeight_);
    const int shift = wanted - edit->height();
    // A signal that finds the height already right does nothing, so repeated signals do not move
    // the controls twice.
    if (shift == 0)
        return;
    // The old bottom edge decides what moves, so it is taken before the resize. An edit at 100
    // that grows from 20 to 40 pushes down by 20 whatever starts at 120 or lower; its own number
    // and answer start higher and stay.
    const int bottom = edit->y() + edit->height();
    for (QWidget *control : controls_)
        if (control != edit && control->y() >= bottom)
            control->move(control->x(), control->y() + shift);
    // The headings are not in controls_. The Across heading stands above all entries, so only this
    // one can need moving.
    if (ui_->DownLab->y() >= bottom)
        ui_->DownLab->move(ui_->DownLab->x(), ui_->DownLab->y() + shift);
    edit->resize(edit->width(), wanted);
    ui_->Sheet->resize(ui_->Sheet->width(), ui_->Sheet->height() + shift);
    scrollIntoView(*edit);
}

// The clue editor changed the puzzle: the page is built again where the user was.
void TReviewDi::rebuildKeepingPlace(TPoint square, TWordDirection d)
{
    // The entry is given by square and direction because doShow deletes the edits. With updates
    // off the half-built page is not painted. The old scroll position is restored before
    // focusEntry, which may then scroll further to show the entry.
    setUpdatesEnabled(false);
    const int scrolled = ui_->Scroller->verticalScrollBar()->value();
    doShow();
    ui_->Scroller->verticalScrollBar()->setValue(scrolled);
    setUpdatesEnabled(true);
    focusEntry(square, d);
}

// When the entry no longer exists or its edit is disabled, the focus and current_ stay as they
// are.
void TReviewDi::focusEntry(TPoint square, TWordDirection d)
{
    for (TReviewEdit *edit : edits_)
        if (edit->Square() == square && edit->Direction() == d && edit->isEnabled()) {
            edit->setFocus();
            // Set here as well as by the entered signal, because setFocus sends no focus event
            // while the window is inactive.
            current_ = edit;
            scrollIntoView(*edit);
            return;
        }
}
