// Every item of the main window's menus, walked on five kinds of puzzle: each is there, in its
// menu, with its caption and keys, and shows, works and is ticked as the menus' rules say for
// the puzzle's state. An item missing or added without its row fails the walk.

#include "ShellFixture.h"
#include "app/ui/CWWin.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/KeyWord.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace {

// The puzzles of the walk, as bits of a mask.
enum TKindBit : unsigned
{
    // Each kind is a single bit, so a mask in a row takes in a puzzle exactly when mask & kind is
    // not zero. Blocked | Sudoku | WordSearch, for example, is 1 + 8 + 16 = 25; Barred gives 2 &
    // 25 = 0 and is left out.
    Blocked = 1,     // a crossword of blocks: letters, a given letter, a key word, a clue
    Barred = 2,      // a coded crossword of bars, numbered in the order of its letters
    ClueSquares = 4, // an arrowword with a clue square, not square
    Sudoku = 8,      // a 9 x 9 sudoku
    WordSearch = 16, // a word search with a key word
    Crosswords = Blocked | Barred | ClueSquares,
    // The sum of the five bits. A sixth kind would need the value 32 and an All of 63, and also an
    // entry in Kinds, a name in kindName and a case in makePuzzle.
    All = 31,
};
// The walk makes its puzzles and then visits them in this order. A kind that is not listed here is
// never tested, whatever the rows say of it.
constexpr TKindBit Kinds[] = {Blocked, Barred, ClueSquares, Sudoku, WordSearch};

// Expects one single bit. A combined mask such as Crosswords matches no case and would be reported
// as a word search, so callers pass an entry of Kinds.
const char *kindName(unsigned kind)
{
    switch (kind) {
    case Blocked:
        return "blocked";
    case Barred:
        return "barred";
    case ClueSquares:
        return "clue-square";
    case Sudoku:
        return "sudoku";
    default:
        return "word search";
    }
}

// One item: where it is, what it reads, its keys, and on which puzzles it shows, can be chosen
// and is ticked.
struct TItemRow
{
    // Object name of the menu that holds the item directly: an item of a submenu names the
    // submenu, not the top menu above it.
    const char *menu;
    // Object name of the action or, for an item that opens a submenu, of that QMenu.
    const char *name;
    // Compared character by character, with the & of the access key, the doubled && of a literal
    // ampersand and any trailing space, as in "&View ".
    const char *caption;
    // Read by QKeySequence, so it is the key combination that counts. An empty text stands for an
    // item without a shortcut.
    const char *keys;
    // The item's own visibility, whatever its parent does. Cut has All although its submenu
    // EditWordSubmenu shows for Crosswords only, and the items of ClueMenu have All although that
    // menu is hidden for a sudoku.
    unsigned visible;
    // Compared only on puzzles where the item is visible; in a row whose visible mask is 0 this
    // value is never tested.
    unsigned enabled;
    // Unlike enabled, this is compared on hidden items too, so an item that stays ticked after it
    // is hidden fails.
    unsigned checked;
};

constexpr unsigned NotCrosswords = Sudoku | WordSearch;
// 31 without 8 is 23, the bits of the other four kinds.
constexpr unsigned NotSudoku = All & ~Sudoku;

