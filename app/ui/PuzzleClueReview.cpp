// The puzzle window's review of all its clues, and the clues it imports for review.

#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "app/ui/ReviewDi.h"
#include "common/Exceptions.h"
#include "common/StreamUtils.h"
#include "common/TextUtils.h"
#include "model/Grid.h"
#include "output/ClueListFormatter.h"
#include "platform/MessageBox.h"

#include <QFileDialog>
#include <QGuiApplication>

namespace {

// No clue file of a puzzle comes near this; a larger file is not read into memory.
constexpr int64_t MaxClueFileSize = 64 * 1024 * 1024;

} // namespace

void TCWWin::ReviewCluesMenuClick()
{
    TGrid &grid = *grid_;
    if (grid.RefuseInViewMode())
        return;
    main_.HideWordDialogs();
    const TClueOrder order = grid.ClueSettings.ClueProps.ClueOrder;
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

// Clue > Import clues: the lines of a text file become the puzzle's clues, Across then Down,
// and the review shows them.
void TCWWin::ImportClueMenClick()
{
    QFileDialog dialog(this, QStringLiteral("Import Clues"), QDir::currentPath(),
                       QStringLiteral("Text file (*.txt)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("TXT"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const std::string fileName = dialog.selectedFiles().front().toStdString();
    std::vector<std::string> lines;
    try {
        lines =
            SplitTextLines(ReadBoundedFile(fileName, MaxClueFileSize, "too large: " + fileName));
    } catch (const EQvError &) {
        main_.ShowCouldNotOpen(fileName);
        return;
    }
    try {
        main_.ShowReadNotices(grid_->ImportClues(std::move(lines)));
    } catch (const ECaptionedError &error) {
        RunMessageBox(this, error.what(), error.Caption(), error.Style());
        return;
    }
    Host().InvalidateGrid();
    ReviewCluesMenuClick();
}
