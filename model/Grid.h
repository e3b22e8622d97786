#pragma once

#include "common/AutoFillRec.h"
#include "common/ReadReport.h"
#include "model/CluePropRec.h"
#include "model/GridArrowStyle.h"
#include "model/GridClueSettings.h"
#include "model/GridCode.h"
#include "model/GridDisplay.h"
#include "model/GridEditState.h"
#include "model/GridImage.h"
#include "model/GridInfo.h"
#include "model/GridLayout.h"
#include "model/GridNumberingStyle.h"
#include "model/GridTypes.h"
#include "model/GridWordLists.h"
#include "model/HistList.h"
#include "model/KeyWord.h"
#include "model/MainServices.h"
#include "model/PuzSections.h"
#include "model/Square.h"
#include "platform/Graphics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TCanvas;
class TClueData;
class TClueDatabase;
class TClueSquare;
class TGridFileServices;
class TGridHost;
class TPropSquare;
class TScripter;
class TStream;
struct TGridColours;
struct TXmlReadReport;
struct TXmlSaveOptions;
namespace pugi {
class xml_node;
}

/// An answer of the grid with the entry it comes from: the square's index in the square array,
/// plus 65536 for an across entry.
struct TAnswerEntry
{
    std::string Word;
    int Entry = 0;
};

/// A word found in the grid by the accidental-word scan, with the key word that marks it.
struct TAccidentalWord
{
    std::string Letters;
    std::unique_ptr<TKeyWord> KeyWord;
};

/// The parts of a grid that ClearParts clears, combined with |.
enum TGridPart : unsigned
{
    gpBlocks = 1, // blocks and clue squares
    gpBars = 2,
    gpLetters = 4, // letters and clues
    gpVoids = 8,
    gpAll = gpBlocks | gpBars | gpLetters | gpVoids,
};

/// The in-memory model of one puzzle: its squares, undo history, key words, spare clues and
/// every setting stored with it. Reads outside the grid give the shared blank square, which
/// nothing can change; changes reach only squares inside the grid.
class TGrid
{
public:
    using TSquareAction = void (TGrid::*)(TSquare &);

    /// Builds a grid of width x height empty letter squares. The main window's services and
    /// the window host must outlive the grid.
    TGrid(int width, int height, TMainServices &main, TGridHost &host);
    ~TGrid();
    TGrid(const TGrid &) = delete;
    TGrid &operator=(const TGrid &) = delete;

    // Settings stored with the puzzle, grouped by topic in the order of the grid section.
    TGridLayout Layout;
    TGridNumberingStyle Numbering;
    TGridWordLists Words;
    TGridClueSettings ClueSettings;
    TGridDisplay Display;
    TGridInfo Info;
    TGridArrowStyle Arrows;
    TGridCode Code;

    // Settings and state stored with the puzzle or kept for its window, in the order of the
    // puzzle's own field list.
    std::string FileName;
    bool PuzzleView = false;
    bool Undoing = false;
    TPoint Cursor{1, 1};
    int LetterBaseline = 0;
    int ArrowCount = 0;
    std::string Alphabet;
    bool HatchBlocks = false;
    bool SolutionView = false;
    bool OnScreen = true;
    bool Printing = false;
    bool HasSelection = false;
    TWordDirection Direction = wdAcross;
    bool ShowingFill = false;
    int YSign = 1;
    TClueDatabase *ClueDatabase = nullptr; // one counted use of the main window's cached database
    bool Batch = false;
    std::vector<std::string> PageHeaders;
    std::string SuggestedName;
    bool Locked = false;
    bool ItalianBlocks = false;
    int FileVersion = 0;
    std::vector<std::unique_ptr<TClue>> SpareClues;
    TStyleCheck StyleCheck = scOff;
    std::string TemplateName;
    bool KeyWordMode = false;
    std::vector<std::unique_ptr<TKeyWord>> KeyWords;
    TKeyWord CurrentKeyWord;
    bool AuxiliaryGrid = false;
    std::string HiddenWordText;
    std::string HiddenWordLetters;
    TPuzzleKind Kind = pkCrossword;
    /// The pictures placed over blocks of squares, in the order of the file.
    std::vector<std::unique_ptr<TPasteImage>> Pictures;
    /// What reading and writing files asks of the program's windows; null gives the defaults.
    TGridFileServices *FileServices = nullptr;
    /// The solution of the locked .puz file the puzzle came from, for writing it locked again;
    /// the puzzle itself holds "?" in every letter square. Not kept in the program's own files.
    TLockedPuzSolution LockedPuzSolution;
    /// The form of the .puz file the puzzle came from; kept in the program's own files.
    TPuzFileForm PuzFileForm;

