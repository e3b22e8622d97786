/*
 * Edits one clue square: its text, line count, arrows and arrow offsets. SetBox must come first,
 * as it binds the square and presses its arrow buttons; each press runs showWord, which reads the
 * word from the grid and passes it to lookUp for the database clues. DoOK writes only arrows and
 * offsets into the square, so text, line count and move request are fetched through ClueLines,
 * LineCount and MoveRequest. The line count governs the rest: fitLineCount sizes the font by it,
 * and keepLineCount and the event filter hold the text to it.
 */
#include "app/ui/ClueSqDi.h"

#include "app/ui/ClueDatabaseMenu.h"
#include "clues/ClueDatabase.h"
#include "clues/ui/AnsiText.h"
#include "clues/ui/ClueHint.h"
#include "clues/ui/ClueItemDelegate.h"
#include "common/TextUtils.h"
#include "common/ValueRollback.h"
#include "common/WordFormat.h"
#include "common/ui/CaptionedErrorBox.h"
#include "common/ui/MyRichEdit.h"
#include "model/ClueSquare.h"
#include "model/ClueSquareArrows.h"
#include "model/Grid.h"
#include "platform/qt/RichTextBridge.h"
#include "ui_ClueSqDi.h"

#include <QKeyEvent>
#include <QRandomGenerator>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>

namespace {

// The square an arrow's word runs through, and the way it runs, beside the clue square.
struct TPointedWord
{
    int Dx;
    // Rows count downwards, so -1 is the square above.
    int Dy;
    TWordDirection Direction;
};

// The side on which an arrow leaves decides the neighbouring square, its bend the direction:
// akRightDown goes to the square on the right and takes the word running down there.
TPointedWord PointedWord(int kind)
{
    switch (kind) {
    case akUpLeft:
    case akUpRight:
        return {0, -1, wdAcross};
    case akUp:
        return {0, -1, wdDown};
    case akRightUp:
    case akRightDown:
        return {1, 0, wdDown};
    case akRight:
        return {1, 0, wdAcross};
    case akDownLeft:
    case akDownRight:
        return {0, 1, wdAcross};
    case akDown:
        return {0, 1, wdDown};
    case akLeftUp:
    case akLeftDown:
        return {-1, 0, wdDown};
    // The straight left arrow is the one kind from akUpLeft to akLeftDown not named above.
    default:
        return {-1, 0, wdAcross};
    }
}

} // namespace

TClueSqDi::TClueSqDi(QWidget *parent, TGrid &grid, int defaultDatabaseClue)
    : QDialog(parent), ui_(std::make_unique<Ui::ClueSqDi>()), grid_(grid),
      defaultDatabaseClue_(defaultDatabaseClue)
{
    ui_->setupUi(this);
    ui_->Memo1->SetPlainText(true);
    // The arrow kind is the index, so the buttons have to stand in the order of the kinds. Slot 0
    // belongs to no arrow, and the loops start at akUpLeft.
    buttons_ = {nullptr,        ui_->UpLeft,    ui_->UpClue,   ui_->UpRight,  ui_->RightUp,
                ui_->RightClue, ui_->RightDown, ui_->DownLeft, ui_->DownClue, ui_->DownRight,
                ui_->LeftUp,    ui_->LeftClue,  ui_->LeftDown};
    for (int kind = akUpLeft; kind <= akLeftDown; ++kind)
        connect(buttons_[kind], &QToolButton::toggled, this, [this, kind] { showWord(kind); });
    // Within one side the raise and lower boxes exclude each other.
    for (const auto &[one, other] :
         {std::pair{ui_->RaiseLeft, ui_->LowerLeft}, std::pair{ui_->RaiseRight, ui_->LowerRight}}) {
        // Both boxes may be off, which means no offset. Unchecking the other box emits toggled
        // with false, which does nothing, so the pair cannot call each other endlessly.
        connect(one, &QCheckBox::toggled, other, [other = other](bool on) {
            if (on)
                other->setChecked(false);
        });
        connect(other, &QCheckBox::toggled, one, [one = one](bool on) {
            if (on)
                one->setChecked(false);
        });
    }
    connect(ui_->OKBtn, &QPushButton::clicked, this, [this] { DoOK(0); });
    connect(ui_->SpeedButton5, &QToolButton::clicked, this, [this] { DoOK(-1); });
    connect(ui_->SpeedButton7, &QToolButton::clicked, this, [this] { DoOK(1); });
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+P")), this), &QShortcut::activated,
            this, [this] { DoOK(-1); });
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+N")), this), &QShortcut::activated,
            this, [this] { DoOK(1); });
    connect(ui_->UseButton, &QPushButton::clicked, this, &TClueSqDi::useClue);
    TClueItemDelegate::Install(*ui_->DataItems->view());
    // The hint is given clueList_ and a widget of ui_; it is declared after both in the class and
    // therefore destroyed before them.
    clueHint_ = std::make_unique<TClueHint>(*ui_->DataItems, clueList_);
    new TClueDatabaseMenu(*ui_->DataItems, clueList_,
                          [this] { return ui_->DataItems->currentIndex(); });
    clueList_.OnChanged = [this](TClueList &list) { lookUp(list.Word); };
    connect(ui_->SqLines, &QSpinBox::valueChanged, this, [this] {
        // Before the dialog is shown the square has no final height to fit into; showEvent does
        // the fitting then.
        if (isVisible()) {
            fitLineCount();
            keepLineCount();
        }
    });
    connect(ui_->Memo1, &QTextEdit::textChanged, this, &TClueSqDi::keepLineCount);
    ui_->Memo1->installEventFilter(this);
    // Without frame and scroll bars the memo looks like part of the square. fitLineCount gives it
    // the height of its lines, and the layout centres it.
    ui_->Memo1->setFrameShape(QFrame::NoFrame);
    ui_->Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui_->Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui_->SquareLayout->setAlignment(ui_->Memo1, Qt::AlignVCenter);
}

