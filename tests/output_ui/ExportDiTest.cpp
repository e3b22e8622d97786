// The export dialog, offscreen: the settings list its controls make and take back, the rules
// between its controls, saved formats and groups, and an export through its buttons.
#include "output/ui/ExportDi.h"

#include "platform/ScriptedMessageBoxes.h"
#include "tests/output/OutputFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Works the export dialog as a user would, with no window shown. DialogFixture joins a puzzle
// grid, a temporary exports folder and a host that answers file name requests from a preset
// string, and builds the dialog on them. Tests find controls by object name, change them, then
// compare the list from CollectFormat or the files left in the folder. A format is chosen before
// its options are touched, and the host's answer is set before the button that asks for it is
// clicked.
class NamedFiles : public TExportHost
{
public:
    // The path handed back for a file name request, whatever name the dialog proposes. It stays
    // empty until a test sets it.
    std::string Next;
    std::string AskExportFileName(const std::string &) override { return Next; }
};

// The dialog is the last member, so it is destroyed before the host, folder and grid it was given.
struct DialogFixture
{
    PuzzleFixture Puzzle;
    QTemporaryDir Folder;
    NamedFiles Host;
    std::unique_ptr<TExportDi> Dialog;

    /// A square grid of letters.
    explicit DialogFixture(int side)
        : Puzzle(std::vector<std::string>(side, std::string(side, 'A')), TextRows{})
    {
        open();
    }
    explicit DialogFixture(const std::string &name = "test.jpz") : Puzzle(name) { open(); }

    // Builds a new dialog on the grid as it is now and destroys the previous one, so references
    // obtained earlier from Find must not be used after this call.
    void open()
    {
        TExportEnvironment environment;
        // Saved formats and groups go to the temporary folder, which starts empty for each fixture
        // and is removed with it.
        environment.ExportsFolder = Folder.path().toStdString();
        Dialog = std::make_unique<TExportDi>(nullptr, *Puzzle.Grid, Host, environment,
                                             TExportDiActions{});
        Dialog->PrepareForGrid();
    }

    // Looks a control up by object name and type. T may be a base class: QAbstractButton finds
    // check boxes and radio buttons alike.
    template <typename T> T &Find(const QString &name)
    {
        T *widget = Dialog->findChild<T *>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return *widget;
    }
    // The number is the format's position in the export list, so 3 clicks the button named
    // Format3. A click also sends the clicked signal, which setChecked would not.
    void ChooseFormat(int format) { Find<QRadioButton>(QString("Format%1").arg(format)).click(); }
    QAbstractButton &Item(int item) { return Find<QAbstractButton>(QString("Item%1").arg(item)); }
    std::string File(const std::string &name) const
    {
        return Folder.path().toStdString() + "/" + name;
    }
};

// Each format shows the options page the form names after it, whatever its place in the list,
// or an empty page: never the options of another format, which its settings list would take.
TEST(ExportDialog, EveryFormatShowsItsOwnOptionsPage)
{
    DialogFixture f(15);
    auto &pages = f.Find<QStackedWidget>("Options");
    for (int format = 0; format < static_cast<int>(ExportFormats().size()); ++format) {
        const std::string name = ExportFormatAt(format).Name();
        f.ChooseFormat(format);
        const QWidget *page = pages.currentWidget();
        // The page carries its format's name as a property. Comparing that name, not the page
        // number, keeps the check valid when the list is reordered.
        const std::string pageName = page->property("formatName").toString().toStdString();
        EXPECT_TRUE(pageName == name || page->objectName() == "NoOptionsPage") << name;
    }
}