    // --- The grid and its squares ---------------------------------------------------------
    int Width() const { return width_; }
    int Height() const { return height_; }
    int SquareCount() const { return width_ * height_; }
    int MaxSide() const { return std::max(width_, height_); }
    bool IsInside(int x, int y) const { return x >= 1 && x <= width_ && y >= 1 && y <= height_; }
    bool IsInside(TPoint p) const { return IsInside(p.X, p.Y); }
    /// The square at (x, y), or the shared blank square for any position outside the grid.
    const TSquare &GetSquare(int x, int y) const;
    const TSquare &GetSquare(TPoint p) const { return GetSquare(p.X, p.Y); }
    /// The square at (x, y) for changing it; null outside the grid.
    TSquare *SquareAt(int x, int y);
    TSquare *SquareAt(TPoint p) { return SquareAt(p.X, p.Y); }
    /// The square at a 0-based index of the row-major square array.
    TSquare &SquareAtIndex(int index) { return *squares_.at(index); }
    const TSquare &SquareAtIndex(int index) const { return *squares_.at(index); }
    const TSquare &Sentinel() const { return *sentinel_; }
    TSquare &GetCursorSquare() { return *SquareAt(Cursor); }
    THistList &History() { return *history_; }
    const THistList &History() const { return *history_; }
    /// The state of the mouse or keyboard gesture under way.
    const TGridEditState &EditState() const { return editing_; }
    TMainServices &Main() { return main_; }
    TGridHost &Host() { return host_; }

    /// Calls the action for every square in array order (an action may replace the square).
    void ForEachSquare(const std::function<void(TSquare &)> &action);
    /// Calls the action for every selected square in array order.
    void ForEachSelected(const std::function<void(TSquare &)> &action);

    /// The puzzle has changes not yet saved; setting it counts the change and tells the windows.
    bool Modified() const { return modified_; }
    void SetModified(bool flag);
    /// Changes since the puzzle was last marked unmodified.
    int ChangeCount() const { return changeCount_; }
    TSymmetry Symmetry() const { return symmetry_; }
    /// Sets the symmetry and checks its menu item.
    void SetSymmetry(TSymmetry symmetry);
    /// The colour of clue squares, clNone for the default.
    TColor ClueSquareColour() const { return clueSquareColour_; }
    bool ClueSquareColourSet() const { return clueSquareColour_ != clNone; }
    void SetClueSquareColour(TColor colour);
    /// Clue squares rather than blocks are what the Block key and a double click make.
    bool ClueBlockDefault() const { return clueBlockDefault_; }
    void SetClueSquareBlocks(bool flag);
    /// What the Block key makes, and what it makes with Ctrl.
    TSquareAction BlockAction() const
    {
        return clueBlockDefault_ ? &TGrid::MakeClueSquare : &TGrid::MakeBlock;
    }
    TSquareAction ClueSquareAction() const
    {
        return clueBlockDefault_ ? &TGrid::MakeBlock : &TGrid::MakeClueSquare;
    }
    const TFont &GetLetterFont() const { return letterFont_; }
    void SetLetterFont(const TFont &font);
    /// The character set of the letter font, in which every letter is upper- or lower-cased.
    uint8_t Charset() const { return letterFont_.Charset; }
    std::string GetDefaultWordList() const;
    void SetDefaultWordList(const std::string &name);
    void ResetWordLists();
    /// Points the puzzle's lists at the open lists of the same names after the main window
    /// reopened them; a list no longer open leaves the puzzle's set.
    void RebindWordLists(const std::vector<TWordListEntry> &open);
    const std::vector<std::string> &RtfFontList() const { return rtfFontList_; }
    /// Replaces the rich-text font list and rebuilds the rich-text font table.
    void SetRtfFontList(std::vector<std::string> fonts);
    /// The rich-text header of the font list, and the clue font's place in it (-1 when absent),
    /// as BuildFontTable made them.
    const std::string &RtfHeader() const { return rtfHeader_; }
    int RtfClueFontIndex() const { return rtfClueFontIndex_; }
    void BuildFontTable();
    /// True, after telling the user, when the grid shows the puzzle or the solution view.
    bool RefuseInViewMode();
    /// Shows a view: numbers shown as the view and "Edit with nums" ask (never when there are
    /// no numbers to show), the selection cleared, the squares sized and drawn again.
    void SetView(TGridView view);
    TGridView View() const;
    /// What the window caption adds: " (unmodified)" for a saved puzzle without changes,
    /// otherwise nothing.
    std::string UnmodifiedSuffix() const;