// The items of the Parts' menu tables, in menu order; the fill menu of a running fill and the
// recent files (which change with use) are not part of the walk.
const TItemRow Rows[] = {
    {"File1", "New1", "&New...", "Ctrl+N", All, All, 0},
    {"File1", "Open1", "&Open...", "Ctrl+O", All, All, 0},
    {"File1", "Save1", "&Save", "Ctrl+S", All, All, 0},
    {"File1", "Saveas1", "Save &as...", "", All, All, 0},
    {"File1", "Close1", "&Close", "", All, All, 0},
    {"File1", "Templates1", "&Templates", "", All, All, 0},
    {"Templates1", "Saveastemplate1", "&Save as template...", "", All, All, 0},
    {"Templates1", "Applysettingsfromtemplate1", "&Apply settings from template...", "", All, All,
     0},
    {"File1", "Webexport1", "&Web export", "", All, All, 0},
    {"Webexport1", "Publishtotheweb1", "Publish to the web...", "", All, All, 0},
    {"Webexport1", "Exporttofiles1", "Export to files...", "", All, All, 0},
    {"Webexport1", "ExportClick", "Printable static page...", "", All, All, 0},
    {"File1", "Export1", "&Export...", "Ctrl+Shift+E", All, All, 0},
    // Shown once something is saved in the exports folder.
    {"File1", "Exportformat1", "Export format", "", 0, All, 0},
    {"File1", "Copytoclipboard1", "Cop&y to Clipboard", "", All, All, 0},
    {"Copytoclipboard1", "Puzzle1", "Puzzle", "", All, All, 0},
    {"Copytoclipboard1", "Solution1", "Solution", "", All, All, 0},
    {"Copytoclipboard1", "NumberedSolution1", "Numbered Solution", "", Crosswords, All, 0},
    {"Copytoclipboard1", "CodeGrid1", "Code Grid", "", Barred, All, 0},
    {"Copytoclipboard1", "CodeSolution1", "Code Solution", "", Barred, All, 0},
    {"Copytoclipboard1", "CodeSolTxtMen", "Code Solution text", "", Barred, All, 0},
    {"Copytoclipboard1", "Clues1", "Clues", "", Blocked, All, 0},
    {"Copytoclipboard1", "Answers1", "Answers", "", Blocked, All, 0},
    {"Copytoclipboard1", "Explanations1", "Explanations", "", 0, All, 0},
    {"Copytoclipboard1", "FillinWords1", "Fill in Words", "", Crosswords, All, 0},
    {"Copytoclipboard1", "WordList1", "Word List", "", NotSudoku, All, 0},
    {"Copytoclipboard1", "KeyWordGrid1", "Key word grid", "", Blocked, All, 0},
    {"Copytoclipboard1", "KeyWordGridSolution1", "Key word grid solution", "", Blocked, All, 0},
    {"File1", "WordPrintMen", "Print/Export Worksheet...", "Ctrl+P", Blocked | WordSearch, All, 0},
    {"File1", "Print1", "&Print...", "Ctrl+Shift+P", All, All, 0},
    {"File1", "Printersetup1", "Printer setup...", "", All, All, 0},
    {"File1", "Pagesetup1", "Page setup...", "", All, All, 0},
    {"File1", "Headers1", "&Headers...", "", All, All, 0},
    {"File1", "Information1", "&Information...", "", All, All, 0},
    {"File1", "Statistics1", "&Statistics...", "Ctrl+T", NotSudoku, All, 0},
    {"File1", "Exit1", "E&xit", "", All, All, 0},

    {"EditMenu", "Undo1", "&Undo", "Alt+Backspace", All, 0, 0},
    {"EditMenu", "EditWordSubmenu", "Current &word", "", Crosswords, All, 0},
    {"EditWordSubmenu", "Cut", "Cu&t", "Ctrl+X", All, All, 0},
    {"EditWordSubmenu", "Copy", "&Copy", "Ctrl+C", All, All, 0},
    {"EditWordSubmenu", "Paste", "&Paste", "Ctrl+V", All, All, 0},
    {"EditWordSubmenu", "DeleteMenu", "D&elete", "Shift+Del", All, All, 0},
    {"EditWordSubmenu", "DelWMen", "&Delete from list", "Ctrl+D", All, All, 0},
    {"EditWordSubmenu", "SelWord", "Se&lect word", "Ctrl+L", All, All, 0},
    // Typing across, only the item that continues down shows.
    {"EditWordSubmenu", "DoAcMen", "Continue word across", "", 0, All, 0},
    {"EditWordSubmenu", "DoDownMen", "Continue word down", "", Crosswords, All, 0},
    {"EditMenu", "Squareproperties1", "&Square properties", "Alt+Return", All, All, 0},
    {"EditMenu", "ChangecaseMen", "C&hange case", "Ctrl+Y", All, All, 0},
    {"EditMenu", "InsCharMen", "I&nsert character...", "", All, All, 0},
    {"EditMenu", "SelSymSqMen", "Select sy&mmetric squares", "Ctrl+M", Blocked, All, 0},
    {"EditMenu", "SelLetVisMen", "Select letters &visible in puzzle", "",
     Blocked | Sudoku | WordSearch, All, 0},
    {"EditMenu", "RepLetmen", "&Replace letters...", "", All, All, 0},
    // The clipboard holds text, no picture.
    {"EditMenu", "Pasteimage1", "&Paste image...", "", All, 0, 0},
    {"EditMenu", "Insertimagefile1", "&Insert image file...", "", All, All, 0},

    {"Grid1", "Properties1", "&Properties...", "", All, All, 0},
    {"Grid1", "Font1", "&Font...", "", All, All, 0},
    {"Grid1", "Symmetry1", "&Symmetry", "", Crosswords, All, 0},
    {"Symmetry1", "None1", "&None", "", All, All, All & ~Blocked},
    {"Symmetry1", "Normal1", "No&rmal", "", All, All, Blocked},
    {"Symmetry1", "Dual1", "&Dual", "", All, All & ~ClueSquares, 0},
    {"Symmetry1", "Leftright1", "&Left/right", "", All, All, 0},
    {"Symmetry1", "Topbottom1", "&Top/bottom", "", All, All, 0},
    {"Grid1", "Viewpuzzle1", "&View ", "", All, All, 0},
    {"Viewpuzzle1", "EditView0", "For &editing", "Ctrl+Alt+E", All, All, All},
    {"Viewpuzzle1", "Puzzleview1", "&Puzzle ", "Ctrl+Alt+P", All, All, 0},
    {"Viewpuzzle1", "SolutionView1", "&Solution", "Ctrl+Alt+S", All, All, 0},
    {"Viewpuzzle1", "HideEditNumbersMen", "&Hide numbers when editing", "", All, All, 0},
    {"Grid1", "Stylechecking1", "&Style checking", "", Crosswords, All, 0},
    {"Stylechecking1", "USCheck", "&American (2 letter words && unchecked)", "", All, All, 0},
    {"Stylechecking1", "UKCheck", "&Cryptic/quick (2 letter words && consecutive unchecked)", "",
     All, All, Blocked},
    {"Stylechecking1", "TwoLetCheck", "&2 letter words", "", All, All, 0},
    {"Grid1", "LockGridMen", "Loc&k grid", "", All, All, 0},
    {"Grid1", "Gridlibrary1", "Grid &Library", "", Crosswords, All, 0},
    {"Gridlibrary1", "UseGrid", "&Use grid library...", "", All, All, 0},
    {"Gridlibrary1", "AddGridPat", "&Add to grid library...", "", All, All, 0},
    {"Gridlibrary1", "AddGridPats", "Add &patterns from files...", "", All, All, 0},
    {"Gridlibrary1", "Mergegridlibraries1", "&Merge grid libraries...", "", All, All, 0},
    {"Grid1", "Flippattern1", "Fl&ip pattern", "", All, All, 0},
    {"Grid1", "FillBlocks1", "Fill &Blocks...", "", Crosswords, All, 0},
    {"Grid1", "FillRandLetMen", "Fill rando&m letters", "", NotSudoku, All, 0},
    {"Grid1", "Resize1", "Resi&ze...", "", All, All, 0},
    {"Grid1", "BarsRoundClues", "Add bars around clue squares", "", ClueSquares, All, 0},
    {"Grid1", "RemoveBlanks1", "&Convert to shape/outline", "", All, All, 0},
    {"Grid1", "Deleteall1", "&Delete all", "", All, All, 0},
    {"Deleteall1", "ClearLetters1", "&Letters", "", All, Blocked, 0},
    {"Deleteall1", "RemBlockMen", "&Blocks", "", All, Blocked, 0},
    {"Deleteall1", "DelBarsMen", "&Bars", "", All, Barred | Sudoku, 0},
    {"Deleteall1", "DelKeyWordsMen", "&Key words", "", All, Blocked | WordSearch, 0},
    {"Grid1", "CodeBreak", "", "", Barred, All, 0},
    // The barred puzzle uses the sequential code, which no new random code replaces.
    {"Grid1", "NewCodeMen", "&Generate new code", "", Barred, All & ~Barred, 0},
    {"Grid1", "SeqCodeMen", "&Use sequential code", "", Barred, All, Barred},
    {"Grid1", "CodeHintMen", "Code &hint letters...", "", Barred, All, 0},
    {"Grid1", "CheckSudokuMen", "Check Sudo&ku", "Ctrl+K", Sudoku, All, 0},

    {"WordsMenu", "AutoFindMenu", "&AutoFind", "Ctrl+A", Crosswords, All, 0},
    {"WordsMenu", "AutoFindAny", "AutoFind (any length)", "Ctrl+Shift+A", Crosswords, All, 0},
    {"WordsMenu", "a2", "a", "Alt+Shift+A", 0, All, 0},
    {"WordsMenu", "AutoFillMenu", "Auto&Fill", "Ctrl+F", Crosswords, All, 0},
    {"WordsMenu", "FillGridMenu", "Fill &Grid...", "Ctrl+Shift+F", Crosswords, All, 0},
    {"WordsMenu", "VocabMen", "Create &vocabulary puzzle...", "", Crosswords, All, 0},
    {"WordsMenu", "WordSearchMen", "Create word search pu&zzle...", "", NotSudoku, All, 0},
    {"WordsMenu", "N1", "", "", NotSudoku, All, 0},
    {"WordsMenu", "WdStatMen", "Words and word s&tatistics...", "Ctrl+Shift+T", NotSudoku, All, 0},
    {"WordsMenu", "KeywordMen", "&Key words...", "", NotSudoku, All, 0},
    {"WordsMenu", "HiddenMen", "Hidden word (unused squares)...", "", WordSearch, All, 0},
    {"WordsMenu", "CheckAccidMen", "Check accidental words...", "", NotSudoku, All, 0},
    {"WordsMenu", "WSFontBreak", "", "", WordSearch, All, 0},
    {"WordsMenu", "WordSearchClueFont", "Font...", "", WordSearch, All, 0},
    {"WordsMenu", "FindWord1", "Find W&ord...", "", All, All, 0},
    {"WordsMenu", "Anagram1", "A&nagram...", "", All, All, 0},
    {"WordsMenu", "ListUsageMenu", "&Change list usage...", "", All, All, 0},
    {"WordsMenu", "PuzWdScoreMen", "Change &scores of words in puzzle...", "", All, All, 0},
    {"WordsMenu", "WordListManager1", "Word List Manager...", "", All, All, 0},

    {"ClueMenu", "EditClueMenu", "&Edit clue...", "Ctrl+E", All, All, 0},
    {"ClueMenu", "ReviewCluesMenu", "&Review/edit clues...", "Ctrl+R", All, All, 0},
    {"ClueMenu", "LinkMenu", "&Link clues...", "", All, All, 0},
    // Only the blocked puzzle orders its clues at random.
    {"ClueMenu", "ResortMen", "Res&ort clues", "", Blocked, All, 0},
    {"ClueMenu", "ClueFontMenu", "Clue &properties...", "", All, All, 0},
    {"ClueMenu", "AddDataCluesMen", "&Use clues from database...", "", All, All, 0},
    {"ClueMenu", "AddPuzCluesMenu", "&Add puzzle clues to database...", "", All, All, 0},
    {"ClueMenu", "Browseclues1", "&Database manager...", "", All, All, 0},
    {"ClueMenu", "ImportClueMen", "&Import clues...", "", All, All, 0},
    {"ClueMenu", "DelCluesMen", "&Delete all clues", "", All, All, 0},

    {"FillPriority1", "Idle1", "Idle", "", All, All, 0},
    {"FillPriority1", "Lowest1", "Lowest", "", All, All, 0},
    {"FillPriority1", "Low1", "Low", "", All, All, 0},
    {"FillPriority1", "Normal2", "Normal", "", All, All, All},
    {"FillPriority1", "Higher1", "Higher", "", All, All, 0},
    {"Options1", "Preferences1", "Preferences...", "", All, All, 0},
    {"Options1", "Display1", "Display...", "", All, All, 0},
    {"Options1", "Clueediting1", "Clue editing...", "", All, All, 0},
    {"Options1", "Customlookups1", "Custom lookups...", "", All, All, 0},
    {"Options1", "Dictionaries1", "Dictionaries...", "", All, All, 0},
    // No one-time hint has been turned off yet.
    {"Options1", "EnableHintMen", "Re-enable all hint messages", "", All, 0, 0},
    {"Options1", "BackupMen", "Backup files and settings...", "", All, All, 0},
    {"Options1", "RestoreMen", "Revert from backup file...", "", All, All, 0},
    {"Window1", "Tile1", "Tile &side by side", "", All, All, 0},
    {"Window1", "Tiletoptobottom1", "Tile &top to bottom", "", All, All, 0},
    {"Window1", "Cascade1", "&Cascade", "", All, All, 0},
    {"Help1", "ContentstF11", "&Contents", "F1", All, All, 0},
    {"Help1", "Keyboard1", "&Keyboard", "", All, All, 0},
    {"Help1", "Mouse1", "&Mouse", "", All, All, 0},
    {"Help1", "WebMen", "Quorvane on the Web", "", All, All, 0},
    // The dictionary product is not part of this program.
    {"Help1", "DictavoSoftwarehompage1", "Dictavo Software hompage", "", 0, All, 0},
    {"Help1", "About1", "&About...", "", All, All, 0},
};

