/*
 * Lets the user edit the properties of a square on a preview, drawn once as the puzzle and once as
 * the solution shows it. The constructor loads the controls from the preview square, blanks those
 * whose property differs within the selection, and only then connects them. From there each edit
 * writes the new value to the preview square, sets the matching Changed flag and redraws both
 * pictures. The flags tell edited properties from merely loaded ones. The preview changes as the
 * user works, so cancelling does not restore it.
 */
#include "app/ui/PropertyBox.h"

#include "common/Charsets.h"
#include "common/ValueRollback.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"
#include "platform/qt/QPainterCanvas.h"
#include "ui_PropertyBox.h"

#include <QFileDialog>
#include <QPainter>
#include <QPixmap>

namespace {

// ColorToRGB turns system colours such as clWindow into real ones first; their raw values hold no
// red, green and blue parts to split.
QColor qColorOf(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// A box whose property differs within the selection shows grey until the user clicks it; from
// then on it cycles between ticked and unticked only.
void showGrey(QCheckBox &box)
{
    box.setTristate(true);
    box.setCheckState(Qt::PartiallyChecked);
}

void setTicked(QCheckBox &box, bool on)
{
    // The third state goes off before the value is set, so a later click cannot bring the grey
    // back.
    box.setTristate(false);
    box.setChecked(on);
}

} // namespace

// The order matters. Values are loaded before the differing ones are blanked, or loading would
// fill them in again, and the controls are connected last.
TPropertyBox::TPropertyBox(QWidget *parent, TGrid &grid, TPropSquare &preview,
                           TSquareProperties differing)
    : QDialog(parent), ui_(std::make_unique<Ui::PropertyBox>()), grid_(grid), preview_(preview)
{
    ui_->setupUi(this);
    TFont letters = grid_.GetLetterFont();
    letters.SetSize(10);
    QFont font(QString::fromStdString(letters.Name));
    font.setPointSize(10);
    ui_->LetChar->setFont(font);
    ui_->LetText->setFont(font);
    ui_->BackgroundColor->SetShowNone(true);
    LoadSquare();
    markDiffering(differing);
    connectControls();
    // Until this is set drawPreviews does nothing, so nothing is drawn from a half-loaded dialog.
    loaded_ = true;
    drawPreviews();
}

TPropertyBox::~TPropertyBox() = default;

void TPropertyBox::LoadSquare()
{
    // The original number and letter are kept apart from the preview, because
    // defaultNumberingClicked and letTextChanged put them back after the preview has been
    // overwritten.
    loadedNumberText_ = preview_.NumberText;
    loadedLetter_ = preview_.Letter;
    // This sets both colour lists to the defaults of the square's type. The square's own colours
    // must therefore be selected after it, and only a square with sfFormatted has them.
    updateColourControls();
    loadChecks();
    const bool formatted = (preview_.Flags & sfFormatted) != 0;
    if (formatted) {
        ui_->ForegroundColor->SetSelectedColor(
            preview_.SquareType == stBlock ? preview_.BlockColor : preview_.LetterColor);
        ui_->BackgroundColor->SetSelectedColor(preview_.BackColor);
    }
    ui_->BackCircle->setEnabled(preview_.IsLetterSquare());
    ui_->BackCircle->setChecked(formatted && preview_.IsLetterSquare() && preview_.Circle != 0);
    // One button serves two purposes, and its caption follows whether the square has a picture;
    // pictureClicked makes the same test.
    const bool picture = preview_.Picture != nullptr;
    ui_->picBut->setText(picture ? "Delete background" : "Background picture...");
    ui_->RebusBox->setEnabled(picture);
    // The background list is off while a picture fills the square, and for a block, whose colour
    // is chosen in the other list.
    ui_->BackgroundColor->setEnabled(!picture && preview_.SquareType != stBlock);
    ui_->RebusBox->setChecked(preview_.PictureRebus != 0);
    loadTexts();
    showTypeButtons();
    const QString frame = QStringLiteral("QFrame { border: 1px solid %1; }")
                              .arg(qColorOf(grid_.Layout.LineColour).name());
    ui_->Shape1->setStyleSheet(frame);
    ui_->Shape2->setStyleSheet(frame);
}

void TPropertyBox::loadTexts()
{
    // The square holds its texts in the grid's character set, so each is converted for display
    // here and converted back when edited.
    const uint8_t charset = grid_.Charset();
    ui_->LetText->setText(QString::fromStdU16String(AnsiToWide(preview_.GetEntryText(), charset)));
    ui_->RightNum->setText(QString::fromStdU16String(AnsiToWide(preview_.CornerText, charset)));
    // A FixedNumber of 0 means the number comes from the grid's numbering: the box is ticked and
    // the number field stays empty.
    ui_->DefNum->setChecked(preview_.FixedNumber == 0);
    ui_->LeftNum->setText(preview_.FixedNumber != 0
                              ? QString::fromStdU16String(AnsiToWide(loadedNumberText_, charset))
                              : QString());
    // An unfilled square holds a special code, which is shown as an empty field. letCharChanged
    // turns an empty field back into that code.
    ui_->LetChar->setText(
        preview_.Letter == UnfilledLetterCode
            ? QString()
            : QString::fromStdU16String(AnsiToWide(std::string(1, preview_.Letter), charset)));
}

// Runs at loading and again after a change of type. Since setTicked ends the grey state, changing
// the type also makes grey boxes show the preview's own values.
void TPropertyBox::loadChecks()
{
    const bool letter = preview_.IsLetterSquare();
    for (QWidget *control : std::initializer_list<QWidget *>{
             ui_->BoldButton, ui_->ItalicButton, ui_->RebusBox, ui_->NumberBox, ui_->LetBox})
        control->setEnabled(letter);
    if (!preview_.Picture)
        ui_->RebusBox->setEnabled(false);
    const bool leftNum = ui_->DefNum->isEnabled() && !ui_->DefNum->isChecked();
    ui_->LeftNum->setEnabled(letter && leftNum);
    ui_->LeftNumLabel->setEnabled(letter && leftNum);
    if (letter) {
        ui_->BoldButton->setChecked(preview_.Bold != 0);
        ui_->ItalicButton->setChecked(preview_.Italic != 0);
    }
    setTicked(*ui_->SolVisCheck, preview_.IsHintLetter());
    // The field has the opposite sense to the box: SolutionOnly 0 means that the formats show in
    // the puzzle too, so the box is ticked.
    setTicked(*ui_->PuzFormat, preview_.SolutionOnly == 0);
    setTicked(*ui_->SolFormat, preview_.FormatInSolution != 0);
    setTicked(*ui_->BlankPuz, preview_.BlankInPuzzle != 0);
    // NoClue holds two flags: 1 for across and 2 for down, so 3 ticks both boxes.
    setTicked(*ui_->NoNumberAc, (preview_.NoClue & 1) != 0);
    setTicked(*ui_->NoNumberDn, (preview_.NoClue & 2) != 0);
}

// Resets both colour lists to what the square's type allows, whatever was selected before. A void
// has no text colour, so its list is blank and disabled; only a clue square offers a default
// background, while the other types start with none.
void TPropertyBox::updateColourControls()
{
    const TSquareType type = preview_.SquareType;
    TColorComboBox &text = *ui_->ForegroundColor;
    TColorComboBox &back = *ui_->BackgroundColor;
    back.SetShowDefault(type == stClue);
    text.SetShowDefault(type != stVoid);
    // For a block the first list chooses the block's colour instead of a text colour, so both its
    // default and its label change.
    text.DefaultColor = type == stBlock ? grid_.Layout.BlockColour : grid_.GetLetterFont().Color;
    back.DefaultColor = type == stClue ? grid_.ClueSquareColour() : clNone;
    if (text.ShowDefault())
        text.SetSelectedColor(clDefault);
    else
        text.setCurrentIndex(-1);
    back.SetSelectedColor(type == stClue ? clDefault : clNone);
    back.setEnabled(type != stBlock && !preview_.Picture);
    ui_->BackLabel->setEnabled(type != stBlock);
    ui_->BackCircle->setEnabled(type == stLetter);
    text.setEnabled(type != stVoid);
    ui_->TextColLabel->setEnabled(type != stVoid);
    ui_->TextColLabel->setText(type == stBlock ? "&Block color:" : "&Text:");
}

void TPropertyBox::showTypeButtons()
{
    const std::pair<QToolButton *, TSquareType> buttons[] = {{ui_->LetButton, stLetter},
                                                             {ui_->BlockButton, stBlock},
                                                             {ui_->VoidButton, stVoid},
                                                             {ui_->ClueButton, stClue}};
    for (const auto &[button, type] : buttons)
        button->setChecked(preview_.SquareType == type);
}

// The controls of properties that differ within the selection show no value.
void TPropertyBox::markDiffering(TSquareProperties differing)
{
    if (differing & spType)
        for (QToolButton *button :
             {ui_->LetButton, ui_->BlockButton, ui_->VoidButton, ui_->ClueButton})
            button->setChecked(false);
    // These flags come with the preview. A blank list has index -1, and okClicked reads that index
    // to decide whether the list gives a colour to the squares.
    if (!preview_.TextColourShown)
        ui_->ForegroundColor->setCurrentIndex(-1);
    if (!preview_.BackgroundShown)
        ui_->BackgroundColor->setCurrentIndex(-1);
    // Tool buttons have no grey state here, so a differing italic or bold shows simply as not
    // pressed.
    if (differing & spItalic)
        ui_->ItalicButton->setChecked(false);
    if (differing & spBold)
        ui_->BoldButton->setChecked(false);
    const std::pair<TSquareProperty, QCheckBox *> boxes[] = {{spHintLetter, ui_->SolVisCheck},
                                                             {spNoClueAcross, ui_->NoNumberAc},
                                                             {spNoClueDown, ui_->NoNumberDn},
                                                             {spBlankInPuzzle, ui_->BlankPuz},
                                                             {spFormatInSolution, ui_->SolFormat}};
    for (const auto &[property, box] : boxes)
        if (differing & property)
            showGrey(*box);
}

// The buttons and boxes are followed through clicked and the fields through textEdited. Neither is
// sent when code calls setChecked or setText, so loading does not mark properties as changed. It
// also means that code which sets a control must call the handler itself.
void TPropertyBox::connectControls()
{
    const std::pair<QToolButton *, TSquareType> buttons[] = {{ui_->LetButton, stLetter},
                                                             {ui_->BlockButton, stBlock},
                                                             {ui_->VoidButton, stVoid},
                                                             {ui_->ClueButton, stClue}};
    // The loop variable is captured by value under its own name, since the lambda outlives the
    // loop.
    for (const auto &[button, type] : buttons)
        connect(button, &QToolButton::clicked, this, [this, type = type] { changeType(type); });
    ui_->ForegroundColor->OnClick = [this](TCustomColorComboBox &) { textColourChosen(); };
    ui_->BackgroundColor->OnClick = [this](TCustomColorComboBox &combo) {
        preview_.SetBackgroundColor(combo.SelectedColor());
        drawPreviews();
    };
    connect(ui_->BoldButton, &QToolButton::clicked, this, [this](bool on) {
        preview_.SetBold(on);
        preview_.ChangedBold = true;
        drawPreviews();
    });
    connect(ui_->ItalicButton, &QToolButton::clicked, this, [this](bool on) {
        preview_.SetItalic(on);
        preview_.ChangedItalic = true;
        drawPreviews();
    });
    connect(ui_->picBut, &QPushButton::clicked, this, &TPropertyBox::pictureClicked);
    connect(ui_->Button1, &QPushButton::clicked, this, &TPropertyBox::okClicked);
    connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::reject);
    connectChecks();
    connectTexts();
}