    // --- Counting queries -----------------------------------------------------------------
    int CountBlocks() const;
    int CountLetterSquares(bool filledOnly) const;
    int CountNumberedSquares() const;
    bool HasBars() const;
    bool HasContinuedWords() const;
    int CountUncoveredSquares() const;
    int CountWords(TWordDirection d, bool chain) const;
    int TotalWordCount(bool chain) const;
    int CountUncluedWords() const;
    int CountCluesWithText() const;

    // --- Repainting, cursor and selection ---------------------------------------------------
    void RedrawSquare(const TSquare &square);
    void RedrawSquareAt(TPoint p);
    /// Repaints the 3 x 3 block of squares around p.
    void RedrawAround(TPoint p);
    void MoveCursorTo(TPoint p);
    void ClearSelection();
    void SetCurrentKeyWord(const TKeyWord *keyWord);

    // --- Square changes, symmetry and word starts ------------------------------------------
    void SetLetter(char c, TSquare &square);
    void MakeBlock(TSquare &square);
    void MakeEmptySquare(TSquare &square);
    void EmptyLetterSquare(TSquare &square);
    void MakeClueSquare(TSquare &square);
    void MakeVoid(TSquare &square);
    /// Toggles the left bar of square unless it is the except square.
    void ToggleLeftBar(bool repaint, TSquare &square, const TSquare *except = nullptr);
    void ToggleTopBar(bool repaint, TSquare &square, const TSquare *except = nullptr);
    void ToggleLeftBarSymmetric(TSquare &square);
    void ToggleTopBarSymmetric(TSquare &square);
    /// Runs the action on the square and on its partners by the grid's symmetry.
    void ApplySymmetric(TSquare &square, const std::function<void(TSquare &)> &action);
    void ApplySymmetric(TSquare &square, TSquareAction action);
    /// The positions that the symmetry pairs with p, inside the grid.
    std::vector<TPoint> SymmetricPartners(TPoint p) const;
    /// The user chose a symmetry: the puzzle takes it and the squares whose partners under it
    /// are of another kind are selected; no square changes.
    void ChangeSymmetry(TSymmetry symmetry);
    /// Replaces the square by a clue square with its properties; records no undo.
    TClueSquare &ConvertToClueSquare(TSquare &square);
    /// Replaces a clue square by a plain square with its properties; records no undo.
    TSquare &ConvertToPlainSquare(TClueSquare &square);
    void ToggleLetterCase(TSquare &square);
    void UpdateWordStarts(TPoint p);
    void UpdateSquareRect(TSquare &square);

    // --- Undo -------------------------------------------------------------------------------
    void PushSquareUndo(const TSquare &square);
    void PushEmptyUndo(const TSquare &square);
    void Undo();
    /// Puts a square back as an undo record says.
    void UndoRecord(const THistRecord &record);
    /// Puts a square back as a haProperties snapshot holds it, kind and object included.
    void RestoreSquareSnapshot(TSquare &square, const TSquareSnapshot &snapshot);

    // --- Word reading -----------------------------------------------------------------------
    TPoint FindWordStart(TPoint p, TWordDirection d) const;
    TPoint FindWordEnd(TPoint p, TWordDirection d) const;
    /// The letter bytes of the word through p; with follow also of its continuations and
    /// linked entries, each part read once however the stored marks and links loop.
    std::string GetWord(TPoint p, TWordDirection d, bool follow) const;
    std::string GetWordEntryText(TPoint p, TWordDirection d) const;
    void CollectWordSquares(TPoint p, TWordDirection d, std::vector<TSquare *> &list, bool follow);