// The top menus: the Clue menu only for puzzles with clues, the fill menu only during a fill.
const std::pair<const char *, unsigned> TopMenus[] = {
    {"File1", All},     {"EditMenu", All},        {"Grid1", All},
    {"WordsMenu", All}, {"ClueMenu", Crosswords}, {"FillPriority1", 0},
    {"Options1", All},  {"Window1", All},         {"Help1", All}};

// Gives each test a new main window without puzzles and the means to fill it. GoogleTest makes a
// new fixture object for each test, so no puzzle or menu state passes from one test to the next
// through main_.
class MenuTableTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        main_->show();
    }

    // Undoes SetUp in reverse order. GoogleTest also calls it after an ASSERT has ended the test
    // body early, so it goes through the windows that are really open rather than those a test
    // meant to make.
    void TearDown() override
    {
        // The puzzles were edited while they were set up. Their modified marks are cleared while
        // the windows still exist, so that the main window does not go away with changes marked as
        // unsaved.
        for (TCWWin *window : main_->PuzzleWindows())
            window->Grid().SetModified(false);
        // The main window has to be gone before the base class takes down the surroundings it was
        // made in.
        main_.reset();
        ShellTest::TearDown();
    }

    // A failure is noted with EXPECT and passed on as null, because GoogleTest's ASSERT macros can
    // only be used in functions that return void. Callers must test the result.
    TCWWin *open(int width, int height)
    {
        TCWWin *window = main_->NewPuzzleFromTemplate("Default", width, height);
        EXPECT_NE(window, nullptr);
        if (window)
            main_->ShowPuzzleWindow(window);
        return window;
    }

    // Opens a puzzle of the right size, clears the settings the rows depend on, adds what is
    // special to the kind and finally puts the cursor, direction and undo history into a known
    // state. Returns null if no window could be made.
    TCWWin *makePuzzle(TKindBit kind)
    {
        // The first choice is the width, the second the height: 12 x 10 for clue squares, 15 x 15
        // for blocks and 9 x 9 for the rest. The unequal sides of the first belong to the row of
        // Dual1, which expects that item disabled there; makeBlocked needs the 15.
        TCWWin *window = open(kind == ClueSquares ? 12
                              : kind == Blocked   ? 15
                                                  : 9,
                              kind == ClueSquares ? 10
                              : kind == Blocked   ? 15
                                                  : 9);
        if (!window)
            return nullptr;
        TGrid &grid = window->Grid();
        // None1 is expected to be ticked on four of the kinds. The blocked puzzle replaces this
        // value in makeBlocked, which therefore has to run later.
        grid.SetSymmetry(symNone);
        // Whatever style the template checks, only the blocked puzzle checks one here.
        grid.StyleCheck = scOff;
        switch (kind) {
        case Blocked:
            makeBlocked(grid);
            break;
        case Barred:
            // Squares count from 1, so the loop includes Height(). In the 9 x 9 grid it puts a bar
            // at the left of (5, 1) down to (5, 9), which gives DelBarsMen something to delete.
            for (int y = 1; y <= grid.Height(); ++y)
                grid.ToggleLeftBar(false, *grid.SquareAt(5, y));
            // The code items, such as CodeGrid1 and CodeHintMen, are expected on this puzzle
            // alone.
            grid.Numbering.Scheme = nsCoded;
            // Decides two rows at once: SeqCodeMen has to be ticked and NewCodeMen disabled.
            grid.Code.SequentialCode = true;
            // Comes after the scheme and the code are set, so that the numbers are worked out from
            // both.
            grid.Renumber();
            break;
        case ClueSquares:
            // The clue square is what sets this puzzle apart: BarsRoundClues is expected here and
            // on no other kind. Renumbering follows because the grid has changed.
            grid.ConvertToClueSquare(*grid.SquareAt(3, 3));
            grid.Renumber();
            break;
        case Sudoku:
            // Three sizes have to agree: nine symbols, boxes of 3 x 3 = 9 squares and the 9 x 9
            // grid that open was asked for. Change one and the others must follow.
            grid.Alphabet = "123456789";
            grid.SetSudokuBoxes(3, 3);
            grid.MakeSudoku();
            break;
        case WordSearch:
            grid.MakeWordSearch();
            // DelKeyWordsMen is expected enabled on this puzzle and the blocked one, the two that
            // are given a key word.
            addKeyWord(grid);
            break;
        // Reached by the combined masks, which are values of TKindBit too; they would get a plain
        // 9 x 9 puzzle.
        default:
            break;
        }
        grid.Cursor = {1, 1};
        // Typing across is what makes DoDownMen show and DoAcMen stay hidden in the rows.
        grid.Direction = wdAcross;
        // Must come after all the edits above: the row of Undo1 expects it disabled on each
        // puzzle, so no step of the set-up may be left to undo.
        grid.History().Clear();
        main_->SetFillPanelState(0);
        return window;
    }

    // Builds the state behind the rows that name Blocked. It relies on the 15 x 15 grid from
    // makePuzzle; a smaller one may not have the square (12, 12).
    static void makeBlocked(TGrid &grid)
    {
        // Replaces the symNone set by makePuzzle, so that Normal1 is the ticked symmetry here.
        grid.SetSymmetry(symNormal);
        // The two blocks are each other's partner under a half turn of the 15 x 15 grid: 16 - 4 =
        // 12 in both directions. With another grid size the second position has to be worked out
        // again.
        grid.MakeBlock(*grid.SquareAt(4, 4));
        grid.MakeBlock(*grid.SquareAt(12, 12));
        const char word[] = "CAT";
        // Columns count from 1 and the characters from 0, hence x - 1: C goes to (1, 1), A to (2,
        // 1) and T to (3, 1). These letters are what ClearLetters1 needs to be enabled.
        for (int x = 1; x <= 3; ++x)
            grid.SetLetter(word[x - 1], *grid.SquareAt(x, 1));
        grid.SquareAt(1, 1)->SetHintLetter(true);
        // Makes UKCheck the ticked style; makePuzzle has switched checking off before, so the
        // other puzzles tick none.
        grid.StyleCheck = scCryptic;
        grid.ClueSettings.ClueProps.ClueOrder = coRandom;
        // Done once the blocks are in place, since they change where words begin.
        grid.Renumber();
        addKeyWord(grid);
    }

    // Adds a key word over the four squares (1, 2) to (4, 2). That fits the 9 x 9 word search as
    // well as the 15 x 15 crossword, and in the latter keeps clear of CAT in row 1 and the block
    // at (4, 4). The grid takes over ownership of the object.
    static void addKeyWord(TGrid &grid)
    {
        auto keyWord = std::make_unique<TKeyWord>();
        keyWord->Start = {1, 2};
        keyWord->End = {4, 2};
        grid.KeyWords.push_back(std::move(keyWord));
    }

    // Opens every menu and submenu as the user would, so that each sets its items.
    void openMenus()
    {
        auto *bar = main_->findChild<QMenuBar *>("MainMenu");
        // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
        // as failed but goes on.
        ASSERT_NE(bar, nullptr);
        // findChildren looks through all levels, so submenus come up in this list as well as in
        // the inner loop. A submenu can thus get the signal more than once, and the handlers have
        // to give the same result when repeated.
        for (QMenu *menu : bar->findChildren<QMenu *>()) {
            // Sending the signal runs the handlers that set the items without putting a popup on
            // the screen. The submenus follow their parent, so what they show is settled after the
            // parent's handler has run.
            emit menu->aboutToShow();
            for (QMenu *submenu : menu->findChildren<QMenu *>())
                emit submenu->aboutToShow();
        }
    }

    // Lives from SetUp to TearDown. The TCWWin pointers the tests hold are plain ones and must not
    // be used after it is reset.
    std::unique_ptr<TMain> main_;
};

