// The puzzle window's review of all its clues.

#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "app/ui/ReviewDi.h"
#include "model/Grid.h"
#include "output/ClueListFormatter.h"

#include <QGuiApplication>

void TCWWin::ReviewCluesMenuClick()
{
    TGrid &grid = *grid_;
    if (grid.RefuseInViewMode())
        return;
    main_.HideWordDialogs();
    const TClueOrder order = grid.ClueProps.ClueOrder;
    if (order == coAlphabetical || order == coRandom)
        main_.ShowHintOnce("Review clues",
                           "The crossword has random clue numbering or numbering by first letter. "
                           "However for the purposes of reviewing/editing clues standard numbering "
                           "will be used.",
                           MB_OK, ReviewOrderHintBit);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    grid.SyncCluesWithAnswers(false);
    TReviewDi review(main_, grid);
    SyncClueFontSize(grid);
    QGuiApplication::restoreOverrideCursor();
    review.exec();
    Host().InvalidateGrid();
}