    // --- Whole words and bulk changes --------------------------------------------------------
    /// Writes a word from p in direction d (the prepared word, or text made into letters).
    void PlaceWord(TPoint p, TWordDirection d, bool terminate, const std::string *prepared,
                   bool repaint, const std::string &text);
    void PlaceWordAtCursor(TWordDirection d, const std::string &text, bool terminate,
                           const std::string *prepared, bool repaint);
    /// Clears the word through the cursor, and deletes it from the default word list first when
    /// asked; a word with blanks is refused (ECaptionedError) before anything changes.
    void DeleteCurrentWord(bool fromWordList);
    /// Writes a text (trimmed of blanks) over the word through the cursor, in the other
    /// direction when the cursor's word is a single letter.
    void PasteWordsAtCursor(std::u16string text);
    /// Marks the word through the cursor as continued in a direction, or no longer; a
    /// one-letter word is refused (ECaptionedError) before anything changes.
    void ToggleContinuation(TWordDirection d);
    void ConvertToShape(bool blocksToo);
    /// Clears the parts of the grid a combination of TGridPart names, as one undo step.
    void ClearParts(unsigned parts);
    void ClearAll();
    void ClearVoids();
    void ClearBlocks();
    void RemoveAllBars();
    void ClearLettersAndClues(TSquare &square);
    void DeleteAllLetters();
    void AddBarsAroundClueSquares();
    /// Transposes the grid: rows become columns. A grid with clue squares or linked clues is
    /// refused (ECaptionedError) before anything changes.
    void FlipPattern();
    void ClearPreviewLetters(bool repaint);
    void ClearMarks();
    /// The "Square properties" dialog for the cursor square, or for every selected square: on
    /// OK the cursor square takes the whole preview, or each selected square the properties
    /// the user changed.
    void EditSquareProperties();
    /// Gives one selected square the changed properties of the preview, changing its kind
    /// (and object) as the type asks.
    void ApplyPropertiesToSquare(TSquare &square, const TPropSquare &preview);
    /// The properties in which the square differs from the preview, added to the set of those
    /// the dialog shows without a value.
    void MarkDifferingProperties(const TSquare &square, const TPropSquare &preview,
                                 unsigned &differing) const;
    /// Records every property of the square for undo (haProperties).
    void PushPropertiesUndo(TSquare &square);

    // --- Clues ------------------------------------------------------------------------------
    /// Assigns text lines as clues to the across entries, then the down entries. Too few lines,
    /// or lines that cannot be read, throw ECaptionedError (caption "Open Puzzle"); more lines
    /// than entries are a notice in the report.
    TReadReport ImportClues(std::vector<std::string> lines);
    /// Empties every clue, keeping the formats of clues that match their answers; linked clues
    /// go. The window asks the user first.
    void DeleteAllClues();
    /// Fills the missing reference texts of later members of linked groups.
    void FillLinkTexts();
    void AppendEnumeration(const TClue &clue, std::string &text) const;
    /// Detaches clues whose answer left the grid (keeping those with text as spare clues),
    /// re-attaches spare clues to complete words with their answer, and renumbers. Returns the
    /// texts (UTF-8, one line each) of the clues with text that this call dropped.
    std::vector<std::string> SyncCluesWithAnswers(bool noReattach);
    /// Brings the clues in line with the answers before a save and returns the texts of the
    /// clues the saved file will not hold that the user has not been told of: those dropped now,
    /// and the spare clues (no file holds them), whenever they became spare, that no earlier
    /// call named.
    std::vector<std::string> CluesLeftOutOfSave();
    /// The texts of the spare clues, one line each.
    std::vector<std::string> SpareClueTexts() const;
    /// A clue's text as the user reads it, on one line, in UTF-8.
    std::string ClueTextLine(const TClue &clue) const;
    /// The texts of the clues with text that no clue list shows: clues on squares where no
    /// clued entry starts, and the own texts of later members of linked groups.
    std::vector<std::string> CluesOffListedEntries() const;
    /// The reference text of a later member whose head has the number text.
    std::string FormatLinkText(const std::string &headNumber, TWordDirection headDirection,
                               TWordDirection memberDirection) const;
    std::unique_ptr<TClue> NewClueForEntry(const TSquare &square, TWordDirection d) const;

    // --- Answer lists and grid texts ----------------------------------------------------------
    std::string GetDisplayAnswer(TPoint p, TWordDirection d) const;
    /// Whether the entry's clue has a display answer that still stands for the entry's letters,
    /// all of them filled in: the one GetDisplayAnswer gives.
    bool ShowsDisplayAnswer(TPoint p, TWordDirection d) const;
    /// The entry's letters as clue lists show them without a display answer: in lower case (a
    /// single letter in upper case, an empty square as "?"), laid out by the format when given.
    std::string LaidOutAnswer(TPoint p, TWordDirection d, const std::string &format) const;
    void ListAnswers(std::vector<std::string> &list, bool raw, int caseMode);
    std::vector<TAnswerEntry> AnswersByLetter() const;
    /// The answers in the puzzle's own random order, drawn from RandomSeed.
    std::vector<TAnswerEntry> AnswersInRandomOrder() const;
    std::string UsedLetters() const;
    std::string CodeLetterOrder() const;
    void MakeRandomCode();
    std::string PositionLabel(bool column, int n) const;
    std::string GetWordLengthCounts(int length) const;
    std::string GetSolutionString() const;
    /// The letters under a key word; unless raw, its display text while it still matches them
    /// (a display text that no longer matches is dropped).
    std::string GetKeyWordText(TKeyWord &keyWord, bool raw) const;