// Each option page's settings, changed from the defaults, come back from a saved list.
TEST(ExportDialog, EveryPageRoundTripsThroughItsSettingsList)
{
    // One format, the changes made to its controls, and the lines its settings list must then
    // hold, in that order.
    struct Case
    {
        int Format;
        std::function<void(DialogFixture &)> Change;
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        {FormatIndexOfName("Rich text"),
         [](DialogFixture &f) {
             // RTFSeparator is left alone here, so its expected line also pins the default, a dash
             // between two spaces.
             f.Find<QSpinBox>("RTFColumns").setValue(3);
             f.Find<QCheckBox>("RTFWrap").setChecked(true);
         },
         {"format=Rich text", "filter=Rich text|*.rtf", "Puzzle=1", "RTFSeparator= - ",
          "RTFColumns=3", "RTFWrap=1"}},
        {FormatIndexOfName("Plain text"),
         [](DialogFixture &f) {
             // The number ending a radio button's name is the value saved: TxtCharSet_2 gives
             // TxtCharSet=2.
             f.Find<QRadioButton>("TxtCharSet_2").setChecked(true);
             f.Find<QLineEdit>("TxtBlockChar").setText("#");
             f.Find<QCheckBox>("TxtWithAnswers").setChecked(true);
         },
         {"format=Plain text", "filter=Plain text|*.txt", "Puzzle=1", "TxtCharSet=2",
          "TxtBlockChar=#", "TxtVoidChar=.", "TxtClueNum= ", "TxtAnswerCase=3",
          "TxtWithAnswers=1"}},
        {FormatIndexOfName("Picture"),
         [](DialogFixture &f) {
             // The resolution is saved as the text shown, 300, but the colours as the position in
             // the combo.
             f.Find<QComboBox>("PicRes").setCurrentText("300");
             // The file filter follows this choice: with PicFormat=2 the list must name PNG and
             // *.png.
             f.Find<QRadioButton>("PicFormat_2").click();
             f.Find<QComboBox>("PicColors").setCurrentIndex(1);
         },
         {"format=Picture", "filter=PNG|*.png", "Puzzle=1", "PicRes=300", "PicAntiAlias=1",
          "PicColors=1", "PicFormat=2"}},
        {FormatIndexOfName("Metafile"),
         [](DialogFixture &f) { f.Find<QRadioButton>("MetaType_1").setChecked(true); },
         {"format=Metafile", "filter=Metafile|*.wmf", "Puzzle=1", "MetaType=1"}},
        {FormatIndexOfName("EPS"),
         [](DialogFixture &f) {
             f.Find<QComboBox>("EPSFont").setCurrentText("Courier-Bold");
             // The filter below drops unexpected EPS lines, so this change is tested only by the
             // round trip, which compares complete lists.
             f.Find<QCheckBox>("EPSIncTiffPrev").setChecked(false);
         },
         {"format=EPS", "filter=EPS|*.eps", "Puzzle=1", "EPSFont=Courier-Bold"}},
        {FormatIndexOfName("Across Lite (puz)"),
         [](DialogFixture &f) {
             // Scrambling is switched on first because the key is enabled only while it is on.
             f.Find<QCheckBox>("AcScrambleSolution").click();
             f.Find<QSpinBox>("AcScrambleKey").setValue(4321);
         },
         {"format=Across Lite (puz)", "filter=Across Lite (puz)|*.puz", "Puzzle data=1",
          "AcScrambleSolution=1", "AcScrambleKey=4321"}},
        {FormatIndexOfName("Maestro"),
         [](DialogFixture &f) {
             f.Find<QCheckBox>("MaestroRestrict").click();
             // Maestro lines are not filtered below, so the expected list also requires that this
             // click leaves no MaestroCryptic line.
             f.Find<QCheckBox>("MaestroCryptic").click();
         },
         {"format=Maestro", "filter=Maestro|*.cmo", "Puzzle data=1", "MaestroRestrict=1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Format);
        // A dialog of its own for each case, so no option carries over from the case before.
        DialogFixture f;
        f.ChooseFormat(c.Format);
        c.Change(f);
        const TExportSettings settings = f.Dialog->CollectFormat();
        std::vector<std::string> lines = settings.Lines();
        // Options the case does not look at are left out of the comparison.
        std::erase_if(lines, [&c](const std::string &line) {
            // Drops a line only if it is unexpected and starts with one of these four prefixes. An
            // unexpected Txt, Pic, Ac or Maestro line stays and fails the comparison.
            return std::find(c.Expected.begin(), c.Expected.end(), line) == c.Expected.end() &&
                   line.find('=') != std::string::npos &&
                   (line.starts_with("PDF") || line.starts_with("RTF") ||
                    line.starts_with("Meta") || line.starts_with("EPS"));
        });
        EXPECT_EQ(lines, c.Expected);
        DialogFixture fresh;
        // No format is chosen in the fresh dialog first: applying the list has to select the
        // format as well as fill in its options.
        fresh.Dialog->ApplyFormat(settings);
        // Compares the unfiltered lists, including the lines removed above.
        EXPECT_EQ(fresh.Dialog->CollectFormat().Lines(), settings.Lines());
    }
}

TEST(ExportDialog, CrossdownAndAcrossRefuseGridSizesTheyCannotHold)
{
    // The side of a square grid, and whether each format may export it.
    struct Case
    {
        int Side;
        bool Crossdown;
        bool Across;
    };
    // Side 14 tells the two formats apart: Crossdown refuses it and Across Lite takes it. Side 41
    // is too large for both.
    for (const Case c : {Case{13, true, true}, Case{14, false, true}, Case{41, false, false}}) {
        SCOPED_TRACE(c.Side);
        DialogFixture f(c.Side);
        f.ChooseFormat(FormatIndexOfName("Crossdown"));
        EXPECT_EQ(f.Find<QPushButton>("FileBut").isEnabled(), c.Crossdown);
        // The message is empty exactly when the export button is enabled.
        EXPECT_EQ(f.Find<QLabel>("CrossdownMsg").text().isEmpty(), c.Crossdown);
        f.ChooseFormat(FormatIndexOfName("Across Lite (puz)"));
        // The button has to be judged again for the new format: at side 14 it was just disabled
        // for Crossdown and must now be enabled.
        EXPECT_EQ(f.Find<QPushButton>("FileBut").isEnabled(), c.Across);
    }
}

TEST(ExportDialog, RulesBetweenControls)
{
    DialogFixture f;
    // PDF: Fill-in-words and Clues exclude each other.
    f.ChooseFormat(FormatIndexOfName("PDF"));
    f.Item(ciClues).click();
    f.Item(ciFillInWords).click();
    EXPECT_FALSE(f.Item(ciClues).isChecked());
    // Nothing typed this name; the dialog makes it from the format and the chosen items, and the
    // excluded clues must not appear in it.
    EXPECT_EQ(f.Find<QLineEdit>("NewFormatName").text(), "PDF - Puzzle");
    // Pictures: GIF saved with 16 million colours is applied as saved; choosing 16 million
    // colours afterwards moves the file format to PNG.
    f.Dialog->ApplyFormat(TExportSettings(
        {"format=Picture", "Puzzle=1", "PicRes=150", "PicColors=3", "PicFormat=4"}));
    EXPECT_TRUE(f.Find<QRadioButton>("PicFormat_4").isChecked());
    // The combo already stands at 3, and setting the same index sends no signal. Going through 2
    // makes the next line a real change.
    f.Find<QComboBox>("PicColors").setCurrentIndex(2);
    f.Find<QComboBox>("PicColors").setCurrentIndex(3);
    EXPECT_TRUE(f.Find<QRadioButton>("PicFormat_2").isChecked());
    // Monochrome turns anti-aliasing off; TIFF forces 16 million colours.
    f.Find<QComboBox>("PicColors").setCurrentIndex(0);
    EXPECT_FALSE(f.Find<QCheckBox>("PicAntiAlias").isEnabled());
    f.Find<QRadioButton>("PicFormat_1").click();
    // The colours stood at 0, monochrome, so the 3 can only come from choosing TIFF.
    EXPECT_EQ(f.Find<QComboBox>("PicColors").currentIndex(), 3);
    EXPECT_FALSE(f.Find<QComboBox>("PicColors").isEnabled());
}

// The clue separator belongs to clues numbered by position, whatever the side labels; the
// picture resolution starts at the screen's.
TEST(ExportDialog, ClueSeparatorFollowsTheClueOrderAndResolutionTheScreen)
{
    DialogFixture f;
    // The cases below concern a grid with clues, so the test stops if the puzzle has none.
    ASSERT_TRUE(f.Puzzle.Grid->HasCluesToShow());
    // Compared with the widget's own resolution because that number differs between platforms.
    EXPECT_EQ(f.Find<QComboBox>("PicRes").currentText(), QString::number(f.Dialog->logicalDpiX()));
    struct Case
    {
        TClueOrder order;
        bool sideLabels;
        bool shown;
    };
    // The last two cases differ only in the side labels and both hide the separator, so the labels
    // alone do not decide.
    for (const Case c : {Case{coByPosition, false, true}, Case{coNormal, true, false},
                         Case{coNormal, false, false}}) {
        f.Puzzle.Grid->ClueSettings.ClueProps.ClueOrder = c.order;
        f.Puzzle.Grid->Numbering.NumberSides = c.sideLabels;
        // The settings were changed behind the dialog's back, so it is built again from the grid.
        f.open();
        // The dialog is not shown here, so isVisible would be false for any control. isHidden
        // tells whether this one was hidden explicitly.
        EXPECT_EQ(!f.Find<QLineEdit>("RTFClueLineSeparator").isHidden(), c.shown)
            << "order " << int(c.order) << ", side labels " << c.sideLabels;
    }
}

// The key is offered only while the solution is to be scrambled; printing cannot be switched
// off in the file; a barred grid starts with its bars chosen for the .cmo file.
TEST(ExportDialog, LockAndScrambleOptions)
{
    DialogFixture f(5);
    f.ChooseFormat(FormatIndexOfName("Across Lite (puz)"));
    QSpinBox &key = f.Find<QSpinBox>("AcScrambleKey");
    EXPECT_FALSE(key.isEnabled());
    // Before anything is typed the key already holds a four-digit number.
    EXPECT_GE(key.value(), 1000);
    EXPECT_LE(key.value(), 9999);
    f.Find<QCheckBox>("AcScrambleSolution").click();
    EXPECT_TRUE(key.isEnabled());
    EXPECT_FALSE(f.Find<QCheckBox>("AcDisablePrintout").isEnabled());
    key.setValue(4321);
    // Must be set before the click below, which asks the host for the path and writes there.
    f.Host.Next = f.File("locked.puz");
    ScriptedMessageBoxes boxes;
    f.Find<QPushButton>("FileBut").click();
    // A message box here means the export complained, so its text becomes the failure message.
    for (const auto &box : boxes.ShownBoxes())
        ADD_FAILURE() << box.text;
    const std::string written = ReadWholeFile(f.File("locked.puz"));
    // Stops before the index below could run past the end of a short or missing file.
    ASSERT_GT(written.size(), 52u);
    EXPECT_EQ(written[50], 4) << "the solution is marked scrambled";
    EXPECT_FALSE(f.Find<QCheckBox>("MaestroBarred").isChecked());
    // A second dialog on a barred puzzle; the first one, on a plain grid, shows the opposite
    // start.
    DialogFixture barred("test-barred.jpz");
    EXPECT_TRUE(barred.Find<QCheckBox>("MaestroBarred").isChecked());
}

TEST(ExportDialog, DefaultEpsFontFollowsTheLetterFontByName)
{
    // A letter font with its styles, and the number of the EPS font expected for it.
    struct Case
    {
        const char *Face;
        bool Bold, Italic;
        int Expected;
    };
    // Both the face and the styles count: Times New Roman in bold italic gives 30, in italic alone
    // 31. The function is static, so no dialog is needed.
    for (const Case c :
         {Case{"Times New Roman", true, true, 30}, Case{"Times New Roman", false, true, 31},
          Case{"Courier New", true, false, 9}, Case{"Bookman Old Style", true, true, 7},
          Case{"Arial", false, true, 14}, Case{"Palatino", false, false, 24}})
        EXPECT_EQ(TExportDi::DefaultEpsFont(c.Face, c.Bold, c.Italic), c.Expected) << c.Face;
}

TEST(ExportDialog, RefusedSavedFormatLeavesTheComboWithoutSelection)
{
    DialogFixture f;
    f.Puzzle.Grid->Numbering.Scheme = nsCoded;
    // The numbering scheme changed after the dialog was prepared, so it has to be prepared again
    // to apply the rules for coded puzzles.
    f.Dialog->PrepareForGrid();
    auto &combo = f.Find<QComboBox>("ExportFormatCombo");
    combo.setCurrentIndex(0);
    try {
        f.Dialog->ApplyFormat(TExportSettings({"format=Crossdown", "Puzzle data=1"}));
        // Reached only if the format was accepted, which is a failure.
        ADD_FAILURE() << "applied";
    } catch (const EExportError &error) {
        EXPECT_STREQ(error.what(), "Export format not available for this file type");
    }
    EXPECT_EQ(combo.currentIndex(), -1);
}

// Saving a format, making a zipped group of it on the groups page and exporting the group.
TEST(ExportDialog, SavedFormatsAndGroupsThroughTheButtons)
{
    DialogFixture f;
    // Holds one answer, for the single box expected: the refusal of the first name.
    ScriptedMessageBoxes boxes({IDOK});
    f.ChooseFormat(FormatIndexOfName("Rich text"));
    // The slash separates folders, so this name cannot serve as a file name.
    f.Find<QLineEdit>("NewFormatName").setText("Bad/name");
    // Enabled by hand because a click on a disabled button does nothing, and the refusal comes
    // only after a click.
    f.Find<QPushButton>("SaveFormat").setEnabled(true);
    f.Find<QPushButton>("SaveFormat").click();
    EXPECT_EQ(boxes.ShownBoxes().size(), 1u);
    f.Find<QLineEdit>("NewFormatName").setText("Words - Clues");
    f.Find<QPushButton>("SaveFormat").click();
    EXPECT_TRUE(fs::exists(f.File("Words - Clues.exp")));
    f.Find<QTabWidget>("Pages").setCurrentIndex(1);
    auto &formats = f.Find<QListWidget>("ExportsSelectList");
    // The folder started empty, so only the format just saved is listed. Stopping here also
    // protects the access to the first item.
    ASSERT_EQ(formats.count(), 1);
    formats.item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(f.Find<QLineEdit>("NewGroupEdit").text(), "My exports");
    f.Find<QCheckBox>("ZipBox").setChecked(true);
    f.Find<QPushButton>("AddBut").click();
    // The group file lists its formats by name, then the word Zipped for the check box.
    EXPECT_EQ(ReadExportListFile(f.File("My exports.egp")),
              (std::vector<std::string>{"Words - Clues", "Zipped"}));
    f.Host.Next = f.File("out.zip");
    f.Find<QPushButton>("ExportGrpBut").click();
    int status = -1;
    // zipinfo -1 prints bare entry names, one a line. The entry joins the archive's base name,
    // out, to the part of the format name after its dash, Clues.
    EXPECT_EQ(
        RunAndRead({"zipinfo", "-1", f.File("out.zip")}, status, f.Folder.path().toStdString()),
        "out_Clues.rtf\n");
}

} // namespace
