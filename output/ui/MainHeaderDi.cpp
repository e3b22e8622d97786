/*
 * Edits a puzzle's page headers as rich text in three editors, one header set at a time. state_
 * holds the headers between the editors and the grid: LoadHeaders fills it, showEditors and
 * collectEditors move text out of and into it, and accept composes it back into the grid. The
 * editors must be collected before state_ is switched or composed, or the latest typing is lost.
 * The toolbar and the code menu act on active_, the editor last used, and updating_ keeps the
 * toolbar's own refresh from formatting text.
 */
#include "output/ui/MainHeaderDi.h"

#include "common/Exceptions.h"
#include "common/ui/Help.h"
#include "common/ui/MyRichEdit.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"
#include "ui_MainHeaderDi.h"

#include <QApplication>
#include <QFontDialog>
#include <QMenu>

namespace {

// The code menu, in the order of its tags "TACIFPWHYMDNBGKS".
const std::pair<const char *, char> headerCodes[] = {
    {"&Title (%T)", 'T'},        {"&Author (%A)", 'A'},        {"&Copyright (%C)", 'C'},
    {"&Description (%I)", 'I'},  {"&File name (%F)", 'F'},     {"&Path and name (%P)", 'P'},
    {"Puzzle &Width (%W)", 'W'}, {"Puzzle &Height (%H)", 'H'}, {"&Year (%Y)", 'Y'},
    {"&Month (%M)", 'M'},        {"&Day (%D)", 'D'},           {"&Word count (%N)", 'N'},
    {"&Block count (%B)", 'B'},  {"Pa&ge Number (%G)", 'G'},   {"&Key/Hidden word (%K)", 'K'},
    {"In&structions (%S)", 'S'}};

} // namespace

TMainHeaderDi::TMainHeaderDi(QWidget *parent, const std::string &settingsFile)
    : QDialog(parent), ui_(std::make_unique<Ui::MainHeaderDi>()), settingsFile_(settingsFile),
      defaults_(ReadHeaderFile(settingsFile))
{
    ui_->setupUi(this);
    SetHelpContext(*this, 52);
    ui_->HeaderTabs->addTab("Header A");
    ui_->HeaderTabs->addTab("Header B");
    // Set before any signal is connected, because several toolbar actions use active_ without a
    // null test.
    active_ = ui_->TopLeft;
    // Until LoadHeaders names a grid, the dialog shows set A of the default headers.
    state_.Load({}, defaults_, 0);
    showEditors();
    connect(ui_->HeaderTabs, &QTabBar::currentChanged, this, [this](int set) {
        if (set == state_.Set())
            return;
        // The editors still hold the set being left, so they are collected before SwitchTo; the
        // other way round, the text of A would end up in B.
        collectEditors();
        state_.SwitchTo(set);
        showEditors();
    });
    connect(ui_->BothSame, &QCheckBox::clicked, this, [this](bool same) {
        collectEditors();
        state_.SetBothSame(same);
    });
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TMainHeaderDi::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->SaveDefaultBtn, &QPushButton::clicked, this, &TMainHeaderDi::saveDefaults);
    connect(ui_->SetDefaultBtn, &QPushButton::clicked, this, &TMainHeaderDi::setDefaults);
    buildToolBar();
    buildCodeMenu();
}

TMainHeaderDi::~TMainHeaderDi() = default;

void TMainHeaderDi::LoadHeaders(TGrid &grid, int set)
{
    // For the same grid and set the editors keep their contents, unless a showing or setDefaults
    // has asked for a reload.
    if (&grid == grid_ && set == state_.Set() && !reloadOnLoad_)
        return;
    grid_ = &grid;
    state_.Load(grid.PageHeaders, defaults_, set);
    // state_ is already on the new set and the tab merely follows it, so the tab's signal is held
    // back.
    const QSignalBlocker blocker(ui_->HeaderTabs);
    ui_->HeaderTabs->setCurrentIndex(state_.Set());
    ui_->BothSame->setChecked(state_.BothSame());
    showEditors();
}