    // --- Numbering and grid checks ------------------------------------------------------------
    void Renumber();
    void RenumberAndShowStats();
    std::string StandardNumberAt(int index) const;
    void CheckGridStyle();
    /// The "Finished?" check before output; throws (EAbort or the validation error) to stop it.
    void CheckFinished(bool checkOnly);
    void SetAllowOneLetterWords(bool allow);
    bool IsCoded() const { return Numbering.Scheme == nsCoded; }
    bool IsUnnumbered() const { return Numbering.Scheme == nsNone; }
    bool IsSudoku() const { return Kind == pkSudoku; }
    bool IsWordSearch() const { return Kind == pkWordSearch; }
    bool HasClueSquares() const;
    bool HasBlocks() const;
    bool HasEmptySquares() const;
    bool HasCustomNumbers() const;
    bool FitsOlderReaders() const;
    /// What a file of the older version 4 (".QV4") cannot hold of the puzzle, each named for the
    /// user; empty when such a file holds all of it.
    std::vector<std::string> OldFormatLosses() const;
    bool HasMultiLetterSquares() const;
    bool HasLinkedClues() const;
    bool HasClueCitations() const;
    bool HasCluesToShow() const;
    int CountVisibleLetters() const;
    void ShowAllLetters(int ignored = 0);
    void SelectCodeHintLetters();
    std::string GetCodeKeyText() const;
    /// Every answer once (a linked group once), sorted.
    std::vector<std::string> GetAnswerList();
    std::string GetAnswerListText();
    void DeselectSquare(TSquare &square);
    void ToggleSquareSelection(TSquare &square);
    void ClearSquareLetterAndClues(TSquare &square);
    TPoint NextSquarePosition(TPoint p, TWordDirection d) const;
    /// The square an arrow of a clue square leads into and the direction of its entry; null
    /// for an unknown kind or a neighbour outside the grid.
    const TSquare *ArrowTargetSquare(TPoint clueSquare, int kind, TWordDirection &d) const;

    // --- Native grid section --------------------------------------------------------------
    /// Writes the grid section (width and height first), the clues first kept in step with the
    /// answers. Leaves the modified mark alone: the saver clears it once the file is safely
    /// written.
    void SaveToStream(TStream &stream);
    /// Writes the grid section as the grid stands, its clues not first kept in step with the
    /// answers (which only moves clues or takes them off): no smaller than what SaveToStream
    /// writes of a numbered grid.
    void WriteGridSection(TStream &stream);
    /// Reads the grid section after its width and height. Throws EStreamError for a damaged
    /// section and ECaptionedError with an error message the file carries; the grid is then to
    /// be discarded.
    /// The information the file carries for the user is handed back, not shown.
    TReadReport LoadFromStream(TStream &stream, bool readSquares, bool keepSettings,
                               bool blankAnswers);
    /// The key-word record: a count, then each key word's geometry and display text.
    std::string SaveKeyWords() const;
    /// Replaces the key words from a key-word record; throws EStreamError, changing nothing, for
    /// a record that is cut short or holds a key word outside the grid or not straight.
    void LoadKeyWords(const std::string &bytes);
    /// The reference texts of the later members of linked groups, across then down.
    std::string SaveLinkEntryTexts() const;
    void LoadLinkEntryTexts(const std::string &bytes);
    /// The custom number labels of the entries, across then down.
    std::string SaveClueLabels() const;
    void LoadClueLabels(const std::string &bytes);
    /// Throws EStreamError unless every link of every clue is part of a well-formed group: its
    /// neighbours lie in the grid, point back at it, and the group has one head and no loop.
    void CheckLinks() const;
    /// Dissolves what does not hold together of the links: a member whose neighbours do not name
    /// it back leaves its group, and a group that loops without a head is dissolved. The clues
    /// keep their texts. Returns whether any link was dropped; CheckLinks passes afterwards.
    bool RepairLinks();