void TPropertyBox::connectChecks()
{
    // A grey box leaves its grey cycle with the click and then shows what it sets.
    connect(ui_->SolVisCheck, &QCheckBox::clicked, this, [this] {
        // Qt moves a partially checked box to checked on a click, so the first click on a grey box
        // ticks it. Leaving the three-state cycle here makes the next click untick it.
        setTicked(*ui_->SolVisCheck, ui_->SolVisCheck->checkState() != Qt::Unchecked);
        preview_.SetHintLetter(ui_->SolVisCheck->isChecked());
        preview_.ChangedHint = true;
        drawPreviews();
    });
    connect(ui_->PuzFormat, &QCheckBox::clicked, this, [this](bool on) { setPuzFormat(on); });
    // No setTicked is needed before the call, because setSolFormat sets the box itself.
    connect(ui_->SolFormat, &QCheckBox::clicked, this,
            [this] { setSolFormat(ui_->SolFormat->checkState() != Qt::Unchecked); });
    connect(ui_->BlankPuz, &QCheckBox::clicked, this, [this] {
        setTicked(*ui_->BlankPuz, ui_->BlankPuz->checkState() != Qt::Unchecked);
        preview_.BlankInPuzzle = ui_->BlankPuz->isChecked() ? 1 : 0;
        preview_.ChangedBlankPuz = true;
        drawPreviews();
    });
    const std::pair<QCheckBox *, int> noClue[] = {{ui_->NoNumberAc, 1}, {ui_->NoNumberDn, 2}};
    for (const auto &[box, bit] : noClue)
        connect(box, &QCheckBox::clicked, this, [this, box = box, bit = bit] {
            setTicked(*box, box->checkState() != Qt::Unchecked);
            // Only this box's bit changes: with both set, unticking across gives 3 & ~1 = 2, and
            // down stays suppressed.
            preview_.NoClue = box->isChecked() ? preview_.NoClue | bit : preview_.NoClue & ~bit;
            preview_.ChangedNoClue = true;
            drawPreviews();
        });
    connect(ui_->DefNum, &QCheckBox::clicked, this, &TPropertyBox::defaultNumberingClicked);
    connect(ui_->BackCircle, &QCheckBox::clicked, this, [this](bool on) {
        preview_.SetCircle(on);
        preview_.ChangedCircle = true;
        drawPreviews();
    });
    connect(ui_->RebusBox, &QCheckBox::clicked, this, &TPropertyBox::rebusClicked);
}

