#pragma once

#include "app/StartButtonAction.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string>

namespace Ui {
class StartWizDi;
}

class QAbstractButton;
class QLabel;
class QListWidget;
class TCWWin;
class TGrid;
class TGridLibrary;
class TMain;

/// The new-puzzle wizard: a kind of puzzle (nine configurable buttons or any template), a size,
/// for ordinary grids a block pattern from a grid library or for new shapes one from the shape
/// library, then how the words get in. It leaves a new puzzle window behind, and where needed a
/// queued request that starts the next step there. Shown without being modal, it keeps the main
/// window disabled while it is visible, and deletes itself when it closes.
class TStartWizDi : public QDialog
{
    Q_OBJECT

public:
    explicit TStartWizDi(TMain &main);
    ~TStartWizDi() override;

    /// The kind page, its "Show at startup" box ticked as given.
    void ShowFirstPage(bool showAtStartup);
    /// Starts with the action of the button tagged 1 to 9, or (tag 0 or less) with the template
    /// selected in the template list.
    void StyleClick(int tag);
    /// "Use &Custom Size" for the size boxes as they stand.
    void CustSizeClick();
    /// The Cancel rule of every page: the don't-ask answer is kept, then the wizard closes.
    void CancelClick();
    /// The puzzle window the wizard made last; null when none stands.
    TCWWin *PuzzleWindow() const { return window_; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectFirstPage();
    void connectSizePage();
    void connectGridPages();
    void connectShapePages();
    void connectSudokuBox();
    void applyConfiguredButtons();
    QAbstractButton *styleButton(int tag) const;

    // The kind page.
    void listTemplates();
    void startWithAction(const TStartButtonAction &action);
    void startWithDefaults();
    void deleteSelectedTemplate();
    void showRecentFiles();
    void openExistingFile();
    void setShowAtStartup(bool on);

    // The size page.
    void temClick();
    void listLibrarySizes();
    std::string chosenTemplate() const;
    void sizeChosen(int width, int height);
    void extendSizeRange();
    bool finishWithoutPattern();

    // The grid and fill pages.
    void showGridPage();
    void loadGridPatterns();
    void restorePatternSelection();
    void patNamesChange();
    void deleteSelectedPattern();
    void useSelectedPattern();
    void designGridMyself();
    void fillAlternateBlocks();
    void fillAfterPattern(bool customOptions);
    void putWordsInMyself();

    // The shape pages.
    void shapeButClick();
    void shapeSelected();
    void deleteSelectedShape();
    void useShape();
    void createShapePuzzle(int tag);

    // The sudoku box.
    void sudokuBoxChanged();
    void makeSudoku(bool standard);
    void finishSudoku();

    void createPuzzleWindow(const std::string &templateName, bool visible);
    void freeWindow();
    TGrid &grid() const;
    void showPreview(QLabel &preview, int resolution, bool clueSquaresGrey);
    std::string libraryFolder() const;
    void postToWindow(int message, int lParam);
    void finish();
    /// Runs a step of the wizard, showing what went wrong in a box.
    void guarded(const std::function<void()> &step);

    TMain &main_;
    std::unique_ptr<Ui::StartWizDi> ui_;
    std::array<TStartButtonAction, StartButtonCount> actions_;
    TStartButtonAction action_;
    int width_ = 0;
    int height_ = 0;
    std::string templateName_;
    QPointer<TCWWin> window_;
    std::unique_ptr<TGridLibrary> library_;
    int pattern_ = -1;
    std::string loadedLibrary_;
    int loadedWidth_ = 0;
    int loadedHeight_ = 0;
    std::string sudokuSymbols_;
    int sudokuBoxWidth_ = 3;
    int sudokuBoxHeight_ = 3;
};