    // --- Key words: picking squares, hidden and accidental words ------------------------------
    /// Adds the square to the key word being picked, or takes it out again; a 51st square is
    /// ignored. Shows the key word's letters in the status bar.
    void ToggleKeyWordSquare(TPoint p);
    /// Ends picking squares when Ctrl is released in key-word mode: the picked squares become a
    /// new key word, which is returned for the key-word dialog (null when none were picked).
    TKeyWord *FinishKeyWordPick();
    /// The letters of the squares that no key word covers, or the typed hidden message while
    /// they still spell it; select selects those squares, mark sets their mark flag.
    std::string GetHiddenWord(bool select, bool mark);
    std::string GetHiddenWordPlain() { return GetHiddenWord(false, false); }
    /// Writes a hidden message into the squares that no key word covers.
    void SetHiddenWord(const std::string &text);
    /// Looks for words of the named open word list (at most maxScore), or of the blacklist of the
    /// theme-lists folder, that read in any of eight directions in the grid without being one of
    /// its entries or key words. Returns true when it found any; throws ECaptionedError when the
    /// word list is not open.
    bool FindAccidentalWords(bool useBlacklist, const std::string &listName,
                             std::vector<TAccidentalWord> &result, int maxScore);

    // --- Pictures --------------------------------------------------------------------------
    /// A square holds a picture of its own.
    bool HasPictures() const;
    /// A square holds a picture that the view shows: for the puzzle view (0) on a square whose
    /// formatting is not drawn in the solution, for the solution views (1, 2) on one whose
    /// formatting is; false for any other view.
    bool HasPicturesForView(uint8_t view) const;
    /// Loads a picture from a file (the clipboard's picture when the name is empty), asks the
    /// host where it goes, starting from NewPicturePlacement, and places it. False when the
    /// user cancelled; the grid is then unchanged. Throws EQvError when there is no picture to
    /// load, the grid unchanged.
    bool InsertPicture(const std::string &fileName);
    /// Where a new picture of that size in pixels goes at first: over the selected block, else
    /// from the cursor over the squares it fills at its own size; with a border, no arrow.
    TPicturePlacement NewPicturePlacement(TSize pictureSize) const;
    /// Places a picture over its block (taken from the placement) and takes it over.
    TPasteImage &PlacePicture(const TPicturePlacement &placement,
                              std::unique_ptr<TPasteImage> picture);
    /// Places a picture again with new values; it stays at its place in the picture list.
    void ReplacePicture(TPasteImage &picture, const TPicturePlacement &placement);
    /// Uncovers the picture's block and hands the picture back to be freed once nothing uses it
    /// any more (it may be in the middle of one of its own event handlers).
    std::unique_ptr<TPasteImage> RemovePicture(TPasteImage &picture);
    void CursorToFirstOpenSquare();
    /// The four strips of grid lines round a bordered picture.
    void DrawPictureFrame(TCanvas &canvas, const TPasteImage &picture) const;

    // --- Square size and drawing ---------------------------------------------------------------
    /// Receives the rectangles of grid lines and borders: a canvas's rectangle fill, or the
    /// scripter's box.
    using TFillRoutine = std::function<void(const TRect &)>;

    /// Derives the line, bar and border widths and every square's rectangle from a square size.
    void SetSquareSize(int size);
    /// SetSquareSize, then the letter font and the size of the control that shows the grid.
    void ApplySquareSize(int size);
    /// The size in pixels of the control that shows the grid.
    TSize ControlSize() const;
    void SetSquareBounds(TSquare &square);
    /// Where the drawing space starts inside the control: half a line and the border margin.
    int DrawingOffset() const { return Layout.LinePixels / 2 + Layout.BorderMargin; }
    void SetViewportOrigin(TCanvas &canvas) const;
    /// Draws the grid: lines, squares, arrows, key words and the cursor.
    void Paint(TCanvas &canvas);
    /// The grid lines and the thick border as rectangles (hairlines as pen lines on a canvas).
    void DrawGridLines(TCanvas *canvas, const TFillRoutine &fill);
    /// The squares inside the canvas's clip rectangle, or all of them while printing.
    void DrawSquares(TCanvas &canvas);
    /// The text height by which letters are centred in their squares.
    int MeasureLetterBaseline(TCanvas &canvas) const;
    /// How far corner texts stand in from the square's corner.
    int CornerInset() const;
    /// The arrows of clue squares and continued words, on the canvas or else through the
    /// scripter.
    void DrawArrows(TCanvas *canvas, TScripter *scripter);
    /// True when an arrow kind from a clue square (or a picture's arrow square) at a position
    /// still leads into an entry.
    bool ArrowLeadsIntoEntry(TPoint source, int kind) const;
    void DrawKeyWords(TCanvas &canvas);
    /// The outline of a straight key word from start to end.
    void DrawKeyWordOutline(TCanvas &canvas, TPoint start, TPoint end);
    /// A circle in each listed square of a key word.
    void DrawKeyWordSquares(TCanvas &canvas, const TKeyWord &keyWord);
    TColor GetKeyWordColour() const;
    /// Shows (repaints with) or erases the cursor marker.
    void DrawCursor(bool show);
    void ShowCursor() { DrawCursor(true); }
    /// True when the cursor marker is drawn at all in the present state.
    bool CursorVisible() const;
    /// Draws the cursor marker onto the canvas (the last step of Paint).
    void DrawCursorMarker(TCanvas &canvas);
    /// Puts the mouse pointer on the centre of the cursor square.
    void CentrePointerOnCursor();
    /// The screen colours of the settings.
    TGridColours Colours() const;