void TPropertyBox::connectTexts()
{
    connect(ui_->LeftNum, &QLineEdit::textEdited, this, &TPropertyBox::leftNumChanged);
    connect(ui_->RightNum, &QLineEdit::textEdited, this, [this] {
        preview_.CornerText = WideToAnsi(ui_->RightNum->text().toStdU16String(), grid_.Charset());
        preview_.ChangedTopRight = true;
        drawPreviews();
    });
    connect(ui_->LetText, &QLineEdit::textEdited, this, &TPropertyBox::letTextChanged);
    connect(ui_->LetChar, &QLineEdit::textEdited, this, &TPropertyBox::letCharChanged);
}

void TPropertyBox::changeType(TSquareType type)
{
    // The preview takes the new type first, because the refresh calls below read the type and the
    // values from it.
    preview_.ChangeType(type);
    showTypeButtons();
    if (type != stLetter) {
        ui_->BackCircle->setChecked(false);
        ui_->RebusBox->setChecked(false);
    }
    loadChecks();
    updateColourControls();
    drawPreviews();
}

void TPropertyBox::textColourChosen()
{
    const TColor colour = ui_->ForegroundColor->SelectedColor();
    // The list serves two properties: on a block its colour goes to the block, otherwise to the
    // letter.
    if (preview_.SquareType == stBlock)
        preview_.SetBlockColor(colour);
    else
        preview_.SetFontColor(colour);
    // A colour that shows only in the solution is of no use unless formats show there.
    if (!preview_.IsHintLetter())
        setSolFormat(true);
    drawPreviews();
}

