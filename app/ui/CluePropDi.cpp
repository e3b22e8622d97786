/*
 * Edits a grid's clue layout values in a dialog. EditClueFormat builds a TClueFormatChoice from
 * the grid and the settings, Load spreads it over the fields, and after OK Choice gathers it again
 * for ApplyClueFormat. The two spacings take a detour: Choice returns them from members that
 * CheckValues fills from the fields, so CheckValues has to succeed first, which accept sees to.
 * The font stands outside this flow, as chooseFont writes it straight into the grid.
 */
#include "app/ui/CluePropDi.h"

#include "app/Settings.h"
#include "app/SettingsKey.h"
#include "app/ui/Main.h"
#include "app/ui/SaveSettingsHint.h"
#include "model/Grid.h"
#include "output/ClueListFormatter.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/qt/RichTextBridge.h"
#include "ui_CluePropDi.h"

#include <QFontDialog>
#include <QLocale>
#include <cmath>

namespace {

// The sizes the clue font may take.
constexpr int MinClueFontPoints = 4;
constexpr int MaxClueFontPoints = 36;

// Shows a stored spacing as centimetres with the locale's decimal sign and no padding zeros: 250
// becomes 0.25 or 0,25. readSpacing is the way back.
QString spacingText(int32_t thousandths)
{
    return QLocale().toString(thousandths / 1000.0, 'g', QLocale::FloatingPointShortest);
}

} // namespace

