// Square changes, symmetry, word starts and square rectangles.
#include "common/Charsets.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/GridHost.h"

#include <algorithm>
#include <tuple>

namespace {

// One bar: the left bar (across) or the top bar (down) of the square at a position.
struct BarEdge
{
    TPoint Square;
    TWordDirection Kind;

    bool operator==(const BarEdge &) const = default;
};

// The partner edges without the bar's own and without repeats: an edge that two symmetries both
// name would otherwise be toggled back.
std::vector<BarEdge> distinctPartners(const BarEdge &own, const std::vector<BarEdge> &partners)
{
    std::vector<BarEdge> distinct;
    for (const BarEdge &edge : partners)
        if (edge != own && std::find(distinct.begin(), distinct.end(), edge) == distinct.end())
            distinct.push_back(edge);
    return distinct;
}

void clearArrow(TSquare *square, int kind)
{
    if (square && square->SquareType == stClue)
        static_cast<TClueSquare *>(square)->Arrows &= ~ArrowBit(kind);
}

} // namespace

void TGrid::SetLetter(char c, TSquare &square)
{
    PushSquareUndo(square);
    if (square.SquareType == stClue) {
        TSquare &plain = ConvertToPlainSquare(static_cast<TClueSquare &>(square));
        SetLetter(c, plain);
        return;
    }
    if (!square.IsInGrid()) {
        square.SquareType = stLetter;
        UpdateSquareRect(square);
        if (!Batch)
            host_.InvalidateGrid();
    }
    setLetterOnLetterSquare(c, square);
}

void TGrid::setLetterOnLetterSquare(char c, TSquare &square)
{
    square.SetEntryText({});
    if (c == ' ') {
        square.SquareType = stBlock;
    } else {
        square.Letter = c;
        square.SquareType = stLetter;
    }
    UpdateWordStarts(square.Position());
    CheckGridStyle();
}

void TGrid::MakeBlock(TSquare &square)
{
    const TPoint p = square.Position();
    SetLetter(' ', square);
    RedrawSquareAt(p);
}

void TGrid::MakeEmptySquare(TSquare &square)
{
    const TPoint p = square.Position();
    SetLetter(UnfilledLetterCode, square);
    RedrawSquareAt(p);
}

void TGrid::EmptyLetterSquare(TSquare &square)
{
    if (square.IsLetterSquare())
        MakeEmptySquare(square);
}

void TGrid::MakeClueSquare(TSquare &square)
{
    PushSquareUndo(square);
    if (square.SquareType == stClue)
        return;
    if (square.SquareType == stVoid) {
        square.SquareType = stLetter;
        host_.InvalidateGrid();
    }
    const TPoint p = square.Position();
    ConvertToClueSquare(square);
    UpdateWordStarts(p);
    RedrawSquareAt(p);
}

void TGrid::MakeVoid(TSquare &square)
{
    if (square.SquareType == stVoid)
        return;
    PushSquareUndo(square);
    if (square.SquareType == stClue) {
        MakeVoid(ConvertToPlainSquare(static_cast<TClueSquare &>(square)));
        return;
    }
    square.SquareType = stVoid;
    setVoidRect(square);
    UpdateWordStarts(square.Position());
    if (!Batch)
        RedrawAround(square.Position());
}

TSquare &TGrid::replaceSquare(TSquare &square, std::unique_ptr<TSquare> replacement)
{
    replacement->Assign(square);
    // The edges stay where they are: the bars on them belong to the place, not to the object,
    // and a bar lost here would come back toggled the wrong way by a later undo.
    replacement->LeftBar = square.LeftBar;
    replacement->TopBar = square.TopBar;
    replacement->WordStarts = square.WordStarts;
    replacement->Bounds = square.Bounds;
    // The clues move with the place: a clue with text is kept until the clues are next
    // brought in step with the grid, instead of vanishing with the old object.
    replacement->AcrossClue = std::move(square.AcrossClue);
    replacement->DownClue = std::move(square.DownClue);
    const size_t index = static_cast<size_t>(square.Row() - 1) * width_ + (square.Col() - 1);
    squares_[index] = std::move(replacement);
    return *squares_[index];
}

TClueSquare &TGrid::ConvertToClueSquare(TSquare &square)
{
    auto clueSquare =
        std::make_unique<TClueSquare>(*this, Layout.SquareSize, square.Row(), square.Col());
    TSquare &result = replaceSquare(square, std::move(clueSquare));
    result.ClueLineCount = Display.ClueSquareLines;
    return static_cast<TClueSquare &>(result);
}

TSquare &TGrid::ConvertToPlainSquare(TClueSquare &square)
{
    return replaceSquare(
        square, std::make_unique<TSquare>(*this, Layout.SquareSize, square.Row(), square.Col()));
}

