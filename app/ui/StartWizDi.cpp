/*
 * Leads the user from a kind of puzzle through its size to a pattern or shape, and leaves a new
 * puzzle window behind. The first page sets action_, sizeChosen() sets width_ and height_ and
 * makes the window, and the later pages draw previews from that window's grid. A preview window is
 * made quietly and replaced by a visible one once the choice is settled. library_ serves the
 * pattern list and the shape list in turn, and their rows index it. Sudoku filling and the like
 * are queued to the window, to run after the wizard has closed.
 */
#include "app/ui/StartWizDi.h"

#include "app/SettingsKey.h"
#include "app/SharedResources.h"
#include "app/StartWizRules.h"
#include "app/ui/CWWin.h"
#include "app/ui/Main.h"
#include "common/Exceptions.h"
#include "common/HintMask.h"
#include "common/LangSet.h"
#include "common/Template.h"
#include "common/ValueRollback.h"
#include "common/ui/CaptionedErrorBox.h"
#include "common/ui/HintDlg.h"
#include "model/Grid.h"
#include "model/GridLibrary.h"
#include "output/GridRendering.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "ui_StartWizDi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPixmap>
#include <QScopeGuard>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Answers the user gave for good (bits of the shown-hints mask).
constexpr int32_t SkipShapeFillPage = 0x80;
// Set by closeEvent() when the wizard closes with DontAskCheck still ticked; useShape() then
// closes the wizard without showing the shape-fill page.
constexpr int32_t CloseAfterShape = 0x100;
constexpr int32_t CloseAfterPattern = 0x200;

constexpr int StartVocabOrWordSearch = 0x64F;
constexpr int DesignShapeHint = 0x653;
constexpr int SudokuFillRequest = 0x654;

/// What the wizard remembers from one use to the next while the program runs.
struct TWizardMemory
{
    // The custom size belongs to this template alone: startWithAction() offers it again when the
    // same template is chosen, and otherwise reads the size from the template.
    std::string CustomTemplate;
    bool HasCustomSize = false;
    int CustomWidth = 0;
    int CustomHeight = 0;
    std::string Library;
    int Pattern = -1;
    // The create button last answered for good on the shape-fill page; -1 none.
    int ShapeChoice = -1;
};

// The record is made at the first call and outlives the wizards, which are deleted on closing. It
// is handed out by reference, so writes through it last until the program ends.
TWizardMemory &memory()
{
    static TWizardMemory remembered;
    return remembered;
}

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

bool isReturn(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// The kinds whose size step may offer the sizes of a grid library and whose grids take
// patterns.
bool takesPatterns(TPuzzleActionKind kind)
{
    return kind != pakVocab && kind != pakShape && kind != pakSudoku && kind != pakWordSearch;
}

} // namespace

TStartWizDi::TStartWizDi(TMain &main) : main_(main), ui_(std::make_unique<Ui::StartWizDi>())
{
    ui_->setupUi(this);
    // close() therefore ends the wizard's life, but Qt deletes it later, from the event loop, so a
    // method may still use its members after calling finish().
    setAttribute(Qt::WA_DeleteOnClose);
    // The defaults go in first, because applyConfiguredButtons() may stop part of the way and the
    // buttons it did not reach keep them.
    for (size_t i = 0; i < StartButtonCount; ++i)
        actions_[i] = DefaultStartButtons()[i].Action;
    applyConfiguredButtons();
    connectFirstPage();
    connectSizePage();
    connectSudokuBox();
    connectGridPages();
    connectShapePages();
    // A spin box hands typing to the line edit inside it, so both are watched. findChild() gives
    // null when there is no such child, which the loop below skips.
    const std::vector<QWidget *> watched = {ui_->SqW,
                                            ui_->SqH,
                                            ui_->TemplateList,
                                            ui_->PatNames,
                                            ui_->ShapeList,
                                            ui_->Sud9,
                                            ui_->SqW->findChild<QLineEdit *>(),
                                            ui_->SqH->findChild<QLineEdit *>()};
    for (QWidget *control : watched)
        if (control)
            control->installEventFilter(this);
}

TStartWizDi::~TStartWizDi()
{
    // A puzzle made for a preview and never shown goes with the wizard.
    if (window_ && !window_->isVisible())
        freeWindow();
    // hideEvent() does this too, but once this destructor has run, the base class can no longer
    // reach that override. Without this line a wizard deleted while showing would leave the main
    // window disabled.
    main_.setEnabled(true);
}

// --- Set-up ---------------------------------------------------------------------------------

QAbstractButton *TStartWizDi::styleButton(int tag) const
{
    // Buttons are matched by their Tag property. The validity test keeps a button without a Tag
    // from being read as one with tag 0.
    for (QAbstractButton *button : ui_->FirstTab->findChildren<QAbstractButton *>())
        if (button->property("Tag").isValid() && button->property("Tag").toInt() == tag)
            return button;
    return nullptr;
}

// config.ini of a localised or rebranded edition gives the nine buttons their captions, kinds,
// templates and glyphs; the first button it cannot set up leaves the rest as they are.
void TStartWizDi::applyConfiguredButtons()
{
    const auto &configured = LangSet().StartButtons;
    if (!configured)
        return;
    for (size_t i = 0; i < StartButtonCount; ++i) {
        QAbstractButton *button = styleButton(static_cast<int>(i) + 1);
        if (!button)
            return;
        const TConfiguredStartButton set =
            ConfiguredStartButton((*configured)[i], main_.Settings.ProgramFolder);
        button->setText(qs(set.Caption));
        // Caption and action are already in force when the glyph below fails to load, so the
        // button that ends the loop keeps these two together with its old picture.
        actions_[i] = set.Action;
        if (!set.IconFile)
            continue;
        QPixmap glyph;
        if (set.IconFile->empty() || !glyph.load(qs(*set.IconFile)))
            return;
        button->setIcon(glyph);
        button->setIconSize(glyph.size());
    }
}