// At least one of the two format boxes stays ticked: unticking one ticks the other.
void TPropertyBox::setSolFormat(bool on)
{
    setTicked(*ui_->SolFormat, on);
    preview_.FormatInSolution = on ? 1 : 0;
    preview_.ChangedSolFormat = true;
    // The two functions call each other, but only when switched off and always passing true, so
    // the chain ends after one step. Unticking the solution box ticks the puzzle box, whose call
    // goes no further.
    if (!on)
        setPuzFormat(true);
    drawPreviews();
}

void TPropertyBox::setPuzFormat(bool on)
{
    setTicked(*ui_->PuzFormat, on);
    // Stored the other way round from the box: ticked gives 0, unticked gives 1.
    preview_.SolutionOnly = on ? 0 : 1;
    preview_.ChangedPuzFormat = true;
    if (!on)
        setSolFormat(true);
    drawPreviews();
}

void TPropertyBox::defaultNumberingClicked()
{
    const bool fixed = !ui_->DefNum->isChecked();
    ui_->LeftNum->setEnabled(fixed);
    ui_->LeftNumLabel->setEnabled(fixed);
    // Unticking the default brings back the number text the square had when the dialog opened, not
    // one typed since; ticking it empties the field.
    ui_->LeftNum->setText(
        fixed ? QString::fromStdU16String(AnsiToWide(loadedNumberText_, grid_.Charset()))
              : QString());
    // setText does not send textEdited, so the handler is called by hand to pass the new text to
    // the preview.
    leftNumChanged();
    preview_.FixedNumber = fixed ? 1 : 0;
    preview_.ChangedFixedNumber = true;
    drawPreviews();
}

