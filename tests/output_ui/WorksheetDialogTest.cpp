// The worksheet dialog offscreen: its saved choices, the rules between its controls, the action
// it opens on, the PDF file it writes (read by pdfinfo) and the document it hands the office
// program.
#include "common/StrConst.h"
#include "output/OfficeProgram.h"
#include "output/OutsideProgram.h"
#include "output/ui/WordPrintDi.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"
#include "tests/output/PdfCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Operates the worksheet dialog through its named widgets. makeDialog swaps the dialog's links to
// the outside for lambdas: whether a printer exists comes from the printers field, the page count
// is fixed, and documents meant for the office program are recorded in opened with their action.
// Saved choices pass through a registry kept in a temporary folder, which also receives the files
// written. Settings that steer the opening state, such as saved values, printers and OpenForWord,
// have to be in place before show().
class WorksheetDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApplication();
        SetRegistryFolder(HKEY_CURRENT_USER, registryDir.path().toStdString());
        folder = registryDir.path().toStdString();
    }

    // A dialog for the puzzle that never starts the office program.
    std::unique_ptr<TWordPrintDi> makeDialog(TGrid &grid, const std::string &office = "office")
    {
        auto dialog =
            std::make_unique<TWordPrintDi>(nullptr, grid, printer, TPrintSettings(), office);
        dialog->DocumentFolder = folder + "/worksheets";
        // Reads the field when the dialog asks, not when the lambda is made, so a test may change
        // printers up to that moment. The lambdas hold this, so a dialog must not outlive the
        // fixture.
        dialog->HasPrinter = [this] { return printers; };
        dialog->CountPages = [](const std::string &) { return 1; };
        // Keeps the calls in order, so a test can match each entry to the button it clicked.
        dialog->OpenInOffice = [this](const std::string &document, TOfficeAction action) {
            opened.emplace_back(document, action);
        };
        return dialog;
    }

    // Reports a missing widget by name and then returns null. EXPECT is used because ASSERT does
    // not compile in a function that returns a value.
    template <typename T> T *find(QWidget &dialog, const char *name)
    {
        T *widget = dialog.findChild<T *>(name);
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    bool checked(QWidget &dialog, const char *name)
    {
        // QAbstractButton is the common base of check boxes and radio buttons, so one helper reads
        // both.
        return find<QAbstractButton>(dialog, name)->isChecked();
    }

    void writeRegistry(const std::string &name, int value)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(ProductKey(), true));
        registry.WriteInteger(name, value);
    }
    int readRegistry(const std::string &name)
    {
        TRegistry registry;
        // -1 stands for a key that could not be opened.
        return registry.OpenKeyReadOnly(ProductKey()) ? registry.ReadInteger(name) : -1;
    }

    // Declared first and so destroyed last: the folder is still there while the other members go.
    QTemporaryDir registryDir;
    QPrinter printer{QPrinter::HighResolution};
    std::string folder;
    bool printers = true;
    std::vector<std::pair<std::string, TOfficeAction>> opened;
};

TEST_F(WorksheetDialog, SavedChoicesShowAndAreSavedAgain)
{
    PuzzleFixture f("test.jpz");
    // The upper 16 bits hold the column count, so 0x0003 gives NumColumns 3. The header's bit 0x02
    // is missing from the low part 0x05, yet DoHeads shows ticked, because Header B, bit 0x10 of
    // "Word Print2", brings the header with it. That is why 0x05 is saved as 0x07 below.
    writeRegistry("Word Print", 0x00030005);
    writeRegistry("Word Print2", 0x13);
    writeRegistry("Word print def", 1);
    auto dialog = makeDialog(*f.Grid);
    // Has to come before the page checks: isVisible is false for any child of a window that is not
    // shown.
    dialog->show();
    EXPECT_EQ(find<QSpinBox>(*dialog, "NumColumns")->value(), 3);
    const std::pair<const char *, bool> states[] = {
        {"WrapBox", true},    {"DoHeads", true}, {"PageFit", true},    {"BelowOnly", false},
        {"PrintClues", true}, {"SolPage", true}, {"NumSolPage", true}, {"HeadB", true},
        {"ActionPdf", true},  {"Collate", false}};
    for (const auto &[name, state] : states)
        EXPECT_EQ(checked(*dialog, name), state) << name;
    EXPECT_TRUE(find<QWidget>(*dialog, "PdfPage")->isVisible());
    EXPECT_FALSE(find<QWidget>(*dialog, "PrintPage")->isVisible());

    find<QCheckBox>(*dialog, "HeadB")->click();
    find<QPushButton>(*dialog, "SaveBut")->click();
    // Header B set the header on when it was read; taking it off keeps the header.
    EXPECT_EQ(readRegistry("Word Print"), 0x00030007);
    // Unticking Header B removes just 0x10, so 0x13 becomes 0x03.
    EXPECT_EQ(readRegistry("Word Print2"), 0x03);
    EXPECT_EQ(readRegistry("Word print def"), 1);
}