void TStartWizDi::connectFirstPage()
{
    for (int tag = 1; tag <= static_cast<int>(StartButtonCount); ++tag) {
        QAbstractButton *button = styleButton(tag);
        if (button == ui_->ShapeBut)
            connect(button, &QAbstractButton::clicked, this,
                    [this] { guarded([this] { shapeButClick(); }); });
        else
            connect(button, &QAbstractButton::clicked, this,
                    [this, tag] { guarded([this, tag] { StyleClick(tag); }); });
    }
    // Tag 0 stands for the template selected in the list; the numbered buttons begin at 1.
    connect(ui_->OtherTemBut, &QPushButton::clicked, this,
            [this] { guarded([this] { StyleClick(0); }); });
    connect(ui_->TemplateList, &QListWidget::itemDoubleClicked, this,
            [this] { guarded([this] { StyleClick(0); }); });
    connect(ui_->TemplateList, &QListWidget::itemClicked, this, [this] {
        ui_->OtherTemBut->setEnabled(true);
        ui_->TemplateList->setContextMenuPolicy(Qt::CustomContextMenu);
    });
    connect(ui_->TemplateList, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        QMenu menu(this);
        menu.setObjectName("TemplatePopup");
        QAction *start = menu.addAction(QStringLiteral("&Start with defaults"));
        start->setObjectName("StartDefaults");
        connect(start, &QAction::triggered, this, &TStartWizDi::startWithDefaults);
        menu.exec(ui_->TemplateList->viewport()->mapToGlobal(at));
    });
    connect(ui_->RecentBut, &QPushButton::clicked, this, &TStartWizDi::showRecentFiles);
    connect(ui_->OpenBut, &QPushButton::clicked, this, &TStartWizDi::openExistingFile);
    connect(ui_->CloseBut, &QPushButton::clicked, this, &TStartWizDi::CancelClick);
    connect(ui_->ShowAtStartup, &QCheckBox::toggled, this, &TStartWizDi::setShowAtStartup);
}

void TStartWizDi::connectSizePage()
{
    for (QAbstractButton *button : ui_->SizePage->findChildren<QAbstractButton *>()) {
        // A button without a Tag reads as 0, so buttons such as Back and Cancel are passed over as
        // long as their tags stay below 11. A Tag of 15 makes a 15 by 15 grid.
        const int side = button->property("Tag").toInt();
        if (side >= 11)
            connect(button, &QAbstractButton::clicked, this,
                    [this, side] { guarded([this, side] { sizeChosen(side, side); }); });
    }
    connect(ui_->CustSizeBut, &QPushButton::clicked, this, &TStartWizDi::CustSizeClick);
    connect(ui_->Tem, &QListWidget::currentRowChanged, this, [this] { temClick(); });
    connect(ui_->GridLibSizes, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (const auto size = ParseLibrarySize(item->text().toStdString()))
            guarded([this, size] { sizeChosen(size->first, size->second); });
    });
    connect(ui_->SizeBack, &QPushButton::clicked, this, [this] {
        ui_->Pages->setCurrentWidget(ui_->FirstTab);
        if (!ui_->TemplateList->selectedItems().isEmpty())
            ui_->TemplateList->setFocus();
    });
    connect(ui_->SizeCancel, &QPushButton::clicked, this, &TStartWizDi::CancelClick);
}

void TStartWizDi::connectSudokuBox()
{
    for (QComboBox *box : {ui_->SudX, ui_->SudY}) {
        // Index i stands for a side of i + 2, and sudokuBoxChanged() and makeSudoku() rely on
        // that. Index 2 is thus a side of 4, so the wizard starts with boxes of 4 by 4 and a 16 by
        // 16 grid.
        for (int side = 2; side <= 8; ++side)
            box->addItem(QString::number(side));
        box->setCurrentIndex(2);
        // Connected after the filling, because adding the first item already changes the current
        // index. The direct call below then sets the size text and the symbols once, when both
        // boxes are ready.
        connect(box, &QComboBox::currentIndexChanged, this, &TStartWizDi::sudokuBoxChanged);
    }
    sudokuBoxChanged();
    ui_->SudokuBox->hide();
    ui_->SudCustom->hide();
    connect(ui_->OtherSizeBut, &QPushButton::toggled, ui_->SudCustom, &QWidget::setVisible);
    connect(ui_->Sud9But, &QPushButton::clicked, this,
            [this] { guarded([this] { makeSudoku(true); }); });
    connect(ui_->SudOK, &QPushButton::clicked, this,
            [this] { guarded([this] { makeSudoku(false); }); });
}

void TStartWizDi::connectGridPages()
{
    connect(ui_->GridLibs, &QComboBox::currentIndexChanged, this, [this] {
        guarded([this] {
            // The old row belongs to another library. With -1 here, a library without patterns
            // leaves pattern_ negative and the call below refreshes the grid and picture; when
            // there are patterns, restorePatternSelection() has already called patNamesChange().
            pattern_ = -1;
            loadGridPatterns();
            if (pattern_ < 0)
                patNamesChange();
            ui_->PatNames->setFocus();
        });
    });
    connect(ui_->PatNames, &QListWidget::itemSelectionChanged, this,
            [this] { guarded([this] { patNamesChange(); }); });
    connect(ui_->PatNames, &QListWidget::itemDoubleClicked, this,
            [this] { guarded([this] { useSelectedPattern(); }); });
    connect(ui_->UseGridBut, &QPushButton::clicked, this,
            [this] { guarded([this] { useSelectedPattern(); }); });
    connect(ui_->DesignBut, &QPushButton::clicked, this,
            [this] { guarded([this] { designGridMyself(); }); });
    connect(ui_->FillBlocksBut, &QPushButton::clicked, this,
            [this] { guarded([this] { fillAlternateBlocks(); }); });
    connect(ui_->GridBack, &QPushButton::clicked, this, [this] {
        // The size may change, so the preview window goes. pattern_ stays, and coming back with
        // the same library and size finds the same pattern selected.
        freeWindow();
        ui_->Preview->clear();
        ui_->GridInfo->clear();
        ui_->Pages->setCurrentWidget(ui_->SizePage);
        ui_->SqW->setFocus();
    });
    connect(ui_->PutWordsBut, &QPushButton::clicked, this, &TStartWizDi::putWordsInMyself);
    connect(ui_->AutoFillBut, &QPushButton::clicked, this,
            [this] { guarded([this] { fillAfterPattern(false); }); });
    connect(ui_->CustomFillBut, &QPushButton::clicked, this,
            [this] { guarded([this] { fillAfterPattern(true); }); });
    connect(ui_->FillBack, &QPushButton::clicked, this,
            [this] { ui_->Pages->setCurrentWidget(ui_->GridPage); });
}