TClueSqDi::~TClueSqDi() = default;

void TClueSqDi::SetBox(TClueSquare &square)
{
    // Set before the buttons are touched, because checking them runs showWord, which needs the
    // square.
    square_ = &square;
    const uint16_t available = AvailableArrows(grid_, square.Position());
    int visible = 0;
    int only = 0;
    for (int kind = akUpLeft; kind <= akLeftDown; ++kind) {
        const bool shown = (available & ArrowBit(kind)) != 0;
        buttons_[kind]->setVisible(shown);
        // An arrow that is not available is released as well as hidden, even if the square has it
        // stored.
        buttons_[kind]->setChecked(shown && square.HasArrow(kind));
        if (shown) {
            ++visible;
            only = kind;
        }
    }
    // When just one arrow is possible there is nothing to choose, so it is pressed for the user.
    if (visible == 1 && !buttons_[only]->isChecked())
        buttons_[only]->setChecked(true);
    // isHidden tells whether the button itself was hidden. isVisible would not do, as it is false
    // for every button until the dialog is on screen.
    ui_->RaiseRight->setEnabled(!ui_->RightClue->isHidden());
    ui_->LowerRight->setEnabled(!ui_->RightClue->isHidden());
    ui_->RaiseLeft->setEnabled(!ui_->LeftClue->isHidden());
    ui_->LowerLeft->setEnabled(!ui_->LeftClue->isHidden());
    std::string text;
    for (const std::string &line : square.ClueLines)
        text += (text.empty() ? "" : "\n") + line;
    ui_->Memo1->SetTextAndFont(text, grid_.GetLetterFont());
    // A single line reading Clue is taken as text not yet filled in: it gets the grid's usual line
    // count and is selected below. A stored count of 0 also means the grid's usual one.
    const bool isDefault = square.ClueLines.size() == 1 && square.ClueLines[0] == "Clue";
    ui_->SqLines->setValue(isDefault || square.ClueLineCount == 0 ? grid_.Display.ClueSquareLines
                                                                  : square.ClueLineCount);
    if (isDefault)
        ui_->Memo1->selectAll();
    // An offset of -1 is raised and 1 lowered; 0 leaves both boxes off.
    ui_->RaiseLeft->setChecked(square.LeftArrowOffset == -1);
    ui_->LowerLeft->setChecked(square.LeftArrowOffset == 1);
    ui_->RaiseRight->setChecked(square.RightArrowOffset == -1);
    ui_->LowerRight->setChecked(square.RightArrowOffset == 1);
}

void TClueSqDi::showWord(int kind)
{
    // The comparisons rely on the kinds being numbered side by side in threes: up, right, down,
    // left.
    QLabel *label = kind <= akUpRight     ? ui_->WordAbove
                    : kind <= akRightDown ? ui_->WordRight
                    : kind <= akDownRight ? ui_->WordBelow
                                          : ui_->WordLeft;
    if (!buttons_[kind]->isChecked() || !square_) {
        label->clear();
        return;
    }
    const TPointedWord pointed = PointedWord(kind);
    // For a clue square at column 4, row 2, akRightDown starts from column 5, row 2 and takes the
    // word running down.
    const TPoint next{square_->Col() + pointed.Dx, square_->Row() + pointed.Dy};
    const std::string word =
        WildcardsToQuestionMarks(grid_.GetWord(next, pointed.Direction, true), grid_.Charset());
    label->setText(QStringOfAnsi(word));
    lookUp(word);
}

void TClueSqDi::lookUp(const std::string &word)
{
    if (!grid_.ClueDatabase)
        return;
    ui_->DataItems->clear();
    int n = 0;
    ShowingCaptionedErrorsOrAbort(this, [&] {
        n = grid_.ClueDatabase->GetClues(word, clueList_, false, TDatabaseClueOrder{});
    });
    for (const auto &record : clueList_.Records)
        AddClueItem(*ui_->DataItems, *record);
    // Guarded because an empty result has no index to choose: n - 1 would be -1. With 5 clues the
    // last is 4, and the random choice falls between 0 and 4.
    if (n > 0)
        ui_->DataItems->setCurrentIndex(
            defaultDatabaseClue_ == 0   ? 0
            : defaultDatabaseClue_ == 1 ? n - 1
                                        : static_cast<int>(QRandomGenerator::global()->bounded(n)));
    ui_->UseButton->setEnabled(n > 0);
}