// After a showing, the next load starts again from the stored headers, so that edits
// cancelled do not come back.
void TMainHeaderDi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    reloadOnLoad_ = true;
    // When the focus arrives, the focusChanged handler makes this editor the target of the
    // toolbar.
    ui_->TopLeft->setFocus();
}

// The editor order must match the indexes of state_.Editors and the order in collectEditors. RTF
// that cannot be read leaves its own editor empty, and the remaining editors are still loaded.
void TMainHeaderDi::showEditors()
{
    TMyRichEdit *editors[] = {ui_->TopLeft, ui_->TopRight, ui_->MainHeader};
    for (size_t i = 0; i < 3; ++i) {
        try {
            editors[i]->SetRtf(state_.Editors[i]);
        } catch (const EQvError &) {
            editors[i]->clear();
        }
    }
}

void TMainHeaderDi::collectEditors()
{
    const TMyRichEdit *editors[] = {ui_->TopLeft, ui_->TopRight, ui_->MainHeader};
    // An editor without text is stored as an empty string, since GetRtf could still return markup
    // for an empty document.
    for (size_t i = 0; i < 3; ++i)
        state_.Editors[i] = editors[i]->toPlainText().isEmpty() ? "" : editors[i]->GetRtf();
}

void TMainHeaderDi::accept()
{
    collectEditors();
    if (grid_) {
        grid_->PageHeaders = state_.Compose();
        grid_->SetModified(true);
    }
    // The grid now holds what state_ holds, so the next load of the same grid and set can skip the
    // work.
    reloadOnLoad_ = false;
    QDialog::accept();
}

// Changes neither the grid nor the dialog's result. The file is written first, so if that throws
// an EQvError the defaults in memory stay as they were.
void TMainHeaderDi::saveDefaults()
{
    collectEditors();
    try {
        WriteHeaderFile(settingsFile_, state_.Compose());
        defaults_ = state_.Compose();
    } catch (const EQvError &error) {
        RunMessageBox(this, error.what(), "Page Headers", MB_OK | MB_ICONERROR);
    }
}

// Clears the puzzle's own headers, so that the next load falls back on the defaults. The reload
// flag is needed because state_ still holds the old text.
void TMainHeaderDi::setDefaults()
{
    reloadOnLoad_ = true;
    if (grid_) {
        grid_->PageHeaders.clear();
        grid_->SetModified(true);
    }
    // Calls the base class, because this class's accept would collect the editors and write their
    // text straight back into the grid.
    QDialog::accept();
}

// The common end of the toolbar's font controls. format carries just the property that changed, so
// the selection keeps its others. The focus returns to the editor so that typing can go on there.
void TMainHeaderDi::mergeFormat(const QTextCharFormat &format)
{
    if (updating_ || !active_)
        return;
    active_->mergeCurrentCharFormat(format);
    active_->setFocus();
}

