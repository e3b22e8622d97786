/*
 * Edits one clue record in a form and hands it over when saved. ShowRecord fills the fields, and
 * SaveRecord checks them and builds the record for the browser or, without one, for OnSave. The
 * three buttons differ in what follows a save: closing the form, or clearing part of it for
 * another entry.
 */
#include "clues/ui/DataEditor.h"

#include "clues/ui/AnsiText.h"
#include "clues/ui/DataBrowser.h"
#include "common/WordFormat.h"
#include "platform/MessageBox.h"
#include "ui_DataEditor.h"

#include <QDate>

TDataEditor::TDataEditor(QWidget *parent, TDataBrowser *browser)
    : QDialog(parent), ui_(std::make_unique<Ui::DataEditor>()), browser_(browser)
{
    ui_->setupUi(this);
    ResetDate();
    connect(ui_->Word, &QLineEdit::textChanged, this, &TDataEditor::ChangeWord);
    connect(ui_->Clue, &QLineEdit::textChanged, this, &TDataEditor::ChangeWord);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TDataEditor::OKBtnClick);
    connect(ui_->NewBut, &QPushButton::clicked, this, &TDataEditor::NewButClick);
    connect(ui_->Button1, &QPushButton::clicked, this, &TDataEditor::Button1Click);
}

TDataEditor::~TDataEditor() = default;

void TDataEditor::ShowRecord(const TClueData &record, const std::vector<std::string> &citations)
{
    ui_->Word->setText(QStringOfAnsi(record.Answer));
    ui_->Clue->setText(QStringOfAnsi(record.Clue));
    ui_->Explanation->clear();
    for (const std::string &citation : citations)
        ui_->Explanation->addItem(QStringOfAnsi(citation));
    ui_->Explanation->setEditText(QStringOfAnsi(record.Citation));
    // A record without a readable date shows today's date with the box unticked, so saving it does
    // not give it a date.
    const std::optional<TCalendarDate> date = IsoTextToDate(record.Date);
    ui_->DatePicker->setDate(date ? QDate(date->Year, date->Month, date->Day)
                                  : QDate::currentDate());
    ui_->DateTicked->setChecked(date.has_value());
}

void TDataEditor::ResetDate()
{
    ui_->DatePicker->setDate(QDate::currentDate());
    ui_->DateTicked->setChecked(false);
}

void TDataEditor::SetFonts(const QFont &wordFont, const QFont &clueFont)
{
    ui_->Word->setFont(wordFont);
    ui_->Clue->setFont(clueFont);
}

void TDataEditor::ChangeWord()
{
    // Uses the same cleaning as SaveRecord, but a comma or quote in the word is refused only on
    // saving.
    ui_->OKBtn->setEnabled(!CleanWordEntry(AnsiOfQString(ui_->Word->text())).empty() &&
                           !ui_->Clue->text().isEmpty());
}

void TDataEditor::OKBtnClick()
{
    if (SaveRecord())
        accept();
}

void TDataEditor::NewButClick()
{
    // A word of at most one character counts as not yet entered and is cleared without saving. A
    // refused save returns here, so the user's text is kept.
    if (ui_->Word->text().size() > 1 && !SaveRecord())
        return;
    // The edited clue has been dealt with; without this the next save would replace whichever clue
    // the browser has selected by then.
    RecordIndex = -1;
    ui_->Word->clear();
    ui_->Explanation->setEditText(QString());
    ui_->Clue->clear();
    ui_->Word->setFocus();
}

// Starts another clue for the same word: the word stays and the date is reset, while NewButClick
// clears the word and keeps the date.
void TDataEditor::Button1Click()
{
    if (ui_->Word->text().size() > 1 && !SaveRecord())
        return;
    RecordIndex = -1;
    ui_->Explanation->setEditText(QString());
    ui_->Clue->clear();
    ResetDate();
    ui_->Clue->setFocus();
}

bool TDataEditor::SaveRecord()
{
    TClueData record;
    record.Answer = CleanWordEntry(AnsiOfQString(ui_->Word->text()));
    record.Clue = AnsiOfQString(ui_->Clue->text());
    // The answer is the first field of a comma-separated line, so a comma or quote in it would
    // upset the reading of that line.
    if (record.Answer.empty() || record.Answer.find_first_of(",\"") != std::string::npos ||
        record.Clue.empty()) {
        RunMessageBox(this, "The word or clue are invalid or empty.", "Clue Database",
                      MB_OK | MB_ICONERROR);
        return false;
    }
    record.Citation = AnsiOfQString(ui_->Explanation->currentText());
    if (ui_->DateTicked->isChecked()) {
        const QDate date = ui_->DatePicker->date();
        record.Date = DateToIsoText({date.year(), date.month(), date.day()});
    }
    // The browser gets only a yes or no from RecordIndex and finds the old clue by its own
    // selection.
    if (browser_)
        browser_->SaveEditedRecord(record, RecordIndex != -1);
    else if (OnSave)
        OnSave(record);
    return true;
}