void TPropertyBox::leftNumChanged()
{
    preview_.SetNumberText(WideToAnsi(ui_->LeftNum->text().toStdU16String(), grid_.Charset()));
    preview_.ChangedNumberText = true;
    drawPreviews();
}

// Display letters: the first of them becomes the single letter of a square without one, and
// clearing them brings back the letter the square had.
void TPropertyBox::letTextChanged()
{
    const QString text = ui_->LetText->text();
    // Typing Q and then U into an empty square shows the steps: Q also fills the single letter,
    // and U then changes only the display text, giving the letter "Q" and the text "QU".
    if (ui_->LetChar->text().isEmpty() && !text.isEmpty()) {
        ui_->LetChar->setText(text.left(1));
        letCharChanged();
    } else if (text.isEmpty()) {
        // The letter loaded at the start returns, not the last one typed. A square that was
        // unfilled then becomes unfilled again.
        ui_->LetChar->setText(loadedLetter_ == UnfilledLetterCode
                                  ? QString()
                                  : QString::fromStdU16String(AnsiToWide(
                                        std::string(1, loadedLetter_), grid_.Charset())));
        letCharChanged();
    }
    // The field is read again instead of using the text from above, because letCharChanged may
    // have rewritten it in the meantime.
    preview_.SetEntryText(WideToAnsi(ui_->LetText->text().toStdU16String(), grid_.Charset()));
    preview_.ChangedDisplayText = true;
    drawPreviews();
}

void TPropertyBox::letCharChanged()
{
    // Only the first character after conversion is kept, so the letter is a single byte of the
    // grid's character set.
    const std::string letter =
        WideToAnsi(ui_->LetChar->text().toStdU16String(), grid_.Charset()).substr(0, 1);
    preview_.Letter = letter.empty() ? UnfilledLetterCode : letter[0];
    preview_.ChangedLetter = true;
    // A display text of two or more characters is kept when the letter changes. A shorter one is
    // just the letter itself, so it follows, and clearing the letter clears it too.
    if (preview_.GetEntryText().size() < 2) {
        ui_->LetText->setText(ui_->LetChar->text());
        preview_.SetEntryText(letter);
    }
    drawPreviews();
}

void TPropertyBox::rebusClicked()
{
    const bool on = ui_->RebusBox->isChecked();
    if (on) {
        // A rebus shows its formats in the solution only. Turning the rebus off leaves the two
        // format boxes as they are.
        setPuzFormat(false);
        setSolFormat(true);
    }
    preview_.PictureRebus = on ? 1 : 0;
    preview_.ChangedRebus = true;
    drawPreviews();
}

void TPropertyBox::pictureClicked()
{
    if (!preview_.Picture) {
        choosePicture();
        return;
    }
    // A null picture removes the one present. The rebus goes with it, since okClicked refuses a
    // rebus without a picture, and both properties are marked as changed.
    preview_.SetPicture(nullptr);
    ui_->picBut->setText("Background picture...");
    ui_->BackgroundColor->setEnabled(preview_.SquareType != stBlock);
    ui_->RebusBox->setEnabled(false);
    ui_->RebusBox->setChecked(false);
    preview_.PictureRebus = 0;
    preview_.ChangedPicture = true;
    preview_.ChangedRebus = true;
    drawPreviews();
}