// Checks the tables against the real menus, kind by kind. Missing menus and items stop the test,
// since their pointers are used next; wrong properties are only noted, so one run reports all the
// rows that differ.
TEST_F(MenuTableTest, EveryItemOfEveryMenuOnFivePuzzles)
{
    // All five puzzles are open before the first is checked. The walk then switches between them
    // in one main window, so an item that keeps its state from the puzzle before is caught.
    std::map<unsigned, TCWWin *> windows;
    for (const TKindBit kind : Kinds)
        windows[kind] = makePuzzle(kind);
    // The clipboard is shared with whatever ran before, and Pasteimage1 depends on it, so its
    // content is fixed before any menu is opened.
    QApplication::clipboard()->setText("WORD");
    for (const TKindBit kind : Kinds) {
        TCWWin *window = windows[kind];
        ASSERT_NE(window, nullptr) << kindName(kind);
        window->Grid().Cursor = {1, 1};
        main_->findChild<QMdiArea *>()->setActiveSubWindow(window);
        // Lets the change of the active window take effect. The check that follows guards the
        // whole walk: with another puzzle active, the rows would be compared with the wrong kind.
        QApplication::processEvents();
        ASSERT_EQ(main_->ActivePuzzleWindow(), window);
        // Has to follow the activation, as the items are set for the puzzle that is active when
        // their menu opens.
        openMenus();
        const std::string what = kindName(kind);
        for (const auto &[name, visible] : TopMenus) {
            auto *menu = main_->findChild<QMenu *>(name);
            ASSERT_NE(menu, nullptr) << name;
            // For ClueMenu the mask is Crosswords, 7: a sudoku gives 7 & 8 = 0, so the menu must
            // be hidden, while the barred puzzle gives 7 & 2 = 2 and must show it.
            EXPECT_EQ(menu->menuAction()->isVisible(), (visible & kind) != 0)
                << what << ": " << name;
        }
        for (const TItemRow &row : Rows) {
            auto *menu = main_->findChild<QMenu *>(row.menu);
            ASSERT_NE(menu, nullptr) << row.menu;
            // A submenu carries the name on its QMenu, while the entry in the parent menu is that
            // menu's menuAction. So a QMenu is looked for first, and a plain action only if there
            // is none.
            auto *submenu = main_->findChild<QMenu *>(row.name);
            QAction *item = submenu ? submenu->menuAction() : main_->findChild<QAction *>(row.name);
            ASSERT_NE(item, nullptr) << row.name << " is missing";
            // actions() holds the direct entries only, so an item that has moved into a submenu or
            // another menu fails here even though it was found by name.
            EXPECT_TRUE(menu->actions().contains(item)) << row.name << " is not in " << row.menu;
            // A separator has no caption to compare; its place, visibility and the rest are still
            // checked.
            if (!item->isSeparator()) {
                EXPECT_EQ(item->text().toStdString(), row.caption) << row.name;
            }
            EXPECT_EQ(item->shortcut(), QKeySequence(row.keys)) << row.name;
            // For Statistics1 the mask is NotSudoku, 23: the word search gives 23 & 16 = 16,
            // shown, and the sudoku 23 & 8 = 0, hidden.
            EXPECT_EQ(item->isVisible(), (row.visible & kind) != 0) << what << ": " << row.name;
            // A hidden item counts as disabled: its keys do nothing.
            if ((row.visible & kind) != 0) {
                EXPECT_EQ(item->isEnabled(), (row.enabled & kind) != 0) << what << ": " << row.name;
            }
            EXPECT_EQ(item->isChecked(), (row.checked & kind) != 0) << what << ": " << row.name;
        }
    }
}