    // --- Keyboard, mouse, cursor and selection -------------------------------------------------
    /// Editing keys (virtual-key codes, shift bits of KeyCodes.h); true when the key was taken.
    bool KeyDown(uint16_t key, uint8_t shift);
    /// Key release: finishes a key word picked square by square with Ctrl.
    void KeyUp(uint16_t key, uint8_t shift);
    /// A typed character.
    void KeyPress(char16_t c);
    void DblClick();
    /// Mouse events at points of the control that shows the grid.
    void MouseDown(uint8_t button, uint8_t shift, int x, int y);
    void MouseMove(uint8_t shift, int x, int y);
    void MouseUp(uint8_t button, uint8_t shift, int x, int y);
    /// The square under a point of the control, clamped to the grid.
    TPoint SquareAtPixel(int x, int y) const;
    /// A character typed from the character dialog, as from the keyboard.
    void TypeCharacter(char16_t c);
    /// A mouse button pressed on a placed picture: the right button opens its properties.
    void PictureMouseDown(TPasteImage &picture, uint8_t button);
    /// The picture dialog for a placed picture: OK places it again with the values chosen,
    /// "&Delete" removes it (and frees it).
    void EditPictureProperties(TPasteImage &picture);
    void SetDirection(TWordDirection d);
    void ToggleDirection();
    void AdvanceCursor();
    void JumpToWordStart(bool across, bool forward);
    void UpdateStatusBar();
    /// Sets the selected flag on the squares of the rectangle from SelAnchor to a that are not
    /// in the rectangle from SelAnchor to b.
    void SetRectSelection(bool select, TPoint a, TPoint b);
    void SelectWord(TPoint p, TWordDirection d, bool follow);
    void SelectWordAtCursor(TWordDirection d, bool follow);
    void SelectCurrentWord();
    void ClearSelectedSquares();
    void MakeSelectionVoid();
    /// The first selected square and the run of selected squares right of and below it, as
    /// (x1, y1, x2, y2); all 0 without a selection.
    TRect GetSelectionRect() const;

    // --- Sudoku and word-search set-up --------------------------------------------------------
    /// Lays out the boxes of a square grid as bars, as one undo group.
    void SetSudokuBoxes(int boxWidth, int boxHeight);
    /// The box size from the bars of row 1 and column 1.
    void FindSudokuBoxSize(int &boxWidth, int &boxHeight) const;
    void MakeSudoku();
    void MakeWordSearch();
    /// Shows a text about the givens as the grid control's long hint and in the status bar.
    void SetGivensHint(const std::string &text);

    /// Recomputes every square's word-break marks: where a multi-word answer of a grid without
    /// bars breaks between two of its squares.
    void MarkEnumerationBreaks();

    // --- Clue databases ---------------------------------------------------------------------
    /// The database record of a clue written for the answer's letters: its plain text, the
    /// answer as the clue shows it (else lower-cased in the format), its citation and the date
    /// text. None when the clue has no text.
    std::unique_ptr<TClueData> MakeClueData(const std::string &answer, const TClue &clue,
                                            const std::string &date) const;
    /// Attaches the puzzle to the clue database of a name (in the clue-database folder, ".csv"
    /// unless it has an extension) or path, creating an empty database when there is none; an
    /// empty name detaches it. The same database again changes nothing. A malformed database
    /// raises its format error and leaves the grid without one.
    void SetClueDatabase(const std::string &name);
    /// Gives every complete entry without a clue for its present answer one from the database
    /// of a path, as the preferences choose, and tells the user how many were found; a
    /// malformed database raises its format error.
    void UseDatabaseClues(const std::string &path);

