#include "ShellFixture.h"
#include "app/NativeFile.h"
#include "app/ui/CWWin.h"
#include "app/ui/InfoDi.h"
#include "app/ui/OpenDialog.h"
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "formats/FormatRegistry.h"
#include "model/Grid.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/model/SectionBuilder.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

namespace fs = std::filesystem;

/// A main window with two saved puzzles, A of 15 x 15 and B of 9 x 9 squares.
class OpenRoadsTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        main_->show();
        fileA_ = save(0, home_.Path("home/a.qvn").string());
        fileB_ = save(9, home_.Path("home/b.qvn").string());
    }

    std::string save(int side, const std::string &file)
    {
        TCWWin *window = main_->NewPuzzleFromTemplate("Default", side, side);
        main_->ChooseSaveName = [&](const std::string &, const std::string &) {
            return std::optional<std::string>(file);
        };
        EXPECT_TRUE(main_->SaveWindow(*window, false));
        closeAll();
        return file;
    }

    void closeAll()
    {
        for (TCWWin *window : main_->PuzzleWindows())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::vector<std::string> openFiles() const
    {
        std::vector<std::string> files;
        for (const TCWWin *window : main_->PuzzleWindows())
            files.push_back(window->Grid().FileName);
        return files;
    }

    void drop(const std::vector<std::string> &files) { main_->WMDropFiles(files); }

    std::unique_ptr<TMain> main_;
    std::string fileA_;
    std::string fileB_;
};

TEST_F(OpenRoadsTest, OpenDialogOffersItselfAndTheTemplates)
{
    TMyOpenDi dialog(nullptr, {"Default", "Wide"});
    EXPECT_EQ(dialog.windowTitle(), "Open Crossword File");
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    EXPECT_TRUE(dialog.nameFilters().first().contains("*.qvn"));
    auto *box = dialog.findChild<QComboBox *>("TemplateBox");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), "Itself");
    EXPECT_EQ(dialog.TemplateName(), "");
    box->setCurrentIndex(2);
    EXPECT_EQ(dialog.TemplateName(), "Wide");
}

// The dialog lists the file types of the registry's formats: each on a line of its own, the
// puzzle files among all crossword files as well, the text files only on their own line.
TEST_F(OpenRoadsTest, OpenDialogListsTheFileTypesOfEveryFormatItReads)
{
    const QStringList filters = TMyOpenDi(nullptr, {}).nameFilters();
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_EQ(filters.first(), "Crossword files (*.qvn *.QV4 *.CWD *.jpz *.xml *.PUZ *.CMO *.XWD)");
    for (const auto &format : TFormatRegistry::Program().Formats())
        for (const TOpenFilter &filter : format->OpenFilters())
            EXPECT_TRUE(filters.contains(
                QString::fromStdString(filter.Caption + " (" + filter.Pattern + ")")))
                << filter.Caption;
    EXPECT_TRUE(filters.contains("Text files (*.TXT)"));
    EXPECT_TRUE(filters.contains("Backup files (*.BAK)"));
}

TEST_F(OpenRoadsTest, OpenCommandOpensEveryChosenFileWithTheChosenSettings)
{
    std::vector<std::string> offered;
    main_->ChooseFilesToOpen = [&](const std::vector<std::string> &names) {
        offered = names;
        return TOpenChoice{{fileA_, fileB_}, "Default"};
    };
    ScriptedMessageBoxes boxes;
    main_->findChild<QAction *>("Open1")->trigger();
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    EXPECT_EQ(offered, std::vector<std::string>{"Default"});
    EXPECT_EQ(openFiles(), (std::vector<std::string>{fileA_, fileB_}));
    for (const TCWWin *window : main_->PuzzleWindows())
        EXPECT_EQ(window->Grid().TemplateName, "Default");
    EXPECT_EQ(main_->PuzzleWindows()[1]->Grid().Width(), 9) << "the template brings no layout";
}