void TGrid::ToggleLetterCase(TSquare &square)
{
    if (!square.HasLetter())
        return;
    const TPoint p = square.Position();
    const std::string letter(1, square.Letter);
    const std::string lower = LowerCaseForCharset(letter, Charset());
    const std::string changed = lower != letter ? lower : ApplyCaseMode(letter, 1, Charset());
    SetLetter(changed[0], square);
    RedrawSquareAt(p);
}

// --- Symmetry ---------------------------------------------------------------------------------

// Partners that fall outside the grid (dual symmetry on a grid that is not square, which only a
// stored file can give) are left out.
std::vector<TPoint> TGrid::SymmetricPartners(TPoint p) const
{
    const int x = p.X, y = p.Y, w = width_, h = height_;
    std::vector<TPoint> candidates;
    if (Symmetry() == symNormal || Symmetry() == symDual)
        if (!(2 * x == w + 1 && 2 * y == h + 1))
            candidates.push_back({w - x + 1, h - y + 1});
    if (Symmetry() == symDual && !(x == y && y == w - y + 1)) {
        candidates.push_back({w - y + 1, x});
        candidates.push_back({y, h - x + 1});
    }
    if (Symmetry() == symLeftRight && 2 * x != w + 1)
        candidates.push_back({w - x + 1, y});
    if (Symmetry() == symTopBottom && 2 * y != h + 1)
        candidates.push_back({x, h - y + 1});
    std::vector<TPoint> partners;
    for (const TPoint &q : candidates)
        if (IsInside(q) && !(q == p) &&
            std::find(partners.begin(), partners.end(), q) == partners.end())
            partners.push_back(q);
    return partners;
}

void TGrid::ApplySymmetric(TSquare &square, const std::function<void(TSquare &)> &action)
{
    const TPoint p = square.Position();
    action(square);
    for (const TPoint &q : SymmetricPartners(p)) {
        TSquare *partner = SquareAt(q);
        if (partner->SquareType != stCovered)
            action(*partner);
    }
    if (ArrowCount > 0)
        host_.InvalidateGrid();
}

void TGrid::ChangeSymmetry(TSymmetry symmetry)
{
    ClearSelection();
    SetSymmetry(symmetry);
    SetModified(true);
    if (symmetry == symNone)
        return;
    for (int i = 0; i < SquareCount(); ++i) {
        const TSquare &square = SquareAtIndex(i);
        for (const TPoint &q : SymmetricPartners(square.Position())) {
            TSquare &partner = *SquareAt(q);
            if (partner.SquareType != square.SquareType && partner.SquareType != stCovered) {
                partner.SetSelected(true);
                HasSelection = true;
            }
        }
    }
}

void TGrid::ApplySymmetric(TSquare &square, TSquareAction action)
{
    ApplySymmetric(square, [this, action](TSquare &target) { (this->*action)(target); });
}

// The partners of a bar are other bars: each is named by the square whose left or top edge it
// is. Comparing edges, not squares, keeps both quarter-turn partners of the bars that meet at
// the centre of an even grid; a partner that would be outside or on the grid's border is left
// out.
void TGrid::ToggleTopBarSymmetric(TSquare &square)
{
    const int x = square.Col(), y = square.Row(), w = width_, h = height_;
    const BarEdge own{{x, y}, wdDown};
    std::vector<BarEdge> edges;
    if (Symmetry() == symNormal || Symmetry() == symDual)
        edges.push_back({{w - x + 1, h - y + 2}, wdDown});
    if (Symmetry() == symDual) {
        edges.push_back({{w - y + 2, x}, wdAcross});
        edges.push_back({{y, h - x + 1}, wdAcross});
    }
    if (Symmetry() == symLeftRight)
        edges.push_back({{w - x + 1, y}, wdDown});
    if (Symmetry() == symTopBottom)
        edges.push_back({{x, h - y + 2}, wdDown});
    ToggleTopBar(true, square);
    for (const BarEdge &edge : distinctPartners(own, edges))
        toggleBarAt(edge.Square, edge.Kind);
    CheckGridStyle();
}

void TGrid::ToggleLeftBarSymmetric(TSquare &square)
{
    const int x = square.Col(), y = square.Row(), w = width_, h = height_;
    const BarEdge own{{x, y}, wdAcross};
    std::vector<BarEdge> edges;
    if (Symmetry() == symNormal || Symmetry() == symDual)
        edges.push_back({{w - x + 2, h - y + 1}, wdAcross});
    if (Symmetry() == symDual) {
        edges.push_back({{w - y + 1, x}, wdDown});
        edges.push_back({{y, h - x + 2}, wdDown});
    }
    if (Symmetry() == symLeftRight)
        edges.push_back({{w - x + 2, y}, wdAcross});
    if (Symmetry() == symTopBottom)
        edges.push_back({{x, h - y + 1}, wdAcross});
    ToggleLeftBar(true, square);
    for (const BarEdge &edge : distinctPartners(own, edges))
        toggleBarAt(edge.Square, edge.Kind);
    CheckGridStyle();
}

