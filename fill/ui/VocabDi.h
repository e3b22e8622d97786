#pragma once

#include "fill/VocabFillSettings.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class VocabDi;
}

/// The two puzzles the dialog sets up.
enum TVocabMode
{
    vmVocabulary,
    vmWordSearch,
};

/// An open word list as the dialog offers it.
struct TVocabWordList
{
    std::string Name;
    int Words = 0;
};

/// What the dialog needs of the program around it.
struct TVocabDiServices
{
    /// The theme lists folder (typed word lists are kept there as name + ".txt").
    std::string ThemesFolder;
    /// The clue-database folder.
    std::string DatabaseFolder;
    /// The theme list names changed (one added or moved to the wastebasket).
    std::function<void(const std::vector<std::string> &)> ThemeListsChanged;
    /// "Save &options": the choices to keep under "Vocab Fill".
    std::function<void(const TVocabFillSettings &)> SaveSettings;
};

/// The options of a vocabulary puzzle or word search: the words (typed, a theme list, a list of
/// words with clues, or an open word list) and the options of the puzzle kind. "&Build Puzzle"
/// closes it with OK once the words are enough; the window then reads what it needs.
class TVocabDi : public QDialog
{
    Q_OBJECT

public:
    TVocabDi(QWidget *parent, TVocabDiServices services);
    ~TVocabDi() override;

    /// Captions, pages and the hidden-phrase button of the mode.
    void SetMode(TVocabMode mode);
    TVocabMode Mode() const { return mode_; }
    void SetThemeLists(const std::vector<std::string> &names);
    void SetClueDatabases(const std::vector<std::string> &names);
    /// The open word lists; a word search is not offered lists of 300,000 words or more.
    void SetWordLists(const std::vector<TVocabWordList> &lists);
    /// The longest word the grid takes.
    void SetLongestWord(int letters) { longest_ = letters; }
    /// The grid's empty letter squares and its alphabet, for the hidden phrase.
    void SetGridSpace(int freeSquares, const QFont &letterFont);

    void ApplySettings(const TVocabFillSettings &settings);
    TVocabFillSettings CurrentSettings() const;

    /// The page the words come from (words, clues or word list).
    TVocabPage WordsPage() const;
    /// The collected words (words page) or word-and-clue lines (clues page).
    const std::vector<std::string> &CollectedWords() const { return collected_; }
    std::string ChosenWordList() const;
    QString HiddenPhrase() const { return hiddenPhrase_; }
    void SetHiddenPhrase(const QString &phrase) { hiddenPhrase_ = phrase; }
    QString Alphabet() const;
    /// Fills an empty alphabet box without marking it edited.
    void OfferAlphabet(const QString &alphabet);

    /// A grid that keeps its pattern has no surrounding squares to choose: blocks stay.
    void SetFixedGrid(bool fixed);
    /// The words of a puzzle (clue-database lines) go into the clue grid, which is shown.
    void LoadClueText(const std::string &text);
    /// Loads a clue-database text into the clue grid (clue page); refuses one over 1,000,000
    /// bytes, or what is not a file, with a message and returns false.
    bool LoadClueDatabase(const std::string &path);
    /// "Lo&ad words...": the file's text goes into the words box; what is not a file, or is too
    /// large for a list of words, is refused with a message (false) and the box stays as it was.
    bool LoadWords(const std::string &path);
    /// "&Build Puzzle" without showing the dialog: true when its checks let the build go ahead.
    bool Build();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void tabsChange();
    void strsChange();
    void themeListsClick();
    void deleteThemeList();
    void clearWords();
    void saveWords();
    void loadWords();
    void hiddenPhraseClick();
    void accidentalChange();
    void okBtnClick();
    void loadDatabase();
    void saveDatabase();
    bool writeDatabase(const std::string &name);
    bool writeFile(const std::string &path, const std::string &text, const std::string &caption);
    std::optional<std::string> readWords(const std::string &path);
    std::optional<std::string> readChosenFile(const std::string &path, int64_t limit,
                                              const std::string &tooLarge);
    std::string databaseFile(const std::string &name) const;
    std::vector<TClueRow> clueRows() const;
    void showClueRows(const std::vector<TClueRow> &rows);
    std::vector<std::string> memoLines() const;
    std::string themeFile(const std::string &name) const;

    std::unique_ptr<Ui::VocabDi> ui_;
    TVocabDiServices services_;
    TVocabMode mode_ = vmVocabulary;
    int longest_ = 15;
    int freeSquares_ = 0;
    QFont letterFont_;
    QString hiddenPhrase_;
    bool wordsModified_ = false;
    bool cluesModified_ = false;
    bool alphabetEdited_ = false;
    std::vector<std::string> collected_;
    std::vector<std::string> themeLists_;
};