void TMainHeaderDi::buildToolBar()
{
    // The active editor is the one the user last worked in: focused, or its cursor moved.
    for (TMyRichEdit *editor : {ui_->TopLeft, ui_->TopRight, ui_->MainHeader}) {
        connect(editor, &QTextEdit::cursorPositionChanged, this, [this, editor] {
            active_ = editor;
            showSelectionFormat();
        });
        connect(editor, &QTextEdit::currentCharFormatChanged, this,
                &TMainHeaderDi::showSelectionFormat);
    }
    // This reports focus changes of the whole application. Widgets other than the three editors
    // are ignored, so clicking a toolbar control leaves active_ where it was.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        for (TMyRichEdit *editor : {ui_->TopLeft, ui_->TopRight, ui_->MainHeader})
            if (now == editor) {
                active_ = editor;
                showSelectionFormat();
            }
    });
    connect(ui_->UndoBtn, &QToolButton::clicked, this, [this] { active_->undo(); });
    connect(ui_->CutBtn, &QToolButton::clicked, this, [this] { active_->cut(); });
    connect(ui_->CopyBtn, &QToolButton::clicked, this, [this] { active_->copy(); });
    connect(ui_->PasteBtn, &QToolButton::clicked, this, [this] { active_->paste(); });
    // toggled is also sent when showSelectionFormat sets the button; mergeFormat drops that call
    // because updating_ is set.
    connect(ui_->BoldBtn, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(format);
    });
    connect(ui_->ItalicBtn, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontItalic(on);
        mergeFormat(format);
    });
    connect(ui_->UnderlineBtn, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontUnderline(on);
        mergeFormat(format);
    });
    const std::pair<QToolButton *, Qt::Alignment> alignments[] = {
        {ui_->LeftBtn, Qt::AlignLeft},
        {ui_->CenterBtn, Qt::AlignHCenter},
        {ui_->RightBtn, Qt::AlignRight}};
    // The alignment is copied into the lambda, as the array is gone once this method returns.
    for (const auto &[button, alignment] : alignments)
        connect(button, &QToolButton::clicked, this, [this, align = alignment] {
            if (!updating_ && active_)
                active_->setAlignment(align);
            // Reads the alignment back from the editor, so a second click on the current button
            // cannot leave it unticked.
            showSelectionFormat();
        });
    connect(ui_->FontName, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        QTextCharFormat format;
        format.setFontFamilies({font.family()});
        mergeFormat(format);
    });
    connect(ui_->FontSize, &QSpinBox::valueChanged, this, [this](int size) {
        QTextCharFormat format;
        format.setFontPointSize(size);
        mergeFormat(format);
    });
    connect(ui_->FontBtn, &QToolButton::clicked, this, [this] {
        bool chosen = false;
        const QFont font = QFontDialog::getFont(&chosen, active_->currentFont(), this);
        if (chosen) {
            QTextCharFormat format;
            format.setFont(font);
            mergeFormat(format);
        }
    });
}

void TMainHeaderDi::buildCodeMenu()
{
    auto *menu = new QMenu(ui_->CodeBtn);
    for (const auto &[caption, letter] : headerCodes) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString("Code") + letter);
        connect(action, &QAction::triggered, this, [this, code = letter] {
            // Inserts the code as plain text, for example %T for the title, replacing any
            // selection.
            active_->textCursor().insertText(QString('%') + QChar(code));
            active_->setFocus();
        });
    }
    ui_->CodeBtn->setMenu(menu);
    ui_->CodeBtn->setPopupMode(QToolButton::InstantPopup);
}

// The toolbar shows the selection's format; its own changes are ignored meanwhile.
void TMainHeaderDi::showSelectionFormat()
{
    if (!active_)
        return;
    updating_ = true;
    const QTextCharFormat format = active_->currentCharFormat();
    // Weights above Bold also show as bold; DemiBold does not.
    ui_->BoldBtn->setChecked(format.fontWeight() >= QFont::Bold);
    ui_->ItalicBtn->setChecked(format.fontItalic());
    ui_->UnderlineBtn->setChecked(format.fontUnderline());
    // A format with no point size of its own gives 0, and the box then keeps its last number.
    // Fractions are cut off for display, so 10.5 shows as 10 while the text stays at 10.5.
    if (format.fontPointSize() > 0)
        ui_->FontSize->setValue(static_cast<int>(format.fontPointSize()));
    const Qt::Alignment alignment = active_->alignment();
    ui_->LeftBtn->setChecked((alignment & Qt::AlignLeft) != 0);
    ui_->CenterBtn->setChecked((alignment & Qt::AlignHCenter) != 0);
    ui_->RightBtn->setChecked((alignment & Qt::AlignRight) != 0);
    // Cleared last, since the setters above send signals that would otherwise format the user's
    // text.
    updating_ = false;
}