void TGrid::toggleBarAt(TPoint p, TWordDirection kind)
{
    TSquare *square = SquareAt(p);
    const bool inner = kind == wdAcross ? p.X > 1 : p.Y > 1;
    if (!square || !inner)
        return;
    if (kind == wdAcross)
        ToggleLeftBar(true, *square, nullptr);
    else
        ToggleTopBar(true, *square, nullptr);
}

void TGrid::ToggleLeftBar(bool repaint, TSquare &square, const TSquare *except)
{
    toggleBar(repaint, square, except, wdAcross);
}

void TGrid::ToggleTopBar(bool repaint, TSquare &square, const TSquare *except)
{
    toggleBar(repaint, square, except, wdDown);
}

void TGrid::toggleBar(bool repaint, TSquare &square, const TSquare *except, TWordDirection d)
{
    if (&square == except)
        return;
    const TPoint p = square.Position();
    uint8_t &bar = d == wdAcross ? square.LeftBar : square.TopBar;
    if (d == wdAcross)
        history_->PushLeftBarToggle(square);
    else
        history_->PushTopBarToggle(square);
    bar = bar != 0 ? 0 : 1;
    UpdateWordStarts(p);
    applyEdgeRules(p, d, true);
    if (!repaint)
        return;
    const TPoint before = StepPoint(p, d, -1);
    if (bar == 0 && IsInside(before)) {
        RedrawSquareAt(before);
        const TPoint below = StepPoint(before, OtherDirection(d));
        if (IsInside(below) && GetSquare(below).HasBar(OtherDirection(d)))
            RedrawSquareAt(below);
    }
    RedrawSquareAt(p);
}

// --- Word starts ------------------------------------------------------------------------------

// A square that stops being a letter square takes away the entries of arrows that point into
// it, and, when words need two letters, of arrows whose entry would now be one letter long.
// The arrows are found from each kind's target and running direction, so every kind with the
// same target goes together.
void TGrid::clearArrowsAround(TPoint p)
{
    for (int kind = akUpLeft; kind <= akLeftDown; ++kind) {
        const TArrowGeometry arrow = ArrowGeometry(kind);
        const TPoint fromTarget{p.X - arrow.Target.X, p.Y - arrow.Target.Y};
        const TPoint fromNext{fromTarget.X - arrow.Run.X, fromTarget.Y - arrow.Run.Y};
        clearArrow(SquareAt(fromTarget), kind);
        if (Words.MinWordLength > 1)
            clearArrow(SquareAt(fromNext), kind);
    }
}

void TGrid::updateStartsAroundNonLetter(TPoint p)
{
    clearArrowsAround(p);
    SquareAt(p)->WordStarts = 0;
    for (const TWordDirection d : {wdAcross, wdDown}) {
        const int along = d == wdAcross ? p.X : p.Y;
        const int limit = d == wdAcross ? width_ : height_;
        if (along < limit) {
            TSquare &next = *SquareAt(StepPoint(p, d));
            next.SetStartsWord(
                d, next.IsLetterSquare() &&
                       (Words.MinWordLength <= 1 ||
                        (along < limit - 1 && !GetSquare(StepPoint(p, d, 2)).Breaks(d))));
        }
        if (Words.MinWordLength > 1 && along > 1)
            SquareAt(StepPoint(p, d, -1))->SetStartsWord(d, false);
    }
}

void TGrid::updateStartsAroundLetter(TPoint p, TWordDirection d)
{
    TSquare &square = *SquareAt(p);
    const int along = d == wdAcross ? p.X : p.Y;
    const int limit = d == wdAcross ? width_ : height_;
    const TPoint next = StepPoint(p, d);
    const TPoint before = StepPoint(p, d, -1);
    if (along <= limit - Words.MinWordLength + 1) {
        if (along < limit && !GetSquare(next).HasBar(d))
            SquareAt(next)->SetStartsWord(d, false);
        square.SetStartsWord(
            d, (along == 1 || square.HasBar(d) || !GetSquare(before).IsLetterSquare()) &&
                   (Words.MinWordLength <= 1 || !GetSquare(next).Breaks(d)));
    } else {
        // Too near the edge for a word of the shortest length; a start kept from the time one
        // letter was enough would number a word that is not there.
        square.SetStartsWord(d, false);
    }
    if (along > 1 && square.HasBar(d) && Words.MinWordLength > 1) {
        SquareAt(before)->SetStartsWord(d, false);
    } else if (along > 1 && GetSquare(before).IsLetterSquare() && !square.HasBar(d)) {
        TSquare &previous = *SquareAt(before);
        if (along == 2 || previous.HasBar(d) || !GetSquare(StepPoint(p, d, -2)).IsLetterSquare())
            previous.SetStartsWord(d, true);
    }
}