TEST_F(WorksheetDialog, ControlsFollowEachOther)
{
    PuzzleFixture f("test.jpz");
    auto dialog = makeDialog(*f.Grid);
    dialog->show();
    struct Step
    {
        const char *Click;
        bool Checked; // the clicked box afterwards
        const char *Other;
        bool OtherChecked;
    };
    // The steps share one dialog, and each click toggles what the step before left. The dependent
    // box pulls its partner on, as HeadB does with DoHeads, and switching the partner off takes
    // the dependent box with it.
    const Step steps[] = {{"HeadB", true, "DoHeads", true},
                          {"DoHeads", false, "HeadB", false},
                          {"NumSolPage", true, "SolPage", true},
                          {"SolPage", false, "NumSolPage", false}};
    for (const Step &s : steps) {
        find<QCheckBox>(*dialog, s.Click)->click();
        EXPECT_EQ(checked(*dialog, s.Click), s.Checked) << s.Click;
        EXPECT_EQ(checked(*dialog, s.Other), s.OtherChecked) << s.Click;
    }
    // With a single column WrapBox and PageFit are both disabled and lose their ticks; a second
    // column makes WrapBox available again.
    find<QSpinBox>(*dialog, "NumColumns")->setValue(1);
    for (const char *name : {"WrapBox", "PageFit"}) {
        EXPECT_FALSE(find<QWidget>(*dialog, name)->isEnabled()) << name;
        EXPECT_FALSE(checked(*dialog, name)) << name;
    }
    find<QSpinBox>(*dialog, "NumColumns")->setValue(2);
    EXPECT_TRUE(find<QWidget>(*dialog, "WrapBox")->isEnabled());
    find<QRadioButton>(*dialog, "ActionWord")->click();
    // The header's label depends on the chosen action, so it is read after the switch to
    // ActionWord.
    EXPECT_EQ(find<QCheckBox>(*dialog, "DoHeads")->text(), "Include main &header");
    EXPECT_TRUE(find<QWidget>(*dialog, "WordPage")->isVisible());
}

TEST_F(WorksheetDialog, OpeningActionFollowsPrintersAndTheOfficeProgram)
{
    PuzzleFixture f("test.jpz");
    // Set before the dialog is shown. With no printer it opens on the PDF action and disables
    // everything that would print.
    printers = false;
    auto withoutPrinter = makeDialog(*f.Grid);
    withoutPrinter->show();
    EXPECT_TRUE(checked(*withoutPrinter, "ActionPdf"));
    EXPECT_FALSE(find<QWidget>(*withoutPrinter, "ActionPrint")->isEnabled());
    EXPECT_FALSE(find<QWidget>(*withoutPrinter, "PDFPrev")->isEnabled());
    EXPECT_FALSE(find<QWidget>(*withoutPrinter, "WordPrintBut")->isEnabled());

    printers = true;
    auto withoutOffice = makeDialog(*f.Grid, "");
    // OpenForWord is only a wish: without an office program the Word action is hidden and the
    // dialog opens on printing instead.
    withoutOffice->OpenForWord = true;
    withoutOffice->show();
    EXPECT_FALSE(find<QWidget>(*withoutOffice, "ActionWord")->isVisible());
    EXPECT_TRUE(checked(*withoutOffice, "ActionPrint"));

    auto forWord = makeDialog(*f.Grid);
    forWord->OpenForWord = true;
    forWord->show();
    EXPECT_TRUE(checked(*forWord, "ActionWord"));

    PuzzleFixture search("test.jpz");
    // The kind has to be changed before the dialog is built for the grid. A word search reuses
    // FillIn for its key words and hides the choices about clues and the numbered solution.
    search.Grid->Kind = pkWordSearch;
    auto wordSearch = makeDialog(*search.Grid);
    wordSearch->show();
    EXPECT_EQ(find<QRadioButton>(*wordSearch, "FillIn")->text(), "&Key words (words to find)");
    EXPECT_TRUE(checked(*wordSearch, "FillIn"));
    EXPECT_FALSE(find<QWidget>(*wordSearch, "PrintClues")->isVisible());
    EXPECT_FALSE(find<QWidget>(*wordSearch, "NumSolPage")->isVisible());
}