void TPropertyBox::choosePicture()
{
    QFileDialog dialog(this, "Insert image");
    dialog.setNameFilters({"Any image file (*.wmf *.emf *.bmp *.gif *.png *.jpg)",
                           "Picture (*.wmf *.emf)", "Bitmap (*.bmp)"});
    dialog.setDefaultSuffix("png");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    TGridImage image;
    try {
        // Loading comes before any change to the preview, so a file that cannot be read only shows
        // its message and the square stays as it was.
        image.LoadPicture(dialog.selectedFiles().front().toStdString());
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), "Insert image", MB_OK | MB_ICONERROR);
        return;
    }
    preview_.SetPicture(&image);
    preview_.ChangedPicture = true;
    ui_->BackgroundColor->setEnabled(false);
    ui_->picBut->setText("Delete background");
    // A picture makes the rebus possible, but only on a letter square.
    ui_->RebusBox->setEnabled(preview_.IsLetterSquare());
    drawPreviews();
}

void TPropertyBox::okClicked()
{
    if (ui_->RebusBox->isChecked() && !preview_.Picture) {
        RunMessageBox(this,
                      "Rebus squares must have a background picture.\n\nTo enter multiple "
                      "letters in a square without a picture just enter the text under Display "
                      "Letters.",
                      "Rebus", MB_OK | MB_ICONERROR);
        // Unticking from code sends no click, so rebusClicked is called to clear the rebus in the
        // preview as well. The dialog then stays open.
        ui_->RebusBox->setChecked(false);
        rebusClicked();
        return;
    }
    // Only a colour list that shows a colour gives it to the squares.
    preview_.TextColourShown = ui_->ForegroundColor->currentIndex() >= 0;
    preview_.BackgroundShown = ui_->BackgroundColor->currentIndex() >= 0;
    accept();
}

void TPropertyBox::drawPreviews()
{
    if (!loaded_)
        return;
    drawPreview(*ui_->EditSq, false);
    drawPreview(*ui_->SolSq, true);
}

// The preview square drawn as the puzzle or the solution view shows it, filling the label.
void TPropertyBox::drawPreview(QLabel &label, bool solution)
{
    // The picture is a square as wide as the label's shorter side; 64 stands in while the label
    // has no width yet.
    const int size = label.width() > 0 ? std::min(label.width(), label.height()) : 64;
    QPixmap pixmap(size, size);
    pixmap.fill(qColorOf(clWindow));
    {
        // The inner block ends the painter before the pixmap goes to the label.
        QPainter painter(&pixmap);
        QPainterCanvas canvas(painter);
        // Drawing depends on the grid's view flags. They are switched for this picture only, and
        // the rollbacks restore them when the block ends, even if drawing throws.
        const TValueRollback puzzleView(grid_.PuzzleView, !solution);
        const TValueRollback solutionView(grid_.SolutionView, solution);
        // The letter height depends on the view. In a solution of size 50 with letters at 80
        // percent it is -40, but -(80 * 50 * 4) / 500 = -32 where numbers share the square. In the
        // puzzle view the grid's own font is scaled: height -20 in squares of 40 becomes -40 at
        // size 80.
        canvas.Font = grid_.GetLetterFont();
        // The letters of the grid's own solution view: smaller where numbers share the square.
        if (solution && grid_.Numbering.NumbersWhileEditing && !grid_.IsUnnumbered())
            canvas.Font.SetHeight(-(grid_.Layout.LetterSizePct * size * 4) / 500);
        else if (solution)
            canvas.Font.SetHeight(-size * grid_.Layout.LetterSizePct / 100);
        else if (grid_.Layout.SquareSize > 0)
            canvas.Font.SetHeight(canvas.Font.Height() * size / grid_.Layout.SquareSize);
        canvas.TransparentText = true;
        // As the grid draws its letters: from the middle of the square.
        canvas.TextAlign = TA_CENTER | TA_TOP;
        // The square is moved to the pixmap's origin for drawing and gets its own bounds back
        // afterwards, so that the next drawing starts from the same state.
        const TRect savedBounds = preview_.Bounds;
        preview_.Bounds = {0, 0, size, size};
        preview_.Draw(size, grid_.MeasureLetterBaseline(canvas), canvas);
        preview_.Bounds = savedBounds;
    }
    label.setPixmap(pixmap);
}
