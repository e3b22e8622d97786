#pragma once

#include "app/CustomLookup.h"
#include "clues/ClueList.h"
#include "model/GridTypes.h"
#include "words/Dict.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Ui {
class EditDi;
}
class QKeyEvent;
class QWheelEvent;
class QMenu;
class QToolButton;
class TClueHint;
class TGrid;
class TMain;
class TCharMapDi;
class TCustomLookupMenus;
class TMyRichEdit;
class TSquare;
struct TCurrentClue;

/// "Edit Clue": the one clue editor of the program. It edits the clue of one entry at a time
/// (its text with character formats, the answer as shown, the word format, the explanation and
/// the number label), steps through the entries with Next and Previous, and shows the clues of
/// the puzzle's clue database for the answer. OK saves the current entry and Cancel drops its
/// changes; entries left with Next, Previous or a tab change were saved on leaving.
class TEditDi : public QDialog
{
    Q_OBJECT

public:
    TEditDi(QWidget *parent, TMain &main);
    ~TEditDi() override;

    /// The editor's own keys and what each does, for the manual.
    static std::vector<std::pair<QString, QString>> ShortcutHelp();

    /// Points the editor at the entry under the grid's cursor. Throws EAbort (after telling the
    /// user where the command cannot go on) when there is no entry to edit.
    void LoadClueForCursor(TGrid &grid);

    void NextClue();
    void PreviousClue();
    /// Empties the clue and its explanation; saving then removes a clue left with nothing.
    void DeleteClue();
    /// Saves the current entry when anything changed. Throws EAbort for a clue of several lines.
    void SaveClue();
    /// Inserts text at the clue caret, the first character upper-cased at the clue's start.
    void InsertClueText(const std::string &text);
    void InsertClueWideText(const std::u16string &text);
    /// Turns the first letter of the word at the clue caret to the other case.
    void CapitalizeWord();
    /// Inserts the clipboard's text at the clue caret without its formats.
    void PastePlainText();
    /// Opens the web look-up page for the answer field's text.
    void LookUpOnTheWeb();
    /// The Find Anagrams window for the look-up word, searching at once.
    void FindAnagrams();
    /// Fills the database list with the clues of a word and selects one as the settings choose.
    void LookUpDatabaseClues(const std::string &word);
    /// Takes the selected database clue into the fields.
    void UseDatabaseClue();
    /// Dissolves the current entry's group when it is linked (after asking), else opens "Link
    /// Clues". The current entry is saved first, so that nothing typed is lost by the reload.
    void LinkClues();
    /// The main window's Find Word, whose words then go into the clue.
    void FindWords();
    /// Shows the one "Insert Character" window, made in the clue's font on first use; its
    /// characters go in at the clue caret.
    void InsertCharacter();
    /// Brings the desktop's character map forward, or starts it.
    void ShowCharacterMap();
    /// Shows the menu of the custom look-up files below their button.
    void ShowCustomLookups();

    /// The custom look-up files and the outside dictionaries, as read from the settings when the
    /// editor was made; Preferences edits them in place and then calls LookupsChanged, which
    /// builds the editor's look-up menus and dictionary buttons again.
    std::vector<TCustomLookup> &CustomLookups() { return lookups_; }
    TDictList &Dictionaries() { return dictionaries_; }
    void LookupsChanged();

    TPoint EntryPosition() const;
    TWordDirection EntryDirection() const { return entryDirection_; }

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isEditableEntry(const TSquare &square, TWordDirection d) const;
    void loadClue(bool rebuildTabs, bool rederive);
    void showAnswer(const std::string &format);
    void deriveFormat();
    void rebuildTabs();
    void showNumberLabel();
    void finishLoad(bool clueChanged);
    void step(int by);
    bool stepToEntry(const TSquare &square, int by);
    void changeTab(int index);
    bool checkFormat();
    void changeFormat();
    void lightChanged();
    bool lightMatchesAnswer() const;
    std::string lowerAnswer() const;
    void toggleStyle(QObject *button);
    void updateStyleButtons();
    void fillDatabaseNames();
    void databaseChosen();
    std::string lookupWord() const;
    TCurrentClue currentClue() const;
    void readLookups();
    void buildDictionaryButtons();
    void buildCustomLookups();
    void buildShortCuts();
    void showShortCuts(const QPoint &at);
    bool clueKeyPressed(const QKeyEvent &key);
    /// The bold, italic or underline button of Ctrl+B, Ctrl+I or Ctrl+U; none for other keys.
    QToolButton *styleButtonOfKey(Qt::KeyboardModifiers modifiers, int key) const;
    void insertSymbol(char16_t symbol);
    void buildCaseMenu();
    void openCitation();
    bool citationDropEvent(QEvent &event);
    bool wheelStepped(const QWheelEvent &wheel);
    void changeCase(TMyRichEdit &field, int tag);

    std::unique_ptr<Ui::EditDi> ui_;
    TMain &main_;
    TGrid *grid_ = nullptr;
    int entryIndex_ = 0;
    TWordDirection entryDirection_ = wdAcross;
    TWordDirection passDirection_ = wdAcross;
    std::string entryAnswer_;
    std::optional<TPoint> savedCursor_;
    bool loadingEntry_ = false;
    bool changeGuard_ = false;
    std::string lightAtFormatEnter_;
    std::string loadedCitation_;
    TClueList clueList_;
    /// The hint of the selected database clue; declared after the list it reads, so it goes first.
    std::unique_ptr<TClueHint> clueHint_;
    QMenu *shortCuts_ = nullptr;
    std::vector<TCustomLookup> lookups_;
    TDictList dictionaries_;
    TCustomLookupMenus *customLookups_ = nullptr;
    std::vector<QWidget *> dictionaryButtons_;
    TCharMapDi *charMap_ = nullptr; // freed whenever the editor closes
};