TEST_F(OpenRoadsTest, RecentFilesComeBackOnCloseAndLeaveOnOpen)
{
    // Both saved windows were closed: the later one is first.
    QMenu *file = main_->findChild<QMenu *>("File1");
    emit file->aboutToShow();
    EXPECT_TRUE(main_->findChild<QAction *>("Recent0")->isVisible());
    EXPECT_EQ(main_->findChild<QAction *>("Recent0")->text().toStdString(),
              "&1 " + ShortDisplayName(fileB_, fs::current_path()));
    EXPECT_FALSE(main_->findChild<QAction *>("Recent2")->isVisible());

    main_->findChild<QAction *>("Recent1")->trigger();
    EXPECT_EQ(openFiles(), std::vector<std::string>{fileA_});
    emit file->aboutToShow();
    EXPECT_FALSE(main_->findChild<QAction *>("Recent1")->isVisible())
        << "an open file is not offered again";
    closeAll();
    emit file->aboutToShow();
    EXPECT_EQ(main_->findChild<QAction *>("Recent0")->text().toStdString(),
              "&1 " + ShortDisplayName(fileA_, fs::current_path()));

    fs::remove(fileB_);
    emit file->aboutToShow();
    EXPECT_FALSE(main_->findChild<QAction *>("Recent1")->isVisible()) << "a file gone is dropped";
}

TEST_F(OpenRoadsTest, ADroppedFileOpensUnlessTheWindowIsBusy)
{
    ScriptedMessageBoxes boxes;
    drop({fileA_, fileB_});
    EXPECT_EQ(openFiles(), std::vector<std::string>{fileA_}) << "only the first file opens";
    main_->setEnabled(false);
    drop({fileB_});
    main_->setEnabled(true);
    EXPECT_EQ(openFiles(), std::vector<std::string>{fileA_});
    EXPECT_TRUE(boxes.ShownBoxes().empty());
}

TEST_F(OpenRoadsTest, AnUntouchedStartUpPuzzleMakesWayForTheFirstFileOpened)
{
    main_->StartupContinue({});
    ASSERT_EQ(main_->PuzzleWindows().size(), 1u);
    TCWWin *opened = main_->OpenWithTemplate(fileA_, "", {});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main_->PuzzleWindows(), std::vector<TCWWin *>{opened});

    // A start-up puzzle with changes stays.
    closeAll();
    main_->StartupContinue({});
    main_->PuzzleWindows()[0]->Grid().SetLetter('Q',
                                                *main_->PuzzleWindows()[0]->Grid().SquareAt(1, 1));
    main_->OpenWithTemplate(fileA_, "", {});
    EXPECT_EQ(main_->PuzzleWindows().size(), 2u);
}

TEST_F(OpenRoadsTest, CtrlOpensABlankCopyToSaveAnewAndShiftOpensThePuzzleView)
{
    TCWWin *window = main_->OpenWithTemplate(fileA_, "", {});
    window->Grid().SetLetter('Q', *window->Grid().SquareAt(1, 1));
    main_->ChooseSaveName = [&](const std::string &, const std::string &) {
        return std::optional<std::string>(fileA_);
    };
    ASSERT_TRUE(main_->SaveWindow(*window, false));
    closeAll();
    main_->UntitledCounter = 4;

    TCWWin *copy = main_->OpenWithTemplate(fileA_, "", {true, false});
    EXPECT_EQ(copy->Caption(), "Untitled4");
    EXPECT_EQ(copy->Grid().FileName, "Untitled4") << "saving asks for a new name";
    EXPECT_NE(copy->Grid().GetSquare(1, 1).Letter, 'Q') << "the answers are blank";
    EXPECT_FALSE(copy->Grid().PuzzleView);

    TCWWin *solver = main_->OpenWithTemplate(fileA_, "", {false, true});
    EXPECT_EQ(solver->Grid().FileName, fileA_);
    EXPECT_EQ(solver->Grid().GetSquare(1, 1).Letter, 'Q');
    EXPECT_TRUE(solver->Grid().PuzzleView);
}