void TStartWizDi::connectShapePages()
{
    connect(ui_->ShapeList, &QListWidget::itemSelectionChanged, this,
            [this] { guarded([this] { shapeSelected(); }); });
    connect(ui_->UseShapeBut, &QPushButton::clicked, this,
            [this] { guarded([this] { useShape(); }); });
    connect(ui_->NewShapeBut, &QPushButton::clicked, this, [this] {
        guarded([this] {
            freeWindow();
            startWithAction(actions_[3]);
        });
    });
    connect(ui_->ShapeBack, &QPushButton::clicked, this, [this] {
        freeWindow();
        ui_->Pages->setCurrentWidget(ui_->FirstTab);
    });
    for (QPushButton *create : {ui_->VocabCreateBut, ui_->WordSearchCreateBut}) {
        const int tag = create->property("Tag").toInt();
        connect(create, &QPushButton::clicked, this,
                [this, tag] { guarded([this, tag] { createShapePuzzle(tag); }); });
    }
    connect(ui_->DesignShapeGridBut, &QPushButton::clicked, this, &TStartWizDi::CancelClick);
    connect(ui_->ShapeFillBack, &QPushButton::clicked, this,
            [this] { ui_->Pages->setCurrentWidget(ui_->ShapePage); });
}

// --- Showing and closing --------------------------------------------------------------------

void TStartWizDi::ShowFirstPage(bool showAtStartup)
{
    ui_->Pages->setCurrentWidget(ui_->FirstTab);
    // setChecked() would otherwise emit toggled and write the setting to the registry again,
    // though the user has not touched the box.
    const QSignalBlocker quiet(ui_->ShowAtStartup);
    ui_->ShowAtStartup->setChecked(showAtStartup);
}

void TStartWizDi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (OpenHintForm)
        OpenHintForm->done(THintForm::mrCancel);
    // Keeps the user out of the main window while the wizard shows, without a modal event loop;
    // hideEvent() and the destructor undo it.
    main_.setEnabled(false);
    listTemplates();
    for (QSpinBox *side : {ui_->SqW, ui_->SqH})
        side->setMaximum(MaxGridSide);
    ui_->RecentBut->setEnabled(!main_.RecentFileCaptions().empty());
}

void TStartWizDi::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    main_.setEnabled(true);
    if (!window_)
        return;
    // showGridPage() switched recording off while patterns were tried out; a puzzle that stays
    // must record again from here on.
    grid().History().Recording = true;
    // A window shown while the main window was disabled could not become the active one.
    if (window_->isVisible() && window_->mdiArea())
        window_->mdiArea()->setActiveSubWindow(window_);
}

void TStartWizDi::closeEvent(QCloseEvent *event)
{
    // createShapePuzzle() unticks the box before it closes the wizard, so a tick that is still
    // there comes from another way out, such as the button for designing the grid oneself.
    if (ui_->DontAskCheck->isChecked())
        ShownHintsMask |= CloseAfterShape;
    // The event is not passed on to QDialog, whose handler calls reject() and would lead back into
    // close().
    event->accept();
}

void TStartWizDi::reject()
{
    CancelClick();
}

void TStartWizDi::CancelClick()
{
    close();
}

void TStartWizDi::finish()
{
    close();
}

bool TStartWizDi::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto &key = static_cast<const QKeyEvent &>(*event);
    // Depending on where the focus sits, the key may reach the spin box itself or the line edit
    // whose parent it is.
    const bool sizeBox = watched == ui_->SqW || watched == ui_->SqH ||
                         watched->parent() == ui_->SqW || watched->parent() == ui_->SqH;
    if (sizeBox && isReturn(key)) {
        CustSizeClick();
        // Returning true keeps the key from going on to the dialog, where Return could press the
        // default button.
        return true;
    }
    if (sizeBox && key.key() == Qt::Key_Equal) {
        QMetaObject::invokeMethod(this, &TStartWizDi::extendSizeRange, Qt::QueuedConnection);
        return true;
    }
    // The lambdas capture key by reference, which holds because the chosen one runs before this
    // function returns.
    const std::pair<QObject *, std::function<void()>> actions[] = {
        {ui_->TemplateList,
         [this, &key] {
             if (key.key() == Qt::Key_Delete)
                 deleteSelectedTemplate();
             else if (isReturn(key))
                 StyleClick(0);
         }},
        {ui_->PatNames,
         [this, &key] {
             if (key.key() == Qt::Key_Delete)
                 deleteSelectedPattern();
             else if (isReturn(key))
                 useSelectedPattern();
         }},
        {ui_->ShapeList,
         [this, &key] {
             if (key.key() == Qt::Key_Delete)
                 deleteSelectedShape();
         }},
        {ui_->Sud9,
         [this, &key] {
             if (isReturn(key))
                 makeSudoku(true);
         }},
    };
    for (const auto &[control, action] : actions)
        if (watched == control && (key.key() == Qt::Key_Delete || isReturn(key))) {
            guarded(action);
            return true;
        }
    return QDialog::eventFilter(watched, event);
}

void TStartWizDi::guarded(const std::function<void()> &step)
{
    // Exceptions must not travel out through Qt's event handling, so slots run their steps in
    // here. EAbort, which createPuzzleWindow() throws when it gets no window, ends the step
    // without a message. Handlers are tried in order, so the narrower types stand before
    // std::exception.
    try {
        step();
    } catch (const EAbort &) {
    } catch (const ECaptionedError &error) {
        ShowCaptionedError(this, error);
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
    }
}