void TGrid::UpdateWordStarts(TPoint p)
{
    const TSquare *square = SquareAt(p);
    if (!square)
        return;
    if (!square->IsLetterSquare()) {
        updateStartsAroundNonLetter(p);
        return;
    }
    updateStartsAroundLetter(p, wdAcross);
    updateStartsAroundLetter(p, wdDown);
}

// --- Square rectangles ------------------------------------------------------------------------

// The edge between the square before p and p itself, on the left (across) or the top (down):
// a bar takes its own width, two voids (for bars also covered squares) meet on the line, and
// otherwise the line takes its width.
void TGrid::applyEdgeRules(TPoint p, TWordDirection d, bool forBar)
{
    TSquare *square = SquareAt(p);
    if (!square)
        return;
    const int along = d == wdAcross ? p.X : p.Y;
    const int position = (along - 1) * Layout.SquareSize;
    TSquare *before = SquareAt(StepPoint(p, d, -1));
    const auto isOpen = [forBar](const TSquare &s) {
        return s.SquareType == stVoid || (forBar && s.SquareType == stCovered);
    };
    int start;
    int end;
    if (square->HasBar(d) && before) {
        start = position + Layout.BarPixels / 2;
        end = position - Layout.BarPixels / 2;
    } else if (before && isOpen(*square) && isOpen(*before)) {
        start = end = position;
    } else {
        start = position + (Layout.LinePixels + 1) / 2;
        end = position - Layout.LinePixels / 2;
    }
    (d == wdAcross ? square->Bounds.Left : square->Bounds.Top) = start;
    if (before)
        (d == wdAcross ? before->Bounds.Right : before->Bounds.Bottom) = end;
}

void TGrid::setVoidRect(TSquare &square)
{
    const TPoint p = square.Position();
    for (const TWordDirection d : {wdAcross, wdDown}) {
        const int along = d == wdAcross ? p.X : p.Y;
        const int limit = d == wdAcross ? width_ : height_;
        int &start = d == wdAcross ? square.Bounds.Left : square.Bounds.Top;
        int &end = d == wdAcross ? square.Bounds.Right : square.Bounds.Bottom;
        const int position = (along - 1) * Layout.SquareSize;
        TSquare *before = SquareAt(StepPoint(p, d, -1));
        if (!before)
            start = -Layout.BorderMargin;
        else if (before->SquareType == stVoid)
            start = (d == wdAcross ? before->Bounds.Right : before->Bounds.Bottom) = position;
        else if (square.HasBar(d))
            start = position + (Layout.BarPixels + 1) / 2;
        else
            start = position + (Layout.LinePixels + 1) / 2;
        TSquare *after = SquareAt(StepPoint(p, d));
        if (!after)
            end = limit * Layout.SquareSize + (Layout.LinePixels + 1) / 2 + Layout.BorderMargin;
        else if (after->SquareType == stVoid)
            end = (d == wdAcross ? after->Bounds.Left : after->Bounds.Top) =
                along * Layout.SquareSize;
        else if (after->HasBar(d))
            end = along * Layout.SquareSize - Layout.BarPixels / 2;
        else
            end = along * Layout.SquareSize - Layout.LinePixels / 2;
    }
}

void TGrid::UpdateSquareRect(TSquare &square)
{
    const TPoint p = square.Position();
    for (const TWordDirection d : {wdAcross, wdDown}) {
        const int along = d == wdAcross ? p.X : p.Y;
        const int limit = d == wdAcross ? width_ : height_;
        if (along == 1)
            (d == wdAcross ? square.Bounds.Left : square.Bounds.Top) = (Layout.LinePixels + 1) / 2;
        else if (!square.HasBar(d))
            applyEdgeRules(p, d, false);
        const TPoint next = StepPoint(p, d);
        if (along == limit)
            (d == wdAcross ? square.Bounds.Right : square.Bounds.Bottom) =
                limit * Layout.SquareSize - Layout.LinePixels / 2;
        else if (!GetSquare(next).HasBar(d))
            applyEdgeRules(next, d, false);
    }
    if (!Batch)
        RedrawAround(p);
}
