#pragma once

#include "platform/Graphics.h"

#include <QDialog>
#include <memory>
#include <string>

class QListWidgetItem;
class TGrid;
class TKeyWord;

namespace Ui {
class KeyWordDi;
}

/// "Key words": the key words of a puzzle, to be renamed (the grid keeps its letters), put in
/// another case or deleted, and whether they are circled in the puzzle and in the solution.
class TKeyWordDi : public QDialog
{
    Q_OBJECT

public:
    /// The key words are shown in the words font in the grid's character set.
    TKeyWordDi(QWidget *parent, TGrid &grid, const TFont &wordsFont);
    ~TKeyWordDi() override;

    /// Lists a key word of the grid under its text.
    void AddKeyWord(const std::string &text, TKeyWord &keyWord);
    /// Selects a listed key word as a click on it does.
    void SelectKeyWord(const TKeyWord &keyWord);

    void SetCircles(bool inPuzzle, bool inSolution);
    bool CircleInPuzzle() const;
    bool CircleInSolution() const;

private:
    void keyWordClicked(QListWidgetItem *item);
    void textEdited(const QString &text);
    void deleteKeyWord();
    void showCaseMenu(const QPoint &at);
    /// A case of the case menu (its tag) for the selected key word, through the edit box.
    void changeCase(int tag);
    /// A case of the case menu for every key word.
    void changeAllCases(int tag);
    void setKeyWordText(QListWidgetItem &item, const std::string &text);
    TKeyWord *keyWordOf(const QListWidgetItem &item) const;

    std::unique_ptr<Ui::KeyWordDi> ui_;
    TGrid &grid_;
    int charset_;
};
