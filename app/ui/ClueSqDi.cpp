#include "app/ui/ClueSqDi.h"

#include "clues/ClueDatabase.h"
#include "clues/ui/AnsiText.h"
#include "common/TextUtils.h"
#include "common/WordFormat.h"
#include "common/ui/MyRichEdit.h"
#include "model/ClueSquare.h"
#include "model/ClueSquareArrows.h"
#include "model/Grid.h"
#include "ui_ClueSqDi.h"

#include <QRandomGenerator>
#include <QShortcut>

namespace {

// The square an arrow's word runs through, and the way it runs, beside the clue square.
struct TPointedWord
{
    int Dx;
    int Dy;
    TWordDirection Direction;
};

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
    buttons_ = {nullptr,        ui_->UpLeft,    ui_->UpClue,   ui_->UpRight,  ui_->RightUp,
                ui_->RightClue, ui_->RightDown, ui_->DownLeft, ui_->DownClue, ui_->DownRight,
                ui_->LeftUp,    ui_->LeftClue,  ui_->LeftDown};
    for (int kind = akUpLeft; kind <= akLeftDown; ++kind)
        connect(buttons_[kind], &QToolButton::toggled, this, [this, kind] { showWord(kind); });
    // Within one side the raise and lower boxes exclude each other.
    for (const auto &[one, other] :
         {std::pair{ui_->RaiseLeft, ui_->LowerLeft}, std::pair{ui_->RaiseRight, ui_->LowerRight}}) {
        connect(one, &QCheckBox::toggled, other, [other](bool on) {
            if (on)
                other->setChecked(false);
        });
        connect(other, &QCheckBox::toggled, one, [one](bool on) {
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
}

TClueSqDi::~TClueSqDi() = default;

void TClueSqDi::SetBox(TClueSquare &square)
{
    square_ = &square;
    const uint16_t available = AvailableArrows(grid_, square.Position());
    int visible = 0;
    int only = 0;
    for (int kind = akUpLeft; kind <= akLeftDown; ++kind) {
        const bool shown = (available & ArrowBit(kind)) != 0;
        buttons_[kind]->setVisible(shown);
        buttons_[kind]->setChecked(shown && square.HasArrow(kind));
        if (shown) {
            ++visible;
            only = kind;
        }
    }
    if (visible == 1 && !buttons_[only]->isChecked())
        buttons_[only]->setChecked(true);
    ui_->RaiseRight->setEnabled(!ui_->RightClue->isHidden());
    ui_->LowerRight->setEnabled(!ui_->RightClue->isHidden());
    ui_->RaiseLeft->setEnabled(!ui_->LeftClue->isHidden());
    ui_->LowerLeft->setEnabled(!ui_->LeftClue->isHidden());
    std::string text;
    for (const std::string &line : square.ClueLines)
        text += (text.empty() ? "" : "\n") + line;
    ui_->Memo1->SetTextAndFont(text, grid_.GetLetterFont());
    const bool isDefault = square.ClueLines.size() == 1 && square.ClueLines[0] == "Clue";
    ui_->SqLines->setValue(isDefault || square.ClueLineCount == 0 ? grid_.ClueSquareLines
                                                                  : square.ClueLineCount);
    if (isDefault)
        ui_->Memo1->selectAll();
    ui_->RaiseLeft->setChecked(square.LeftArrowOffset == -1);
    ui_->LowerLeft->setChecked(square.LeftArrowOffset == 1);
    ui_->RaiseRight->setChecked(square.RightArrowOffset == -1);
    ui_->LowerRight->setChecked(square.RightArrowOffset == 1);
}

void TClueSqDi::showWord(int kind)
{
    QLabel *label = kind <= akUpRight     ? ui_->WordAbove
                    : kind <= akRightDown ? ui_->WordRight
                    : kind <= akDownRight ? ui_->WordBelow
                                          : ui_->WordLeft;
    if (!buttons_[kind]->isChecked() || !square_) {
        label->clear();
        return;
    }
    const TPointedWord pointed = PointedWord(kind);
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
    const int n = grid_.ClueDatabase->GetClues(word, clueList_, false, TDatabaseClueOrder{});
    for (const auto &record : clueList_.Records)
        ui_->DataItems->addItem(QStringOfAnsi(record->Clue));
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
        for (int kind = akUpLeft; kind <= akLeftDown; ++kind)
            if (!buttons_[kind]->isHidden() && buttons_[kind]->isChecked())
                pressed |= ArrowBit(kind);
        square_->Arrows = ChosenArrows(pressed);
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
        if (!line.empty() || end != std::string::npos)
            lines.push_back(line);
        if (end == std::string::npos)
            break;
        if (text.compare(end, 2, "\r\n") == 0)
            ++end;
        start = end + 1;
    }
    // Lines beyond the count the square is sized for are dropped.
    if (lines.size() > static_cast<size_t>(LineCount()))
        lines.resize(static_cast<size_t>(LineCount()));
    return lines;
}

int TClueSqDi::LineCount() const
{
    return ui_->SqLines->value();
}