    // --- Puzzle XML ---------------------------------------------------------------------------
    /// Writes the puzzle as a "rectangular-puzzle" element, the last child of parent. answers,
    /// when given, receives the answer list; error receives a clue-square problem, if any.
    void SaveToXml(pugi::xml_node parent, TXmlSaveOptions &options,
                   std::vector<std::string> *answers, std::string &error);
    /// Fills the grid from the XML text of a "rectangular-puzzle" element. Throws ECaptionedError
    /// (caption "Open Puzzle") for an unsupported puzzle, and EQvError for a value that does not
    /// fit the grid; the grid then holds what was read so far and is to be discarded. The undo
    /// history is empty afterwards. Returns the clues that the grid could not hold, for the
    /// caller to tell the user.
    TXmlReadReport LoadFromXml(const std::string &text);
    std::u16string GridTextToWide(const std::string &text) const;
    std::u16string ClueTextToWide(const std::string &text) const;
    std::string WideToGridText(std::u16string_view text) const;
    std::string WideToClueText(std::u16string_view text) const;
    std::string GridTextToUtf8(const std::string &text) const;
    /// The square at a 0-based index counted row by row (across) or column by column (down).
    const TSquare &SquareInReadingOrder(int index, TWordDirection d) const;

private:
    void setLetterOnLetterSquare(char c, TSquare &square);
    TSquare &replaceSquare(TSquare &square, std::unique_ptr<TSquare> replacement);
    void clearArrowsAround(TPoint p);
    void updateStartsAroundNonLetter(TPoint p);
    void updateStartsAroundLetter(TPoint p, TWordDirection d);
    void toggleBar(bool repaint, TSquare &square, const TSquare *except, TWordDirection d);
    void setVoidRect(TSquare &square);
    void applyEdgeRules(TPoint p, TWordDirection d, bool forBar);
    void toggleBarAt(TPoint p, TWordDirection kind);
    void extendSelection(TPoint oldCursor);
    void arrowKeyDown(uint16_t key, uint8_t shift);
    void toggleBarOnEdge(TPoint square, TWordDirection kind);
    void clearCursorSquare();
    void deleteKey(bool ctrl, bool alt);
    bool doubleClickEdit();
    void toggleBarNearClick(TWordDirection kind);
    void finishKeyWordLine();
    template <typename Visit>
    void walkWord(TPoint p, TWordDirection d, bool follow, Visit visit) const;
    void detachClueForWord(TSquare &square, TWordDirection d, const std::string &word,
                           const std::string &text);
    void terminateWord(TPoint p, TWordDirection d);
    void buildSquares();

    int width_;
    int height_;
    // The spare clues' texts as the last save named them, so that each is named once.
    std::vector<std::string> spareTextsNamed_;
    TMainServices &main_;
    TGridHost &host_;
    // Kept between the events of one gesture only; the grid's own input code alone changes it.
    TGridEditState editing_;
    TFont letterFont_;
    std::vector<std::string> rtfFontList_;
    std::string rtfHeader_;
    int rtfClueFontIndex_ = -1;
    bool modified_ = false;
    int changeCount_ = 0;
    TSymmetry symmetry_ = symNone;
    TColor clueSquareColour_ = clNone;
    bool clueBlockDefault_ = false;
    std::unique_ptr<THistList> history_;
    std::unique_ptr<const TSquare> sentinel_;
    std::vector<std::unique_ptr<TSquare>> squares_;
};

/// The n-th square (from 1) that carries a number; null when there are fewer.
const TSquare *FindNumberedSquare(const TGrid &grid, int n);
int CountClueSquares(const TGrid &grid);
/// The file name without extension, or the suggested name of an untitled puzzle.
std::string GetPuzzleName(const TGrid &grid);
/// Any entry whose clue's citation is a web address or relative path.
bool HasClueHintUrls(const TGrid &grid);
bool IsOldFormatFile(const TGrid &grid);
bool IsXmlFile(const TGrid &grid);

/// Canvases that output sets while it renders a grid into an old-style metafile (empty on
/// screen): multi-letter texts are measured on the first; letters are measured on the second and
/// drawn left-aligned at the square's centre less half their width.
extern TCanvas *LetterMeasureCanvas;
extern TCanvas *LetterAlignCanvas;
/// The default symbols of a sudoku of n symbols: "1" to n up to 9, n letters from "A" for 17 to
/// 26, else the ten digits followed by letters ("0123456789ABCDEF" for 16).
std::string DefaultSudokuSymbols(int n);