// An item that is in a menu without a row here (a new command, a renamed one) fails too.
TEST_F(MenuTableTest, TheTableHoldsEveryItemOfTheMenus)
{
    // Only the names are collected. Whether an item is in the right menu is checked by the walk
    // above; this test looks the other way, from the menus to the table.
    std::set<std::string> listed;
    for (const TItemRow &row : Rows)
        listed.insert(row.name);
    auto *bar = main_->findChild<QMenuBar *>("MainMenu");
    ASSERT_NE(bar, nullptr);
    // Submenus are included at all levels, and no puzzle is needed: the actions of a menu are
    // listed whether they are visible or not.
    for (QMenu *menu : bar->findChildren<QMenu *>()) {
        // The menu bar's own overflow menu repeats the top menus.
        if (menu->objectName().isEmpty())
            continue;
        // The other menus are read as they stand; this one is opened first, so that the entries it
        // has after opening are the ones looked up.
        if (menu->objectName() == "Window1")
            emit menu->aboutToShow();
        for (QAction *item : menu->actions()) {
            // Takes the name from the submenu if there is one, the same rule by which the walk
            // finds an item. The rfind below, started at position 0, tests whether the name begins
            // with "Recent".
            const std::string name = item->menu() ? item->menu()->objectName().toStdString()
                                                  : item->objectName().toStdString();
            // Unnamed separators and the recent files (whose entries change with use) apart.
            if (name.empty() || name.rfind("Recent", 0) == 0)
                continue;
            EXPECT_TRUE(listed.count(name)) << name << " in " << menu->objectName().toStdString();
        }
    }
}