TEST_F(WorksheetDialog, PdfAndOfficeDocumentAreWritten)
{
    PuzzleFixture f("test.jpz");
    auto dialog = makeDialog(*f.Grid);
    const std::string pdf = folder + "/worksheet.pdf";
    // Replaces the question for a file name, which would otherwise wait for a user.
    dialog->AskPdfFileName = [pdf] { return pdf; };
    dialog->show();
    // Turns the solution page on for both outputs: it is the page break looked for in the document
    // and the second page of the PDF.
    find<QCheckBox>(*dialog, "SolPage")->click();
    find<QRadioButton>(*dialog, "ActionWord")->click();
    find<QPushButton>(*dialog, "ExportBut")->click();
    find<QPushButton>(*dialog, "PreviewBut")->click();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].second, TOfficeAction::Edit);
    EXPECT_EQ(opened[1].second, TOfficeAction::View);
    const std::string document = ReadWholeFile(opened[0].first);
    // With no template chosen the document is RTF; the template test below expects .odt instead.
    EXPECT_TRUE(document.starts_with("{\\rtf1"));
    EXPECT_NE(document.find("\\paperw"), std::string::npos);
    // The space after the control word keeps longer words with the same beginning from matching.
    EXPECT_NE(document.find("\\page "), std::string::npos) << "the solution page";

    find<QRadioButton>(*dialog, "ActionPdf")->click();
    find<QPushButton>(*dialog, "PDFBut")->click();
    EXPECT_EQ(ReadPdfInfo(pdf, folder).Pages, 2) << "the worksheet and its solution page";
    EXPECT_FALSE(dialog->isVisible());
}

// A template of the word processor's own makes the office document: its header and styles stay,
// its text gives way to the worksheet; the template chosen is saved with the options.
TEST_F(WorksheetDialog, OfficeDocumentIsMadeFromTheChosenTemplate)
{
    const std::string office = TOfficeProgram::Locate();
    ASSERT_FALSE(office.empty()) << "the office program is installed by tools/setup-deps";
    // Restores the variable in its destructor, so it is put back even when an ASSERT leaves the
    // test early.
    struct ConfigFolder
    {
        // The old value is saved in the initialiser list, before the body overwrites it.
        explicit ConfigFolder(const std::string &folder) : saved(qgetenv("XDG_CONFIG_HOME"))
        {
            qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder));
        }
        ~ConfigFolder()
        {
            // A null array means that the variable was not set at all; it is then removed, not set
            // to an empty value.
            if (saved.isNull())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", saved);
        }
        QByteArray saved;
    } config(folder + "/config");
    // Depends on XDG_CONFIG_HOME, so it has to follow config. The check after it makes sure the
    // folder lies in the temporary directory before anything is written there.
    const std::string templates = TOfficeProgram::UserTemplateFolder();
    ASSERT_EQ(templates, folder + "/config/libreoffice/4/user/template");
    QDir().mkpath(QString::fromStdString(templates));
    const std::string source = folder + "/Club.fodt";
    // A flat XML text document with one marker in its page header and another in its body, so that
    // the two can be told apart in the result.
    QFile text(QString::fromStdString(source));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:master-styles><style:master-page style:name="Standard"><style:header><text:p>CLUB HEADER</text:p></style:header></style:master-page></office:master-styles>
<office:body><office:text><text:p>Text of the template</text:p></office:text></office:body></office:document>
)");
    // Closing writes out the buffered text before another process reads the file.
    text.close();
    // Converts the source into an .ott template inside the user's template folder. A profile of
    // its own keeps the run apart from any office program already open and from the user's
    // settings.
    RunOutsideProgram(office,
                      {"-env:UserInstallation=file://" + folder + "/convert-profile", "--headless",
                       "--convert-to", "ott", "--outdir", templates, source},
                      180'000);
    // Templates are listed by file name without the extension.
    EXPECT_EQ(TOfficeProgram::ListTemplates(templates), std::vector<std::string>{"Club"});

    PuzzleFixture f("test.jpz");
    auto dialog = makeDialog(*f.Grid, office);
    dialog->show();
    find<QRadioButton>(*dialog, "ActionWord")->click();
    auto &choice = *find<QComboBox>(*dialog, "Tems");
    // "Normal", which stands for no template, is listed beside the one just made.
    ASSERT_EQ(choice.count(), 2);
    EXPECT_EQ(choice.currentText(), QStringLiteral("Normal"));
    choice.setCurrentIndex(choice.findText(QStringLiteral("Club")));
    find<QPushButton>(*dialog, "ExportBut")->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].first.ends_with(".odt")) << opened[0].first;
    // An .odt file is a zip archive: the body text is in content.xml, while the page header
    // belongs to the master page in styles.xml. Each marker is therefore looked for in its own
    // part.
    const std::string content =
        RunOutsideProgram("unzip", {"-p", opened[0].first, "content.xml"}, 30'000);
    const std::string styles =
        RunOutsideProgram("unzip", {"-p", opened[0].first, "styles.xml"}, 30'000);
    EXPECT_NE(styles.find("CLUB HEADER"), std::string::npos) << "the template's header";
    EXPECT_EQ(content.find("Text of the template"), std::string::npos);
    EXPECT_NE(content.find("Across"), std::string::npos) << "the worksheet's clues";
    find<QPushButton>(*dialog, "SaveBut")->click();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(ProductKey()));
    // The template is remembered by its name, not by its place in the list or its path.
    EXPECT_EQ(registry.ReadString("Def Word Template"), "Club");
}

} // namespace