TCluePropDi::TCluePropDi(QWidget *parent, TGrid &grid)
    : QDialog(parent), ui_(std::make_unique<Ui::CluePropDi>()), grid_(grid)
{
    ui_->setupUi(this);
    ui_->PageControl->setCurrentIndex(0);
    connect(ui_->HideNum, &QCheckBox::clicked, this, &TCluePropDi::HideNumClick);
    // These two handlers keep right alignment from being on without left alignment when the user
    // clicks. They hang on clicked, which setChecked does not emit, so Load shows a stored pair as
    // it is.
    connect(ui_->RightAlign, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            ui_->AlignLeft->setChecked(true);
    });
    connect(ui_->AlignLeft, &QCheckBox::clicked, this, [this](bool checked) {
        if (!checked)
            ui_->RightAlign->setChecked(false);
    });
    connect(ui_->SolLengths, &QCheckBox::toggled, ui_->OnlyCompound, &QWidget::setEnabled);
    connect(ui_->FontBut, &QPushButton::clicked, this, &TCluePropDi::chooseFont);
    connect(ui_->SaveSettingsBut, &QPushButton::clicked, this,
            [this] { ShowSaveSettingsHint(this); });
    // accept is virtual, so this connection reaches the override below, with its checks, although
    // it names QDialog::accept.
    connect(ui_->ButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui_->ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Defined here because the header only declares Ui::CluePropDi, and unique_ptr needs the complete
// type to delete it.
TCluePropDi::~TCluePropDi() = default;

// Decides which character set the alphabet field is converted with. It asks the order stored in
// the grid, not the radio buttons, so Load and Choice agree even if the user picks another order
// in between.
bool TCluePropDi::alphabetInLetterFont() const
{
    return grid_.ClueSettings.ClueProps.ClueOrder != coByPosition;
}

// Counterpart of setGridText. A field has to pass the same clueFont here as there, or characters
// that the two sets code differently would come back changed.
std::string TCluePropDi::gridText(const QLineEdit &edit, bool clueFont) const
{
    const std::u16string text = edit.text().toStdU16String();
    return clueFont ? grid_.WideToClueText(text) : grid_.WideToGridText(text);
}

void TCluePropDi::setGridText(QLineEdit &edit, const std::string &text, bool clueFont)
{
    edit.setText(QString::fromStdU16String(clueFont ? grid_.ClueTextToWide(text)
                                                    : grid_.GridTextToWide(text)));
}

void TCluePropDi::applyFonts()
{
    const QFont font = QFontOf(grid_.ClueSettings.ClueFont);
    for (QLineEdit *edit : {ui_->AcrossHead, ui_->DownHead, ui_->AlphabetEdit})
        edit->setFont(font);
}

void TCluePropDi::Load(const TClueFormatChoice &choice)
{
    // The exact thousandths are kept beside the texts, since Choice reads these members and not
    // the fields.
    numberGap_ = choice.NumberGap;
    clueGap_ = choice.ClueGap;
    ui_->NumSpace->setText(spacingText(choice.NumberGap));
    ui_->ClueSpace->setText(spacingText(choice.ClueGap));
    ui_->BoldNums->setChecked(choice.BoldNumbers);
    ui_->RightAlign->setChecked(choice.RightAligned);
    ui_->AlignLeft->setChecked(choice.AlignLeft);
    ui_->WithPeriod->setChecked(choice.Period);
    ui_->HideNum->setChecked(choice.HideNumbers);
    // setChecked does not emit clicked, so the dependent boxes are brought into line by hand.
    HideNumClick();
    applyFonts();
    setGridText(*ui_->AcrossHead, choice.AcrossHeading, true);
    setGridText(*ui_->DownHead, choice.DownHeading, true);
    ui_->OneLetterWords->setChecked(choice.OneLetterWords);
    // The style is a set of bits, 1 for bold, 2 for italic and 4 for underline: 5 checks bold and
    // underline. Choice puts the same bits together again.
    ui_->HeadBold->setChecked((choice.HeadingStyle & 1) != 0);
    ui_->HeadItalic->setChecked((choice.HeadingStyle & 2) != 0);
    ui_->HeadUnderline->setChecked((choice.HeadingStyle & 4) != 0);
    ui_->HeadCentred->setChecked(choice.HeadingCentred);
    QRadioButton *const order[] = {ui_->OrderNormal, ui_->OrderFirstLetter, ui_->OrderPosition,
                                   ui_->OrderRandom};
    // The value serves as index, so the array has to follow the order of the enumerators; anything
    // above coRandom selects the random button.
    order[std::min<int>(choice.ClueOrder, coRandom)]->setChecked(true);
    ui_->SolLengths->setChecked(choice.SolutionLengths);
    ui_->OnlyCompound->setChecked(choice.OnlyIfCompound);
    // toggled is not emitted when the box already had this state, so the enabling is also set
    // explicitly.
    ui_->OnlyCompound->setEnabled(choice.SolutionLengths);
    setGridText(*ui_->AcrossLetter, choice.AcrossLetter, true);
    setGridText(*ui_->DownLetter, choice.DownLetter, true);
    setGridText(*ui_->LinkText, choice.LinkText, true);
    setGridText(*ui_->AlphabetEdit, choice.Alphabet, !alphabetInLetterFont());
    setGridText(*ui_->FillInEdit, choice.FillInText, true);
    ui_->ClueGutter->setValue(choice.ClueGutter);
    ui_->ClueWidth->setValue(choice.ClueWidth);
    ui_->ColumnSpace->setValue(choice.ColumnSpace);
    // Saving as default has to be asked for anew after each loading.
    ui_->SaveDefault->setChecked(false);
}

TClueFormatChoice TCluePropDi::Choice() const
{
    TClueFormatChoice choice;
    choice.NumberGap = numberGap_;
    choice.ClueGap = clueGap_;
    choice.BoldNumbers = ui_->BoldNums->isChecked();
    choice.RightAligned = ui_->RightAlign->isChecked();
    choice.AlignLeft = ui_->AlignLeft->isChecked();
    choice.Period = ui_->WithPeriod->isChecked();
    choice.HideNumbers = ui_->HideNum->isChecked();
    choice.AcrossHeading = gridText(*ui_->AcrossHead, true);
    choice.DownHeading = gridText(*ui_->DownHead, true);
    choice.HeadingStyle = static_cast<uint8_t>((ui_->HeadBold->isChecked() ? 1 : 0) |
                                               (ui_->HeadItalic->isChecked() ? 2 : 0) |
                                               (ui_->HeadUnderline->isChecked() ? 4 : 0));
    choice.HeadingCentred = ui_->HeadCentred->isChecked();
    choice.OneLetterWords = ui_->OneLetterWords->isChecked();
    // Normal order is also the result when none of the buttons is checked.
    choice.ClueOrder = ui_->OrderFirstLetter->isChecked() ? coAlphabetical
                       : ui_->OrderPosition->isChecked()  ? coByPosition
                       : ui_->OrderRandom->isChecked()    ? coRandom
                                                          : coNormal;
    choice.SolutionLengths = ui_->SolLengths->isChecked();
    choice.OnlyIfCompound = ui_->OnlyCompound->isChecked();
    choice.AcrossLetter = gridText(*ui_->AcrossLetter, true);
    choice.DownLetter = gridText(*ui_->DownLetter, true);
    choice.LinkText = gridText(*ui_->LinkText, true);
    choice.Alphabet = gridText(*ui_->AlphabetEdit, !alphabetInLetterFont());
    choice.FillInText = gridText(*ui_->FillInEdit, true);
    choice.ClueGutter = ui_->ClueGutter->value();
    choice.ClueWidth = ui_->ClueWidth->value();
    choice.ColumnSpace = ui_->ColumnSpace->value();
    choice.SaveAsDefault = ui_->SaveDefault->isChecked();
    return choice;
}

void TCluePropDi::HideNumClick()
{
    const bool shown = !ui_->HideNum->isChecked();
    // The boxes are greyed, not cleared: Choice still returns their values, and they can be used
    // again as they were once numbers are shown.
    for (QCheckBox *box : {ui_->BoldNums, ui_->RightAlign, ui_->WithPeriod})
        box->setEnabled(shown);
}

// A spacing in centimetres in the local notation, taken in thousandths.
std::optional<int32_t> TCluePropDi::readSpacing(QLineEdit &edit) const
{
    bool ok = false;
    const double centimetres = QLocale().toDouble(edit.text().trimmed(), &ok);
    // NaN has to be stopped here, as both comparisons of the range test below are false for it.
    if (!ok || !std::isfinite(centimetres))
        return std::nullopt;
    // Rounding comes before the range test, and the range test before the cast to an integer: 0.25
    // gives 250, while -0.0004 rounds to zero and is accepted.
    const double thousandths = std::round(centimetres * 1000);
    if (thousandths < 0 || thousandths > MaxClueSpacing)
        return std::nullopt;
    return static_cast<int32_t>(thousandths);
}

bool TCluePropDi::CheckValues()
{
    // Each field is paired with the member it fills. A good first spacing is stored even if the
    // second one fails, but it gets no further than the dialog, which then stays open.
    for (auto [edit, value] :
         {std::pair{ui_->NumSpace, &numberGap_}, std::pair{ui_->ClueSpace, &clueGap_}}) {
        const std::optional<int32_t> spacing = readSpacing(*edit);
        if (!spacing) {
            RunMessageBox(this, "Spacing values must be numbers less than 2cm", "Number error",
                          MB_OK | MB_ICONERROR);
            ui_->PageControl->setCurrentWidget(ui_->ClueListPage);
            edit->setFocus();
            return false;
        }
        *value = *spacing;
    }
    // Choice is called only now because it returns the spacings just stored.
    switch (CheckClueFormat(Choice())) {
    case TClueFormatProblem::SingleLetters:
        // The page is switched before the message so that the fields it speaks of are in view; the
        // focus is set after it, once the box is gone.
        ui_->PageControl->setCurrentWidget(ui_->LanguagePage);
        RunMessageBox(this,
                      "The single letters for Across and Down must be one letter long and "
                      "different",
                      "Clue Properties", MB_OK | MB_ICONERROR);
        ui_->AcrossLetter->setFocus();
        return false;
    case TClueFormatProblem::NoAnswerSpace:
        ui_->PageControl->setCurrentWidget(ui_->PrintoutPage);
        RunMessageBox(this, "You must leave some space for the answers!", "Clue Properties",
                      MB_OK | MB_ICONERROR);
        ui_->ClueWidth->setFocus();
        return false;
    case TClueFormatProblem::None:
        return true;
    }
    return true;
}

void TCluePropDi::accept()
{
    if (CheckValues())
        QDialog::accept();
}

// The font the clues are printed in changes at once, with the sizes inside formatted clues;
// the puzzle has changed even when the dialog is then cancelled.
void TCluePropDi::chooseFont()
{
    bool chosen = false;
    QFont font = QFontDialog::getFont(&chosen, QFontOf(grid_.ClueSettings.ClueFont), this,
                                      QStringLiteral("Font"));
    if (!chosen)
        return;
    // A choice of 72 points becomes 36. A font sized in pixels reports -1 and so becomes 4.
    font.setPointSize(std::clamp(font.pointSize(), MinClueFontPoints, MaxClueFontPoints));
    AssignQFont(grid_.ClueSettings.ClueFont, font);
    // This call and the next are given just the grid, so the new font has to be stored in it
    // before them.
    grid_.BuildFontTable();
    SyncClueFontSize(grid_);
    grid_.SetModified(true);
    applyFonts();
}

void EditClueFormat(TMain &main, TGrid &grid)
{
    TCluePropDi dialog(&main, grid);
    dialog.Load(LoadClueFormat(grid, main.Settings));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TClueFormatChoice choice = dialog.Choice();
    // This updates the settings as well as the grid, and has to come before the saving of
    // defaults, which writes from those settings.
    ApplyClueFormat(choice, grid, main.Settings);
    if (!choice.SaveAsDefault)
        return;
    // A failure to store the defaults is reported and goes no further; the grid and the settings
    // in memory keep the new values.
    try {
        const std::unique_ptr<TRegistry> reg = OpenSettingsKey(true);
        WriteClueFormatDefaults(*reg, main.Settings);
    } catch (const std::exception &error) {
        RunMessageBox(&main, error.what(), "Error", MB_OK | MB_ICONERROR);
    }
}