// A file the reader refuses is told in the reader's own words, once, by the command that opened
// it; the puzzles already open stay as they were, edits and all.
TEST_F(OpenRoadsTest, ADamagedFileIsToldOnceAndLeavesTheOpenPuzzlesAlone)
{
    TCWWin *open = main_->OpenWithTemplate(fileA_, "", {});
    open->Grid().SetLetter('Q', *open->Grid().SquareAt(1, 1));
    const std::string kept = SaveNativePuzzleToString(open->Grid(), "kept.qvn");
    TMemoryStream carrying;
    WriteNativeHeader(carrying, NativeFileVersion);
    SectionSpec spec;
    spec.Tags = {{1500, "Made by a newer program"}};
    carrying.WriteBytes(BuildSection(spec));
    const struct
    {
        std::string file;
        std::vector<std::string> told;
    } cases[] = {
        {home_.Write("home/plain.xml", "just some words, not XML").string(),
         {"File Open: File is not a valid XML file"}},
        {home_.Write("home/cut.puz", "ACROSS&DOWN").string(),
         {"File Open: File is not an Across v1 file"}},
        // The message the file carries says why; the opener's own follows it.
        {home_.Write("home/newer.qvn", carrying.Data()).string(),
         {"Open Puzzle: Made by a newer program", "Error: File could not be opened."}},
    };
    const std::function<void(const std::string &)> roads[] = {
        [&](const std::string &file) {
            main_->ChooseFilesToOpen = [file](const std::vector<std::string> &) {
                return TOpenChoice{{file}, ""};
            };
            main_->findChild<QAction *>("Open1")->trigger();
        },
        [&](const std::string &file) { drop({file}); },
    };
    for (const auto &c : cases)
        for (const auto &road : roads) {
            SCOPED_TRACE(c.file);
            ScriptedMessageBoxes boxes;
            road(c.file);
            std::vector<std::string> told;
            for (const auto &box : boxes.ShownBoxes()) {
                told.push_back(box.caption + ": " + box.text);
                EXPECT_EQ(box.style & MB_ICONMASK, unsigned(MB_ICONERROR));
            }
            EXPECT_EQ(told, c.told);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(main_->PuzzleWindows(), std::vector<TCWWin *>{open});
            EXPECT_TRUE(open->Grid().Modified());
            EXPECT_EQ(SaveNativePuzzleToString(open->Grid(), "kept.qvn"), kept);
        }
}

// A template that cannot be read takes nothing with it: the puzzle it was to be applied to stays
// open and unchanged, and a window opened for a file to receive it goes again.
TEST_F(OpenRoadsTest, ADamagedTemplateLeavesThePuzzleItWasForAlone)
{
    const std::string whole = app_test::ReadFile(fileB_);
    const std::string damaged = home_.Write("home/damaged.ctm", whole.substr(0, 40)).string();
    TCWWin *open = main_->OpenWithTemplate(fileA_, "", {});
    open->Grid().SetLetter('Q', *open->Grid().SquareAt(1, 1));
    const std::string kept = SaveNativePuzzleToString(open->Grid(), "kept.qvn");
    TMemoryStream stream(app_test::ReadFile(damaged));
    TCWWin *same = open;
    EXPECT_THROW(main_->LoadNativePuzzle(stream, same, {.AsTemplate = true}), ECaptionedError);
    EXPECT_EQ(same, open);
    TCWWin *made = nullptr;
    EXPECT_THROW(main_->ApplyTemplateToFile(fileB_, damaged, made, {}), ECaptionedError);
    EXPECT_EQ(made, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main_->PuzzleWindows(), std::vector<TCWWin *>{open});
    EXPECT_EQ(SaveNativePuzzleToString(open->Grid(), "kept.qvn"), kept);
}