// --- The kind page --------------------------------------------------------------------------

// The buttons stand for their own templates and the default template for File > New's usual
// puzzle: the list offers the others.
void TStartWizDi::listTemplates()
{
    const QString selected =
        ui_->TemplateList->currentItem() ? ui_->TemplateList->currentItem()->text() : QString();
    ui_->TemplateList->clear();
    for (const auto &[name, file] : main_.Templates()) {
        bool taken = name == LangSet().DefaultName;
        for (const TStartButtonAction &action : actions_)
            taken = taken || name == action.TemplateName;
        if (!taken)
            ui_->TemplateList->addItem(qs(name));
    }
    const auto found = ui_->TemplateList->findItems(selected, Qt::MatchExactly);
    if (!selected.isEmpty() && !found.isEmpty())
        ui_->TemplateList->setCurrentItem(found.front());
}

void TStartWizDi::StyleClick(int tag)
{
    if (tag > 0) {
        // Tag 1 takes actions_[0]. at() throws for a tag past the end, and the guarded() around
        // the slot then reports it.
        startWithAction(actions_.at(tag - 1));
        return;
    }
    const QListWidgetItem *item = ui_->TemplateList->currentItem();
    if (!item || !item->isSelected()) {
        RunMessageBox(this, "Select a template from the list first, then press this button.",
                      "New Puzzle", MB_OK | MB_ICONINFORMATION);
        ui_->TemplateList->setFocus();
        return;
    }
    startWithAction({pakOther, item->text().toStdString()});
}

void TStartWizDi::startWithAction(const TStartButtonAction &action)
{
    action_ = action;
    ui_->Pages->setCurrentWidget(ui_->SizePage);
    {
        // Silences currentRowChanged while the list is refilled; otherwise temClick() would look
        // up library sizes for rows that are current just in passing. It is called once below,
        // when the choice stands.
        const QSignalBlocker quiet(ui_->Tem);
        ui_->Tem->clear();
        for (const auto &entry : main_.Templates())
            ui_->Tem->addItem(qs(entry.first));
        // The action's own template is looked for first and the default one second, without regard
        // to case, and the first hit ends the search. When neither is listed the top row is taken.
        for (const std::string &name : {action.TemplateName, LangSet().DefaultName}) {
            const auto found = ui_->Tem->findItems(qs(name), Qt::MatchFixedString);
            if (!found.isEmpty()) {
                ui_->Tem->setCurrentItem(found.front());
                break;
            }
        }
        if (!ui_->Tem->currentItem() && ui_->Tem->count() > 0)
            ui_->Tem->setCurrentRow(0);
    }
    if (ui_->Tem->currentItem())
        temClick();
    const TWizardMemory &remembered = memory();
    // A custom size used earlier for this template wins over the template's own. With 17 by 13
    // remembered for one template, another one still opens with the size it brings.
    if (remembered.HasCustomSize && remembered.CustomTemplate == chosenTemplate()) {
        ui_->SqW->setValue(remembered.CustomWidth);
        ui_->SqH->setValue(remembered.CustomHeight);
    } else if (const auto found = main_.Templates().find(chosenTemplate());
               found != main_.Templates().end()) {
        try {
            const TTemplate::TGridSize size = found->second->ReadGridSize();
            ui_->SqW->setValue(size.Width);
            ui_->SqH->setValue(size.Height);
        } catch (const std::exception &) {
            // The boxes keep what they show; the template itself is read when the puzzle is made.
        }
    }
    const bool sudoku = action_.Kind == pakSudoku;
    ui_->SudokuBox->setVisible(sudoku);
    ui_->SizeBox->setVisible(!sudoku);
    if (sudoku)
        ui_->Sud9->setFocus();
}

void TStartWizDi::startWithDefaults()
{
    // Hidden first, since the pages are now worked through without the user; hideEvent() enables
    // the main window again.
    hide();
    try {
        StyleClick(0);
        // StyleClick() may have put a remembered custom size in the boxes, so the template's own
        // size is read again to replace it.
        const auto found = main_.Templates().find(chosenTemplate());
        if (found != main_.Templates().end()) {
            const TTemplate::TGridSize size = found->second->ReadGridSize();
            ui_->SqW->setValue(size.Width);
            ui_->SqH->setValue(size.Height);
        }
        memory().CustomTemplate = chosenTemplate();
        memory().HasCustomSize = true;
        memory().CustomWidth = ui_->SqW->value();
        memory().CustomHeight = ui_->SqH->value();
        sizeChosen(ui_->SqW->value(), ui_->SqH->value());
        // A template with its own blocks or bars has already finished inside sizeChosen() and left
        // the size page current. Arriving on the grid page means that a pattern is still to be
        // chosen, and the default is to go on without one.
        if (action_.Kind != pakVocab && ui_->Pages->currentWidget() == ui_->GridPage)
            designGridMyself();
    } catch (...) {
        // Brings the wizard back so that the message has a visible window behind it. The bare
        // throw inside guarded() rethrows the exception being handled, which works because this
        // handler is still active.
        show();
        guarded([] { throw; });
    }
}