// Each menu and the panels as the user sees them on the blocked puzzle, written as pictures
// (into $QV_SCREENSHOTS when it is set) to be looked at; each shows its items' text.
TEST_F(MenuTableTest, MenusAndPanelsDrawTheirItems)
{
    ASSERT_NE(makePuzzle(Blocked), nullptr);
    // A fixed size keeps the pictures comparable between runs; the events are then handled so that
    // the layout is done before anything is drawn.
    main_->resize(900, 700);
    QApplication::processEvents();
    const char *folder = std::getenv("QV_SCREENSHOTS");
    // Without the variable the pictures go into the fixture's own folder. The folder is created if
    // needed, and pictures of the same name are replaced.
    const std::filesystem::path out = folder ? folder : home_.Path("screenshots");
    std::filesystem::create_directories(out);
    // Writes the picture as a PNG and then judges its content, so a picture that fails is still
    // there to be looked at.
    const auto save = [&out](const QPixmap &picture, const QString &name) {
        EXPECT_TRUE(
            picture.save(QString::fromStdString((out / name.toStdString()).string()) + ".png"))
            << name.toStdString();
        const QImage image = picture.toImage();
        // Counts the different colours in every second pixel of every second row, a quarter of the
        // picture: 200 x 100 pixels give 100 x 50 = 5000 samples.
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        // A blank area with a frame has two colours and fails; drawn text brings in at least a
        // third.
        EXPECT_GT(colours.size(), 2u) << name.toStdString() << " shows nothing";
    };
    auto *bar = main_->findChild<QMenuBar *>("MainMenu");
    ASSERT_NE(bar, nullptr);
    for (QMenu *menu : bar->findChildren<QMenu *>()) {
        // Leaves out menus that are hidden on this puzzle, such as the fill menu, and the unnamed
        // overflow menu, which would have no file name of its own.
        if (!menu->menuAction()->isVisible() || menu->objectName().isEmpty())
            continue;
        // popup returns at once, where exec would wait for a choice, and it sends aboutToShow, so
        // the items are up to date. Handling the events lets the menu appear before it is grabbed.
        menu->popup(QPoint(0, 0));
        QApplication::processEvents();
        // grab draws the widget itself rather than copying the screen, so other windows in front
        // of it do not matter.
        save(menu->grab(), "menu-" + menu->objectName());
        // Closed before the next one opens, so that popups do not pile up and none is left open
        // for the pictures of the panels.
        menu->hide();
    }
    for (const char *toolBar : {"ToolBar", "TabPanel"})
        save(main_->findChild<QToolBar *>(toolBar)->grab(), toolBar);
    save(main_->grab(), "main-window");
}

} // namespace
