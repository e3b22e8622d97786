#pragma once

#include "model/GridTypes.h"

#include <QDialog>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class ReviewDi;
}
class QLabel;
class QMenu;
class QToolButton;
class TGrid;
class TMain;
class TNumLabel;
class TReviewEdit;
class TSolLabel;
class TSpellChecker;
class TSpellDi;
class TSquare;
class TWordList;

/// "Review/edit clues": every clue of a puzzle on one scrolling page, the Across clues and then
/// the Down clues in numbered order (or by rows and columns for clues ordered by position),
/// each in a rich edit of its own between its number and its answer. Clues are edited in place
/// (bold, italic, underline), opened in the clue editor, and spell-checked against the word
/// list the settings name. Each clue is saved when the user leaves it and when the window
/// closes.
class TReviewDi : public QDialog
{
    Q_OBJECT

public:
    TReviewDi(TMain &main, TGrid &grid);
    ~TReviewDi() override;

    /// The clue edits, in page order.
    std::vector<TReviewEdit *> Edits() const;
    /// The edit being worked in: the focused one, else the first editable one, which then
    /// takes the focus. Null when no clue is editable.
    TReviewEdit *CurrentEdit();
    /// "Show clue editor", "&Edit clue": the current clue in the clue editor.
    void EditCurrentClue();
    /// Asks for the clue editor on an edit: refused for link texts, and with a message for
    /// clues of incomplete words; otherwise it opens once the event loop runs again.
    void RequestClueEditor(TReviewEdit *edit);
    /// "Spell-check clues" (F7).
    void CheckSpelling();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    struct TLayout;

    // The page (ReviewPage.cpp).
    void doShow();
    void clearPage();
    void placeHeading(QLabel &heading, const std::string &text, int width, TWordDirection d);
    void dropBrokenLinks();
    void buildEntries(TWordDirection d, TLayout &layout);
    void addEntry(TSquare &square, TWordDirection d, const std::string &label, TLayout &layout);
    TNumLabel *addNumberLabel(const std::string &label, TLayout &layout);
    int addAnswerLabel(TSquare &square, TWordDirection d, TReviewEdit &edit, TNumLabel *number,
                       const std::string &word, const TLayout &layout);
    void loadClue(TSquare &square, TWordDirection d, TReviewEdit &edit);
    void connectEdit(TReviewEdit &edit);
    void fitEditHeight(TReviewEdit *edit);
    void rebuildKeepingPlace(TPoint square, TWordDirection d);
    void focusEntry(TPoint square, TWordDirection d);

    // Editing (ReviewDi.cpp).
    void saveEdit(TReviewEdit &edit);
    bool saveAll();
    void editLeft(TReviewEdit *edit);
    void editRememberedClue();
    void changeAnswerCase(TSolLabel &label, int tag);
    bool editKeyPressed(TReviewEdit &edit, const QKeyEvent &key);
    bool wheelTurned(const QWheelEvent &wheel);
    void moveToNeighbour(TReviewEdit &edit, int step);
    void scrollIntoView(QWidget &control);
    void toggleStyle(QToolButton &button);
    void applyStyle(QToolButton &button);
    void updateStyleButtons();
    void buildFontMenu();
    void applyNewSize();

    // The spelling check (ReviewSpelling.cpp).
    bool runSpellCheck(TReviewEdit &start);
    void addWordsToList(TWordList &list, const std::vector<std::string> &words);
    bool checkEdit(TReviewEdit &edit, TSpellChecker &checker, TSpellDi &dialog);

    std::unique_ptr<Ui::ReviewDi> ui_;
    TMain &main_;
    TGrid &grid_;
    // Every label and edit of the page, in creation order.
    std::vector<QWidget *> controls_;
    std::vector<TReviewEdit *> edits_;
    TReviewEdit *firstEditable_ = nullptr;
    TReviewEdit *lastEditable_ = nullptr;
    TReviewEdit *focusFirst_ = nullptr;
    TReviewEdit *current_ = nullptr;
    QPointer<TReviewEdit> remembered_;
    QMenu *fontMenu_ = nullptr;
    QMenu *caseMenu_ = nullptr;
    int lineHeight_ = 0;
    int numberWidth_ = 0;
    bool someEditable_ = false;
    bool shown_ = false;
    bool resizePending_ = false;
    int resizeCount_ = 0;
    int saving_ = 0;
};