// What the files tell the user is shown by the command that opened them, once each, over the main
// window; the readers themselves show nothing.
TEST_F(OpenRoadsTest, OpenedFilesTellTheirNoticesOnceInTheWindow)
{
    TMemoryStream native;
    WriteNativeHeader(native, NativeFileVersion);
    SectionSpec spec;
    spec.Tags = {{2000, "Made for the club"}};
    native.WriteBytes(BuildSection(spec));
    const std::string informed = home_.Write("home/informed.qvn", native.Data()).string();
    const std::string gaps = QV_TESTDATA_DIR "/jpz/gaps.jpz";
    const std::string locked = QV_TESTDATA_DIR "/puz/nyt_locked.puz";
    main_->ChooseFilesToOpen = [&](const std::vector<std::string> &) {
        return TOpenChoice{{informed, gaps, locked}, ""};
    };
    ScriptedMessageBoxes boxes;
    main_->findChild<QAction *>("Open1")->trigger();
    EXPECT_EQ(main_->PuzzleWindows().size(), 3u);
    drop({informed});
    EXPECT_EQ(main_->PuzzleWindows().size(), 4u);
    std::vector<std::string> shown;
    for (const auto &box : boxes.ShownBoxes()) {
        shown.push_back(box.caption + ": " + box.text.substr(0, box.text.find('\n')));
        EXPECT_EQ(box.owner, static_cast<QWidget *>(main_.get()));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Open Puzzle: Made for the club",
                         "File Open: These clues of the file have no place in the grid and were "
                         "left out:",
                         "File Open: The solution to this puzzle is restricted",
                         "Open Puzzle: Made for the club",
                     }));
}

// A File menu opened while no puzzle was open must not leave Save, Print and Export off for
// the puzzle opened next: Ctrl+S saves it.
TEST_F(OpenRoadsTest, SaveWorksOnAPuzzleOpenedAfterTheFileMenuShowedNone)
{
    closeAll();
    QMenu *file = main_->findChild<QMenu *>("File1");
    emit file->aboutToShow();
    for (const char *name : {"Save1", "Print1", "Export1"})
        EXPECT_FALSE(main_->findChild<QAction *>(name)->isEnabled()) << name << " with no puzzle";
    main_->ChooseFilesToOpen = [&](const std::vector<std::string> &) {
        return TOpenChoice{{fileB_}, ""};
    };
    main_->findChild<QAction *>("Open1")->trigger();
    TCWWin *window = main_->ActivePuzzleWindow();
    ASSERT_NE(window, nullptr);
    for (const char *name : {"Save1", "Print1", "Export1"})
        EXPECT_TRUE(main_->findChild<QAction *>(name)->isEnabled()) << name;
    const auto before = fs::last_write_time(fileB_);
    window->Grid().Cursor = {1, 1};
    QWidget *grid = window->focusProxy();
    ASSERT_NE(grid, nullptr);
    QTest::keyClick(grid, Qt::Key_Q);
    ASSERT_TRUE(window->Grid().Modified());
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->Grid().Modified()) << "Ctrl+S saved the puzzle";
    EXPECT_NE(fs::last_write_time(fileB_), before);
}

// "Info on open" shows the information of a puzzle opened with File > Open, as it does for a
// recent file; opening several files at once shows none.
TEST_F(OpenRoadsTest, InfoOnOpenShowsTheInformationOfTheOneFileOpened)
{
    main_->Settings.InfoOnOpen = true;
    const auto openCounting = [&](std::vector<std::string> files) {
        main_->ChooseFilesToOpen = [files](const std::vector<std::string> &) {
            return TOpenChoice{files, ""};
        };
        int shown = 0;
        QTimer wait;
        QObject::connect(&wait, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<TInfoDi *>(QApplication::activeModalWidget())) {
                ++shown;
                dialog->reject();
            }
        });
        wait.start(10);
        main_->findChild<QAction *>("Open1")->trigger();
        closeAll();
        return shown;
    };
    EXPECT_EQ(openCounting({fileA_}), 1);
    EXPECT_EQ(openCounting({fileA_, fileB_}), 0);
}

} // namespace