void TStartWizDi::deleteSelectedTemplate()
{
    QListWidgetItem *item = ui_->TemplateList->currentItem();
    if (ui_->TemplateList->count() <= 1 || !item || !item->isSelected())
        return;
    // Copied now, because the item that holds the text is deleted before RemoveTemplate() needs
    // the name.
    const std::string name = item->text().toStdString();
    const auto found = main_.Templates().find(name);
    if (found == main_.Templates().end())
        return;
    if (RunMessageBox(
            this, "Are you sure you want to move the template \"" + name + "\" to the wastebasket?",
            "Delete Template", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Nothing has been changed up to here, so a file that cannot be moved leaves the list and the
    // templates as they were.
    if (!QFile::moveToTrash(qs(found->second->FileName)))
        return;
    const int row = ui_->TemplateList->row(item);
    delete ui_->TemplateList->takeItem(row);
    main_.RemoveTemplate(name);
    // Selects the row that moved up into the gap, or the new last one: after row 4 of rows 0 to 4
    // is gone, min(4, 3) gives 3.
    ui_->TemplateList->setCurrentRow(std::min(row, ui_->TemplateList->count() - 1));
}

void TStartWizDi::showRecentFiles()
{
    QMenu menu(this);
    menu.setObjectName("RecentPopup");
    const std::vector<std::string> captions = main_.RecentFileCaptions();
    for (size_t i = 0; i < captions.size(); ++i)
        connect(menu.addAction(qs(captions[i])), &QAction::triggered, this, [this, i] {
            finish();
            main_.ReopenFile(i);
        });
    menu.exec(ui_->RecentBut->mapToGlobal(QPoint(0, ui_->RecentBut->height())));
}

void TStartWizDi::openExistingFile()
{
    // Hiding enables the main window while the open command runs. The wizard closes afterwards
    // without asking whether a file was opened.
    hide();
    main_.Open1Click();
    finish();
}

void TStartWizDi::setShowAtStartup(bool on)
{
    main_.Settings.NewAtStartUp = on;
    try {
        OpenSettingsKey(true)->WriteInteger("New at start up", on ? 1 : 0);
    } catch (const std::exception &error) {
        RunMessageBox(this, error.what(), "Error", MB_OK | MB_ICONERROR);
    }
}

// --- The size page --------------------------------------------------------------------------

std::string TStartWizDi::chosenTemplate() const
{
    const QListWidgetItem *item = ui_->Tem->currentItem();
    return item ? item->text().toStdString() : LangSet().DefaultName;
}

std::string TStartWizDi::libraryFolder() const
{
    return main_.Settings.GridLibrary;
}

void TStartWizDi::temClick()
{
    ui_->GridLibSizes->clear();
    if (takesPatterns(action_.Kind))
        listLibrarySizes();
    const bool any = ui_->GridLibSizes->count() > 0;
    ui_->GridLibSizes->setVisible(any);
    ui_->GridLibSizesLabel->setVisible(any);
}

// The template's own library, else the standard one; a library that cannot be read offers no
// sizes.
void TStartWizDi::listLibrarySizes()
{
    try {
        std::string file = GridLibraryFileName(libraryFolder(), chosenTemplate());
        if (!fs::exists(file))
            file = GridLibraryFileName(libraryFolder(), LangSet().StandardName);
        if (!fs::exists(file))
            return;
        for (const std::string &size : TGridLibrary(file).ListSizes())
            ui_->GridLibSizes->addItem(qs(size));
    } catch (const std::exception &) {
        ui_->GridLibSizes->clear();
    }
}

void TStartWizDi::CustSizeClick()
{
    guarded([this] {
        TWizardMemory &remembered = memory();
        // Stored before sizeChosen(), which may throw, so the size is remembered even when no
        // puzzle comes of it.
        remembered.CustomTemplate = chosenTemplate();
        remembered.HasCustomSize = true;
        remembered.CustomWidth = ui_->SqW->value();
        remembered.CustomHeight = ui_->SqH->value();
        sizeChosen(ui_->SqW->value(), ui_->SqH->value());
    });
}

// The sides go down to 2; they go no higher than a puzzle file can hold, so that what the
// wizard makes can be saved and read back.
void TStartWizDi::extendSizeRange()
{
    for (QSpinBox *side : {ui_->SqW, ui_->SqH})
        side->setRange(2, MaxGridSide);
}

void TStartWizDi::sizeChosen(int width, int height)
{
    // createPuzzleWindow() takes the size from these members, so they are set before it is called.
    width_ = width;
    height_ = height;
    const TPuzzleActionKind kind = action_.Kind;
    // pakVocab, pakShape and pakWordSearch go straight to their puzzle, so the window is made
    // visible at once. For the other kinds it may serve as a mere preview and is made quietly.
    createPuzzleWindow(chosenTemplate(),
                       kind == pakVocab || kind == pakShape || kind == pakWordSearch);
    switch (kind) {
    case pakWordSearch:
    case pakVocab:
        grid().SetSymmetry(symNone);
        // The queued call runs when control is back in the event loop; by then finish() has hidden
        // the wizard and the main window is enabled.
        postToWindow(StartVocabOrWordSearch, kind == pakWordSearch ? 1 : 0);
        finish();
        return;
    case pakShape:
        hide();
        postToWindow(DesignShapeHint, 0);
        finish();
        return;
    default:
        if (!finishWithoutPattern())
            showGridPage();
    }
}

// A template that brings its own blocks or bars, and a sudoku, need no pattern.
bool TStartWizDi::finishWithoutPattern()
{
    const TGrid &made = grid();
    // A plain 15 by 15 grid counts 225 letter squares out of 225 and goes on to the pattern page.
    // With 40 blocks the count is 185, so the template's own layout stands.
    if (made.CountLetterSquares(false) == made.SquareCount() && !made.HasBars() &&
        action_.Kind != pakSudoku)
        return false;
    // The quiet window gives way to a visible one. made refers to the grid of the old window, so
    // it must not be used after this call, and finishSudoku() has to follow it to reach the new
    // grid.
    createPuzzleWindow(templateName_, true);
    if (action_.Kind == pakSudoku)
        finishSudoku();
    finish();
    return true;
}

void TStartWizDi::postToWindow(int message, int lParam)
{
    // Copied out of the member, so that the queued call does not touch the wizard, which may be
    // deleted before it runs.
    TCWWin *target = window_;
    const auto call = [target, message, lParam] {
        switch (message) {
        case StartVocabOrWordSearch:
            target->WMStartVocabOrWordSearch(lParam);
            break;
        case DesignShapeHint:
            target->WMDesignShapeHint();
            break;
        case SudokuFillRequest:
            target->SudokuFill(false);
            break;
        default:
            break;
        }
    };
    // With target as the context object, Qt drops the call if the window is destroyed before it is
    // delivered.
    QMetaObject::invokeMethod(target, call, Qt::QueuedConnection);
}

// --- The grid and fill pages ----------------------------------------------------------------

void TStartWizDi::showGridPage()
{
    // Patterns are applied to the grid while the user browses, and these trials must stay out of
    // its history; hideEvent() turns recording on again.
    grid().History().Recording = false;
    ui_->FillBlocksBut->setVisible(action_.Kind != pakAmerican && action_.Kind != pakClueSq &&
                                   !grid().HasBars());
    // Adding the first item would otherwise fire currentIndexChanged and load its patterns; the
    // load is done once below, for the library finally chosen.
    const QSignalBlocker quiet(ui_->GridLibs);
    ui_->GridLibs->clear();
    for (const std::string &file : FilesWithExtension(libraryFolder(), ".glb"))
        ui_->GridLibs->addItem(qs(fs::path(file).stem().string()));
    int library = ui_->GridLibs->findText(qs(action_.TemplateName), Qt::MatchFixedString);
    // The library named like the action's template comes first, then the standard one. pakClueSq
    // has no such fallback, so its index may stay -1, and loadGridPatterns() then says that no
    // library is selected.
    if (library < 0 && action_.Kind != pakClueSq)
        library = ui_->GridLibs->findText(qs(LangSet().StandardName), Qt::MatchFixedString);
    ui_->GridLibs->setCurrentIndex(library);
    loadGridPatterns();
    if (pattern_ < 0)
        patNamesChange();
    ui_->Pages->setCurrentWidget(ui_->GridPage);
    if (ui_->PatNames->isEnabled())
        ui_->PatNames->setFocus();
}

void TStartWizDi::loadGridPatterns()
{
    // Dropped first, because library_ may still hold the previous library or the shapes, and an
    // early return below must not leave it in place.
    library_.reset();
    ui_->UseGridBut->setEnabled(false);
    const QSignalBlocker quiet(ui_->PatNames);
    ui_->PatNames->clear();
    const std::string name = ui_->GridLibs->currentText().toStdString();
    if (ui_->GridLibs->currentIndex() < 0) {
        ui_->PatNames->setEnabled(false);
        ui_->PatNames->addItem(QStringLiteral("No grid library selected."));
        return;
    }
    try {
        library_ = std::make_unique<TGridLibrary>(GridLibraryFileName(libraryFolder(), name));
        library_->LoadFromFile(width_, height_);
    } catch (const std::exception &) {
        library_.reset();
    }
    if (!library_ || library_->Count() == 0) {
        ui_->PatNames->setEnabled(false);
        ui_->PatNames->addItem(QStringLiteral("No patterns available for this grid size."));
        return;
    }
    ui_->PatNames->setEnabled(true);
    // Names go in by index, so an item's row is its pattern's index in library_; the selection
    // code depends on this.
    for (int i = 0; i < library_->Count(); ++i)
        ui_->PatNames->addItem(qs(library_->Name(i)));
    restorePatternSelection();
    // Noted after restorePatternSelection(), which compares with the previous load. Set earlier,
    // its first test would succeed for a newly chosen library too, and the pattern remembered in
    // memory() would not be asked for.
    loadedLibrary_ = name;
    loadedWidth_ = width_;
    loadedHeight_ = height_;
}

// The pattern chosen at the last load of the same library and size, else the one last used
// from this library, else the middle one: the page always opens on a pattern and its preview,
// never on a blank picture.
void TStartWizDi::restorePatternSelection()
{
    const std::string name = ui_->GridLibs->currentText().toStdString();
    const int count = library_->Count();
    int chosen = -1;
    if (name == loadedLibrary_ && width_ == loadedWidth_ && height_ == loadedHeight_)
        chosen = pattern_;
    else if (name == memory().Library)
        chosen = memory().Pattern;
    // The remembered row may come from another grid size and lie outside this list. With 7
    // patterns a remembered 9 becomes 7 / 2 = 3, the fourth row; a single pattern gives row 0.
    if (chosen < 0 || chosen >= count)
        chosen = count / 2;
    pattern_ = chosen;
    ui_->PatNames->setCurrentRow(chosen);
    ui_->PatNames->scrollToItem(ui_->PatNames->item(chosen), QAbstractItemView::PositionAtCenter);
    // Called by hand, because loadGridPatterns() blocks the list's signals meanwhile.
    patNamesChange();
}

void TStartWizDi::patNamesChange()
{
    if (!window_)
        return;
    const auto selected = ui_->PatNames->selectedItems();
    // The test of library_ keeps a placeholder line from counting as pattern 0.
    pattern_ = library_ && !selected.isEmpty() ? ui_->PatNames->row(selected.front()) : -1;
    if (library_)
        library_->ApplyPattern(grid(), pattern_);
    else
        grid().ClearParts(gpAll);
    ui_->UseGridBut->setEnabled(pattern_ >= 0);
    const int preview = ui_->Preview->height();
    showPreview(
        *ui_->Preview,
        PatternPreviewResolution(preview, grid().MaxSide(), grid().Layout.SolutionSquareSize),
        grid().HasClueSquares());
    ui_->GridInfo->setText(qs("Wds: " + grid().GetWordLengthCounts(0)));
}

// The pattern goes from the library's file at once, without a question: the file is rewritten
// whole or not at all.
void TStartWizDi::deleteSelectedPattern()
{
    const auto selected = ui_->PatNames->selectedItems();
    if (!library_ || selected.isEmpty())
        return;
    const int row = ui_->PatNames->row(selected.front());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Gives the cursor back even when DeleteFromFile() throws. Override cursors are stacked, so
    // the one set above needs its own restore.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    library_->DeleteFromFile(row);
    {
        // Blocked, so that taking the row out and selecting its successor lead to one refresh
        // below. When row 2 of rows 0 to 4 goes, the next pattern moves into row 2 and is
        // selected; when row 4 goes, nothing is.
        const QSignalBlocker quiet(ui_->PatNames);
        delete ui_->PatNames->takeItem(row);
        ui_->PatNames->clearSelection();
        if (row < ui_->PatNames->count())
            ui_->PatNames->setCurrentRow(row);
    }
    patNamesChange();
}

void TStartWizDi::useSelectedPattern()
{
    // A double click and the Return key get here without the button, so the check is made here as
    // well.
    if (!library_ || pattern_ < 0)
        return;
    const int chosen = pattern_;
    createPuzzleWindow(templateName_, true);
    if (!window_->isVisible())
        main_.ShowPuzzleWindow(window_);
    {
        // The pattern is part of the new puzzle and not an edit, so it is kept out of the history.
        // The rollback restores the old value at the end of the block, also on an exception.
        const TValueRollback quiet(grid().History().Recording, false);
        library_->ApplyPattern(grid(), chosen);
    }
    memory().Library = ui_->GridLibs->currentText().toStdString();
    memory().Pattern = chosen;
    if (ShownHintsMask & CloseAfterPattern)
        finish();
    else
        ui_->Pages->setCurrentWidget(ui_->FillPage);
}

void TStartWizDi::designGridMyself()
{
    // Hidden first, so that the main window is enabled and the new puzzle window can become the
    // active one.
    hide();
    createPuzzleWindow(templateName_, true);
    if (!window_->isVisible())
        main_.ShowPuzzleWindow(window_);
    finish();
}

// The puzzle shows with the template's layout, and the puzzle window's own dialog lays the
// blocks.
void TStartWizDi::fillAlternateBlocks()
{
    designGridMyself();
    // finish() has closed the wizard, but its deletion waits for the event loop, so window_ can
    // still be read here. From then on the local copy is used, which does not depend on the
    // wizard.
    const QPointer<TCWWin> target = window_;
    if (target)
        target->FillBlocks1Click();
}

void TStartWizDi::fillAfterPattern(bool customOptions)
{
    TGrid &made = grid();
    // Puts the cursor on the first letter square in index order: with blocks at indexes 0 and 1
    // and a letter square at 2, it goes to 2.
    for (int i = 0; i < made.SquareCount(); ++i)
        if (made.SquareAtIndex(i).IsLetterSquare()) {
            made.MoveCursorTo(made.SquareAtIndex(i).Position());
            break;
        }
    hide();
    // The fill may run an event loop in which the wizard is deleted. The window is therefore
    // reached through a local pointer, and self is asked before finish() is called.
    const QPointer<TStartWizDi> self(this);
    const QPointer<TCWWin> target(window_);
    if (customOptions)
        target->ShowFillDialog(false);
    else
        target->AutoFillMenuClick();
    if (self)
        finish();
}

void TStartWizDi::putWordsInMyself()
{
    if (ui_->AutoTopCheck->isChecked())
        ShownHintsMask |= CloseAfterPattern;
    finish();
}

// --- The shape pages ------------------------------------------------------------------------

void TStartWizDi::shapeButClick()
{
    action_ = actions_[3];
    action_.Kind = pakShape;
    const std::string name = LangSet().ShapeName == "Shape" ? "Shapes" : LangSet().ShapeName;
    try {
        library_ = std::make_unique<TGridLibrary>(GridLibraryFileName(libraryFolder(), name));
        library_->LoadFromFile(0, 0);
    } catch (const std::exception &) {
        library_.reset();
    }
    const QSignalBlocker quiet(ui_->ShapeList);
    ui_->ShapeList->clear();
    for (int i = 0; library_ && i < library_->Count(); ++i)
        ui_->ShapeList->addItem(qs(library_->Name(i)));
    ui_->ShapeList->setEnabled(ui_->ShapeList->count() > 0);
    ui_->UseShapeBut->setEnabled(false);
    ui_->Pages->setCurrentWidget(ui_->ShapePage);
}

// The template named for shapes when it is listed, else the default one.
void TStartWizDi::shapeSelected()
{
    const auto selected = ui_->ShapeList->selectedItems();
    if (!library_ || selected.isEmpty())
        return;
    const int row = ui_->ShapeList->row(selected.front());
    ui_->UseShapeBut->setEnabled(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    freeWindow();
    // A shape brings its own size. createPuzzleWindow() reads it from these members, and
    // useShape() relies on the same values when it makes the visible window.
    width_ = library_->Pattern(row).Width;
    height_ = library_->Pattern(row).Height;
    const bool listed = main_.Templates().count(LangSet().ShapeName) > 0;
    createPuzzleWindow(listed ? LangSet().ShapeName : LangSet().DefaultName, false);
    grid().SetSymmetry(symNone);
    {
        const TValueRollback quiet(grid().History().Recording, false);
        library_->ApplyPattern(grid(), row);
    }
    showPreview(*ui_->Preview2,
                ShapePreviewResolution(ui_->Preview2->width(), grid().MaxSide(),
                                       grid().Layout.SolutionSquareSize),
                false);
}

void TStartWizDi::deleteSelectedShape()
{
    const auto selected = ui_->ShapeList->selectedItems();
    if (!library_ || selected.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const int row = ui_->ShapeList->row(selected.front());
    // A copy, so that the record passed to DeletePattern() does not refer to the entry being
    // removed.
    const TGridPatternRec shape = library_->Pattern(row);
    library_->DeletePattern(library_->Name(row), shape);
    library_->SaveToFile();
    {
        const QSignalBlocker quiet(ui_->ShapeList);
        delete ui_->ShapeList->takeItem(row);
        ui_->ShapeList->clearSelection();
    }
    // The preview showed the deleted shape, so window, picture and button are reset until another
    // shape is selected.
    freeWindow();
    ui_->Preview2->clear();
    ui_->UseShapeBut->setEnabled(false);
}

void TStartWizDi::useShape()
{
    const auto selected = ui_->ShapeList->selectedItems();
    if (!library_ || selected.isEmpty())
        return;
    const int row = ui_->ShapeList->row(selected.front());
    // templateName_, width_ and height_ are still those that shapeSelected() stored when it made
    // the preview.
    createPuzzleWindow(templateName_, true);
    if (!window_->isVisible())
        main_.ShowPuzzleWindow(window_);
    {
        const TValueRollback quiet(grid().History().Recording, false);
        library_->ApplyPattern(grid(), row);
    }
    // The closing answer wins over the remembered kind. With both bits set, 0x180, the wizard
    // closes; with 0x80 and a ShapeChoice of 1 the word search is made at once; with 0x80 and a
    // ShapeChoice of -1 the page is shown.
    if (ShownHintsMask & CloseAfterShape)
        finish();
    else if ((ShownHintsMask & SkipShapeFillPage) && memory().ShapeChoice >= 0)
        createShapePuzzle(memory().ShapeChoice);
    else
        ui_->Pages->setCurrentWidget(ui_->ShapeFillPage);
}

// The answer given for good names the kind of puzzle new shapes become; it is no answer to
// "Design grid myself", so it does not also close the wizard after later shapes.
void TStartWizDi::createShapePuzzle(int tag)
{
    if (ui_->DontAskCheck->isChecked()) {
        ShownHintsMask |= SkipShapeFillPage;
        memory().ShapeChoice = tag;
        // Unticked before finish(), or closeEvent() would take the tick for the other answer and
        // set CloseAfterShape.
        ui_->DontAskCheck->setChecked(false);
    }
    // Closing first enables the main window and turns recording on. The puzzle window is visible
    // and the wizard is deleted later, so grid() can still be used below.
    finish();
    grid().SetSymmetry(symNone);
    if (tag == 1)
        grid().MakeWordSearch();
    postToWindow(StartVocabOrWordSearch, tag);
}

// --- The sudoku box -------------------------------------------------------------------------

void TStartWizDi::sudokuBoxChanged()
{
    const int width = ui_->SudX->currentIndex() + 2;
    const int height = ui_->SudY->currentIndex() + 2;
    ui_->SudSize->setText(qs(SudokuSizeText(width, height)));
    // The grid's side is the product of the box sides: a box of 4 by 3 needs 12 symbols. A product
    // above MaxSudokuSymbols disables the button and leaves the symbols field as it was.
    const bool fits = width * height <= MaxSudokuSymbols;
    ui_->SudOK->setEnabled(fits);
    if (!fits)
        return;
    const std::string symbols = DefaultSudokuSymbols(width * height);
    // The limit is set before the text, since a field still limited to 6 characters would cut 16
    // symbols down to 6. Symbols typed by the user are replaced when the box changes to another
    // size that fits.
    ui_->SudGen->setMaxLength(static_cast<int>(symbols.size()));
    ui_->SudGen->setText(qs(symbols));
}

void TStartWizDi::makeSudoku(bool standard)
{
    const int width = standard ? 3 : ui_->SudX->currentIndex() + 2;
    const int height = standard ? 3 : ui_->SudY->currentIndex() + 2;
    const QLineEdit *edit = standard ? ui_->Sud9 : ui_->SudGen;
    const auto symbols = CheckedSudokuSymbols(edit->text().toStdString(), width, height);
    if (!symbols) {
        RunMessageBox(this,
                      "You must have the number of distinct symbols/letters the same as the grid "
                      "width/height",
                      "Sudoku", MB_OK | MB_ICONERROR);
        return;
    }
    if (standard)
        ui_->Sud9->setText(qs(*symbols));
    // finishSudoku() reads these three from within sizeChosen(), so they are set before the call.
    // A box of 3 by 2 makes a 6 by 6 grid.
    sudokuSymbols_ = *symbols;
    sudokuBoxWidth_ = width;
    sudokuBoxHeight_ = height;
    sizeChosen(width * height, width * height);
}

// The sudoku template gives the puzzle its kind; without one installed the wizard makes the
// puzzle a sudoku itself.
void TStartWizDi::finishSudoku()
{
    if (!grid().IsSudoku())
        grid().MakeSudoku();
    grid().Alphabet = sudokuSymbols_;
    grid().SetSudokuBoxes(sudokuBoxWidth_, sudokuBoxHeight_);
    // Queued, so that the fill starts after finishWithoutPattern() has closed the wizard.
    postToWindow(SudokuFillRequest, 0);
}

// --- The puzzle window ----------------------------------------------------------------------

void TStartWizDi::createPuzzleWindow(const std::string &templateName, bool visible)
{
    // The old window goes first, so that its number is free again before the new puzzle takes one.
    freeWindow();
    // Kept so that a later page can make the same puzzle again as a visible window. Such callers
    // pass templateName_ itself, and the assignment then changes nothing.
    templateName_ = templateName;
    {
        const TValueRollback quiet(main_.QuietCreation, !visible);
        window_ = main_.NewPuzzleFromTemplate(templateName, width_, height_);
    }
    // Stops the caller's remaining steps, which go on to use grid() and need a window.
    if (!window_)
        throw EAbort();
}

// The puzzle numbers of "Untitled" go back, so that the next puzzle takes the freed number.
void TStartWizDi::freeWindow()
{
    // Without a window the counter stays as it is, so a second call in a row does not lower it
    // again.
    if (!window_)
        return;
    delete window_.data();
    window_ = nullptr;
    --main_.UntitledCounter;
}

TGrid &TStartWizDi::grid() const
{
    // There must be a window: callers make one first or test window_. The reference ends with that
    // window, at the next freeWindow() or createPuzzleWindow().
    return window_->Grid();
}

// Clue squares show grey, as in the solution, in the picture alone.
void TStartWizDi::showPreview(QLabel &preview, int resolution, bool clueSquaresGrey)
{
    TGrid &shown = grid();
    // The picture is drawn from the puzzle's real grid, so colour and display flag are changed
    // just for the drawing. Both are put back on leaving the function, also after an exception.
    const TColor colour = shown.ClueSquareColour();
    const auto restoreColour = qScopeGuard([&] { shown.SetClueSquareColour(colour); });
    if (clueSquaresGrey)
        shown.SetClueSquareColour(TColor(0x808080));
    const TValueRollback inSolution(shown.Display.ClueSquaresInSolution,
                                    clueSquaresGrey || shown.Display.ClueSquaresInSolution);
    const QImage picture = RenderBitmap(shown, clueSquaresGrey ? ciSolution : ciPuzzle, resolution,
                                        false, TBitmapColours::Millions);
    preview.setPixmap(QPixmap::fromImage(picture));
}