void TClueSqDi::useClue()
{
    ui_->Memo1->InsertText(AnsiOfQString(ui_->DataItems->currentText()));
}

void TClueSqDi::DoOK(int moveRequest)
{
    moveRequest_ = moveRequest;
    if (square_) {
        uint16_t pressed = 0;
        // Only buttons on offer count; ChosenArrows turns the pressed bits into the value stored.
        for (int kind = akUpLeft; kind <= akLeftDown; ++kind)
            if (!buttons_[kind]->isHidden() && buttons_[kind]->isChecked())
                pressed |= ArrowBit(kind);
        square_->Arrows = ChosenArrows(pressed);
        // The unraised case converts a bool, giving 1 for lowered and 0 for neither.
        square_->LeftArrowOffset = ui_->RaiseLeft->isChecked() ? -1 : ui_->LowerLeft->isChecked();
        square_->RightArrowOffset =
            ui_->RaiseRight->isChecked() ? -1 : ui_->LowerRight->isChecked();
    }
    accept();
}

std::vector<std::string> TClueSqDi::ClueLines() const
{
    std::vector<std::string> lines;
    const std::string text = GetEditTextForCharset(*ui_->Memo1);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        const std::string line =
            std::string(TrimBlanksAndControls(text.substr(start, end - start)));
        // An empty line counts if a line break ends it, so blank lines between others survive. The
        // empty rest after a final break does not: a text of one word and a break gives one line,
        // and an empty text gives none.
        if (!line.empty() || end != std::string::npos)
            lines.push_back(line);
        if (end == std::string::npos)
            break;
        // A carriage return with its line feed is one break; without this step it would add an
        // empty line.
        if (text.compare(end, 2, "\r\n") == 0)
            ++end;
        start = end + 1;
    }
    // Lines beyond the count the square is sized for are dropped.
    if (lines.size() > static_cast<size_t>(LineCount()))
        lines.resize(static_cast<size_t>(LineCount()));
    return lines;
}

void TClueSqDi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitLineCount();
}

// The largest letter font in which the chosen number of lines fits the square: from the
// square's height shared among one line more than asked, smaller by a point at a time until the
// lines fit, and never below one point on a square too small for any.
void TClueSqDi::fitLineCount()
{
    const int lines = LineCount();
    const QMargins margins = ui_->SquareLayout->contentsMargins();
    const int panel = ui_->TheSquare->contentsRect().height() - margins.top() - margins.bottom();
    TFont font = grid_.GetLetterFont();
    QTextDocument test;
    // The trial document needs the memo's own margin, or its measured height would differ from the
    // real one.
    test.setDocumentMargin(ui_->Memo1->document()->documentMargin());
    test.setPlainText(QStringLiteral("1\n").repeated(lines - 1) + QStringLiteral("1"));
    // A panel of 120 with 3 lines starts at 120 / 4 = 30 and shrinks until the trial text is lower
    // than 118. The lower bound of 1 also covers a panel without height.
    int size = std::max(1, panel / (lines + 1));
    int asked = 0;
    for (;; --size) {
        font.SetSize(size);
        test.setDefaultFont(QFontOf(font));
        asked = static_cast<int>(std::ceil(test.size().height()));
        if (asked < panel - 2 || size <= 1)
            break;
    }
    ui_->Memo1->SetFont(font);
    // The new font is applied to existing text through a selection of everything, so the user's
    // caret and selection are put aside and restored.
    const QTextCursor caret = ui_->Memo1->textCursor();
    ui_->Memo1->selectAll();
    ui_->Memo1->setCurrentFont(QFontOf(font));
    ui_->Memo1->setTextCursor(caret);
    // The memo is as high as its lines but no higher than the panel, and at least 1.
    ui_->Memo1->setFixedHeight(std::min(asked, std::max(panel, 1)));
}

// A text of more lines than the square is sized for loses the surplus from its end.
void TClueSqDi::keepLineCount()
{
    QTextDocument &document = *ui_->Memo1->document();
    const int lines = LineCount();
    // Removing text emits textChanged, which calls this method again; the flag ends that inner
    // call at once.
    if (trimmingLines_ || document.blockCount() <= lines)
        return;
    const TValueRollback trimming(trimmingLines_, true);
    // Blocks are numbered from 0, so with 3 lines block 2 is the last to stay. Selecting from its
    // end takes the following line break along with the surplus.
    QTextCursor surplus(document.findBlockByNumber(lines - 1));
    surplus.movePosition(QTextCursor::EndOfBlock);
    surplus.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    surplus.removeSelectedText();
}

// Enter makes no line beyond the count.
bool TClueSqDi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->Memo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<const QKeyEvent &>(*event).key();
        // Swallowing the key leaves the text as it is; letting it through would split a line and
        // make keepLineCount cut off the last one. Pasted text does not come this way and is cut
        // by keepLineCount.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            ui_->Memo1->document()->blockCount() >= LineCount())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

int TClueSqDi::LineCount() const
{
    return ui_->SqLines->value();
}
