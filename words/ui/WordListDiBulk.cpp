// The word-list manager's commands that make, rename and fill lists and change their words in
// bulk. Each dialog's choices go to the list engine's edits; a failure leaves the list as it was.

#include "clues/ClueHeadWords.h"
#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/StreamUtils.h"
#include "common/WordFormat.h"
#include "common/ui/Help.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "ui_AddScoresDi.h"
#include "ui_AddWordsDi.h"
#include "ui_CaseFormatDi.h"
#include "ui_ChangeScoresDi.h"
#include "ui_CharsetDi.h"
#include "ui_ConvertTextDi.h"
#include "ui_FilterDi.h"
#include "ui_NewListDi.h"
#include "ui_RemWordsDi.h"
#include "ui_RemoveFromDi.h"
#include "ui_WordListDi.h"
#include "words/WordList.h"
#include "words/WordListEdits.h"
#include "words/ui/ListWords.h"
#include "words/ui/StartLetChooser.h"
#include "words/ui/WordListDi.h"
#include "words/ui/WordListManagerHost.h"

#include <QGroupBox>
#include <QRadioButton>
#include <filesystem>

namespace {

/// The manager's page of the manual, which tells how added words are scored.
constexpr int WordListManagerHelp = 100;

/// The character sets a list can have, in the order of the dialogs' radio buttons.
constexpr int ListCharsets[] = {0, 161, 162, 238, 204, 186};

/// A dialog of one form, its OK and Cancel buttons connected.
template <typename Form> struct TFormDialog
{
    // Dialog is declared before Ui, so it is built first and destroyed last. Ui holds plain
    // pointers to widgets that setupUi makes as children of Dialog, which owns and deletes them.
    QDialog Dialog;
    Form Ui;
    // The accept button comes as a pointer to member because the forms name it differently
    // (CreateBut, OKBut, AddAllBut) and the button itself does not exist until setupUi has run.
    // CancelBut is used by name, so a form without it does not compile.
    TFormDialog(QWidget *parent, QPushButton *Form::*ok) : Dialog(parent)
    {
        Ui.setupUi(&Dialog);
        QObject::connect(Ui.*ok, &QPushButton::clicked, &Dialog, &QDialog::accept);
        QObject::connect(Ui.CancelBut, &QPushButton::clicked, &Dialog, &QDialog::reject);
    }
};

// Matches by position: the button at index i among the group's radio buttons stands for
// ListCharsets[i], so a check on the third returns 162. The form's buttons must keep the table's
// order, and there may be no more than its six entries. With none checked the result is 0.
int checkedCharset(const QGroupBox &group)
{
    const auto radios = group.findChildren<QRadioButton *>();
    for (int i = 0; i < static_cast<int>(radios.size()); ++i)
        if (radios[i]->isChecked())
            return ListCharsets[i];
    return 0;
}

// The reverse of checkedCharset, with the same dependence on button order. Character set 1 has no
// button of its own and is shown as 0. A value that is not in the table matches no button, so none
// is switched on here.
void checkCharset(QGroupBox &group, int charset)
{
    const auto radios = group.findChildren<QRadioButton *>();
    for (int i = 0; i < static_cast<int>(radios.size()); ++i)
        radios[i]->setChecked(ListCharsets[i] == (charset == 1 ? 0 : charset));
}

/// A text file the user chose, read whole; files beyond any real word list are refused.
std::string readTextFile(const std::string &path)
{
    // 256 << 20 is 268,435,456 bytes, or 256 MiB, which still fits the int the shift is worked out
    // in.
    constexpr int64_t MaxTextFileBytes = 256 << 20;
    return ReadBoundedFile(path, MaxTextFileBytes,
                           "The file " + path + " is too large to be a list of words.");
}

// Drops the folder and the last extension, so "lists/animals.old.txt" gives "animals.old". The
// result serves as a proposed list name or as the caption of a change.
std::string stemOf(const std::string &path)
{
    return std::filesystem::path(path).stem().string();
}

// Builds the form TWordList::UpdateWords takes: the word's bytes followed by one byte holding the
// score. "cat" with score 50 becomes four bytes, the last of value 50. The score is narrowed to a
// char, so it has to fit in one.
std::vector<std::string> withScore(const std::vector<std::string> &words, int score)
{
    std::vector<std::string> scored;
    for (const std::string &word : words)
        scored.push_back(word + static_cast<char>(score));
    return scored;
}

} // namespace

// Page 1 of LeftPan holds the theme lists, and there the command goes to newThemeList, which does
// its own SaveChanges. A main list starts empty with the host's default character set, which
// characterSetClick can change.
void TWordListDi::newListClick()
{
    if (ui_->LeftPan->currentIndex() == 1) {
        newThemeList();
        return;
    }
    SaveChanges();
    TFormDialog<Ui::NewListDi> form(this, &Ui::NewListDi::CreateBut);
    if (ExecDialog(form.Dialog) != QDialog::Accepted)
        return;
    const std::string name = CheckListName(form.Ui.TheName->text().toStdString());
    CreateNamedWordList(host_.WordListFolder(), name, host_.DefaultListCharset());
    reloadAndSelect(name);
}

// Cancelling throws EAbort instead of returning. That matters to convertThemeText, which goes on
// to copy a file over the selected theme list: a plain return would let it overwrite whichever
// list was selected before.
void TWordListDi::newThemeList()
{
    SaveChanges();
    TFormDialog<Ui::NewListDi> form(this, &Ui::NewListDi::CreateBut);
    if (ExecDialog(form.Dialog) != QDialog::Accepted)
        throw EAbort();
    const std::string name = CheckListName(form.Ui.TheName->text().toStdString());
    const std::string folder = host_.ThemeListFolder();
    // Checked before anything is written, because the write below puts empty contents under this
    // name and would wipe an existing list.
    if (FileExistsInAnyCase(folder, name + ".txt"))
        throw ECaptionedError("A theme list named " + name + " already exists.", "Word Lists");
    // Does nothing when the folder is there already; needed for the first theme list in a new
    // folder.
    std::filesystem::create_directories(folder);
    WriteFileSafely(ThemeListFile(folder, name), "");
    // The order matters: the file has to exist before the host reads the theme lists again, and
    // the name has to be in the box before it can be selected.
    host_.ReloadThemeLists();
    refreshThemeNames();
    selectThemeList(name);
}

// Borrows the new-list form with another title, button text and the present name filled in.
// Pending edits are settled by SaveChanges while the file still has its old name, and the lists
// are reloaded afterwards so that the new name can be selected.
void TWordListDi::renameListClick()
{
    SaveChanges();
    const std::string old = shownListName();
    if (old.empty())
        return;
    TFormDialog<Ui::NewListDi> form(this, &Ui::NewListDi::CreateBut);
    form.Dialog.setWindowTitle(QStringLiteral("Rename Word List"));
    form.Ui.CreateBut->setText(QStringLiteral("&Rename"));
    form.Ui.TheName->setText(QString::fromStdString(old));
    if (ExecDialog(form.Dialog) != QDialog::Accepted)
        return;
    const std::string name = CheckListName(form.Ui.TheName->text().toStdString());
    RenameWordListFile(host_.WordListFolder(), old, name);
    reloadAndSelect(name);
}

void TWordListDi::deleteListClick()
{
    SaveChanges();
    const std::string name = shownListName();
    if (name.empty())
        return;
    // A failed move throws before the reload, so the view is not rebuilt for a list that is still
    // on disk.
    if (!MoveToTrash(WordListFile(host_.WordListFolder(), name)))
        throw ECaptionedError("Could not delete the word list " + name + ".", "Word Lists");
    reloadAndSelect({});
}

// Goes to the first start letter of the shown list and puts the keyboard focus on its words. The
// row is set last, and only if there is one, since the words on show depend on the letter selected
// just before.
void TWordListDi::viewClick()
{
    if (!ShownList() || letters_->Letters().empty())
        return;
    letters_->SelectIndex(0);
    ui_->TheWords->setFocus();
    if (ui_->TheWords->count() > 0)
        ui_->TheWords->setCurrentRow(0);
}

// Collects typed words in the dialog's own list and adds them to the shown list in one change
// after the dialog is accepted, so cancelling leaves the shown list alone.
void TWordListDi::addWordsClick()
{
    SaveChanges();
    TWordList *list = ShownList();
    if (!list)
        return;
    const int charset = static_cast<int>(list->CharSet());
    TFormDialog<Ui::AddWordsDi> form(this, &Ui::AddWordsDi::AddAllBut);
    // Enter in the text field is meant to take the typed word. In a QDialog the same key also
    // clicks a default or auto-default button, which would close the dialog after the first word.
    form.Ui.AddAllBut->setDefault(false);
    form.Ui.AddAllBut->setAutoDefault(false);
    form.Ui.CancelBut->setAutoDefault(false);
    form.Ui.TheWords->setFont(ListWordsFont(host_.WordsFont(), charset));
    // Cleans the typed text and moves it to the dialog's list. Text that cleans to nothing is
    // dropped, but the field is emptied either way. The lambda holds references to form and
    // charset, which both outlive the dialog's run.
    const auto takeTyped = [&] {
        const std::string word = CleanWordEntry(TypedListText(form.Ui.AddText->text(), charset));
        if (!word.empty())
            AddListWord(*form.Ui.TheWords, word, charset);
        form.Ui.AddText->clear();
    };
    connect(form.Ui.AddText, &QLineEdit::returnPressed, &form.Dialog, takeTyped);
    if (ExecDialog(form.Dialog) != QDialog::Accepted)
        return;
    // Takes a word that was typed but not yet confirmed with Enter when the user pressed the
    // accept button.
    takeTyped();
    // The words are joined one to a line so that they pass through the same ReadTextWords as text
    // files. The encoding is given as Windows because TypedListText has already converted the
    // typing for the list's character set.
    std::string lines;
    for (int i = 0; i < form.Ui.TheWords->count(); ++i)
        lines += ListWordOf(*form.Ui.TheWords->item(i)) + "\n";
    const std::vector<std::string> added =
        withScore(ReadTextWords(lines, TTextEncoding::Windows, charset), form.Ui.AddVal->value());
    changeShownList([&](TWordList &shown) { shown.UpdateWords(added, {}); });
}

void TWordListDi::addTextFileClick()
{
    ChooseTextFiles(false, false);
}

// Shared start of the text file commands. The scored flag is tested first and decides alone where
// the files go; convert then separates making a new list from adding to the shown one, and the
// page on show matters only when converting.
void TWordListDi::ChooseTextFiles(bool convert, bool scored)
{
    SaveChanges();
    const std::string title = convert ? "Convert plain text word list" : "Add Text File";
    const bool themeTab = ui_->LeftPan->currentIndex() == 1;
    const std::vector<std::string> files =
        ChooseOpenFiles(title, "Text Files (*.TXT *.txt)", textFolder_, true);
    if (files.empty())
        return;
    if (scored) {
        addScoredTextFiles(files);
        return;
    }
    // Kept so that the next chooser opens in the folder of the first file chosen.
    textFolder_ = std::filesystem::path(files.front()).parent_path().string();
    if (convert && themeTab)
        convertThemeText(files);
    else if (convert)
        convertTextFile(files);
    else
        AddTextFiles(files);
}

// Gathers the words of all the files before asking for scores, so the user answers once and the
// list is changed once. It does not call SaveChanges; both callers here, ChooseTextFiles and
// themeToListClick, have done so.
void TWordListDi::AddTextFiles(const std::vector<std::string> &files)
{
    TWordList *list = ShownList();
    if (!list)
        return;
    const int charset = static_cast<int>(list->CharSet());
    std::vector<std::string> words;
    for (const std::string &file : files) {
        // The encoding is guessed for each file separately, so one choice can mix files of
        // different encodings. All of them are read into the shown list's character set.
        const std::string text = readTextFile(file);
        const auto read = ReadTextWords(text, GuessTextEncoding(text), charset);
        words.insert(words.end(), read.begin(), read.end());
    }
    // The caption is the file's name for one file, such as "animals" for animals.txt, and a count
    // such as "3 files" for several.
    addWordsFromText(words, files.size() == 1 ? stemOf(files.front())
                                              : std::to_string(files.size()) + " files");
}

// Returns nothing when cancelled, which callers must keep apart from scores left at the form's
// values. ChangeBy and EqualTo are both copied whichever radio button is chosen; SetEqual carries
// the choice between them.
std::optional<TAddScores> TWordListDi::askAddScores()
{
    TFormDialog<Ui::AddScoresDi> form(this, &Ui::AddScoresDi::OKBut);
    AddHelpButton(form.Dialog, WordListManagerHelp, *form.Ui.CancelBut);
    if (ExecDialog(form.Dialog) != QDialog::Accepted)
        return std::nullopt;
    TAddScores scores;
    scores.Score = form.Ui.Score->value();
    scores.SetEqual = form.Ui.EqualToRadio->isChecked();
    scores.ChangeBy = form.Ui.ChangeBy->value();
    scores.EqualTo = form.Ui.EqualTo->value();
    scores.AdjustOnly = form.Ui.AdjustOnly->isChecked();
    return scores;
}

// Common last step for text files, theme lists and clue databases. The words must already be in
// the shown list's character set, since no conversion happens here. Cancelling the scores dialog
// leaves the list unchanged.
void TWordListDi::addWordsFromText(const std::vector<std::string> &words,
                                   const std::string &caption)
{
    const std::optional<TAddScores> scores = askAddScores();
    if (!scores)
        return;
    changeShownList([&](TWordList &list) { AddWordsWithScores(list, words, *scores, caption); });
}

namespace {

/// The "Convert text file" choices.
struct TTextConversion
{
    std::string Name;
    int Score = 50;
    int Charset = 0;
    TTextEncoding Encoding = TTextEncoding::Windows;
};

// Takes the dialog runner as a parameter because a free function cannot reach the manager's
// ExecDialog, and tests replace that. The proposed name can be edited, and what the user leaves
// goes through CheckListName before use.
std::optional<TTextConversion> askConversion(QWidget *parent,
                                             const std::function<int(QDialog &)> &exec,
                                             const std::string &proposed)
{
    TFormDialog<Ui::ConvertTextDi> form(parent, &Ui::ConvertTextDi::OKBut);
    form.Ui.TheName->setText(QString::fromStdString(proposed));
    if (exec(form.Dialog) != QDialog::Accepted)
        return std::nullopt;
    TTextConversion conversion;
    conversion.Name = CheckListName(form.Ui.TheName->text().toStdString());
    conversion.Score = form.Ui.ScoreVal->value();
    conversion.Charset = checkedCharset(*form.Ui.CharsetGroup);
    conversion.Encoding =
        form.Ui.Utf8Text->isChecked() ? TTextEncoding::Utf8 : TTextEncoding::Windows;
    return conversion;
}

/// Makes a new list and fills it; a list that could not be filled is not left behind.
void makeListOf(const std::string &folder, const TTextConversion &conversion,
                const std::vector<std::string> &scoredWords)
{
    // Stands outside the try block on purpose: if creating the list throws, the cleanup below does
    // not run, so it cannot delete a file that already had this name.
    CreateNamedWordList(folder, conversion.Name, conversion.Charset);
    const std::string path = WordListFile(folder, conversion.Name);
    try {
        // The list lives inside the try block, so it is destroyed before the handler removes the
        // file it was opened on.
        TWordList list(path);
        list.UpdateWords(scoredWords, {});
    } catch (...) {
        // The overload with an error code does not throw when the removal fails, so the error
        // passed on is the one that stopped the filling.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw;
    }
}

} // namespace

// Makes one new list per file, each with its own dialog. Cancelling at the second of three files
// ends the loop, and the list made from the first stays. The encoding is the user's choice here,
// not a guess as in AddTextFiles.
void TWordListDi::convertTextFile(const std::vector<std::string> &files)
{
    for (const std::string &file : files) {
        const auto conversion = askConversion(this, ExecDialog, stemOf(file));
        if (!conversion)
            return;
        const auto words =
            ReadTextWords(readTextFile(file), conversion->Encoding, conversion->Charset);
        makeListOf(host_.WordListFolder(), *conversion, withScore(words, conversion->Score));
        reloadAndSelect(conversion->Name);
    }
}

// Works like convertTextFile, but the scores come out of ReadScoredTextWords, which is given the
// chosen score, instead of withScore putting one score on all the words.
void TWordListDi::addScoredTextFiles(const std::vector<std::string> &files)
{
    for (const std::string &file : files) {
        const auto conversion = askConversion(this, ExecDialog, stemOf(file));
        if (!conversion)
            return;
        // ReadScoredTextWords is given no encoding, so UTF-8 text is first brought to the code
        // page of the chosen character set. Windows text is passed on as it was read.
        std::string text = readTextFile(file);
        if (conversion->Encoding == TTextEncoding::Utf8)
            text = WideToCodePage(Utf8ToUtf16(text), CharsetToCodePage(conversion->Charset), true);
        makeListOf(host_.WordListFolder(), *conversion,
                   ScoredStrings(ReadScoredTextWords(text, conversion->Score)));
        reloadAndSelect(conversion->Name);
    }
}

// Has newThemeList make and select an empty list, then reads its name back from the selection and
// copies the chosen file over it. If the user cancels, the EAbort thrown there passes through and
// nothing is copied.
void TWordListDi::convertThemeText(const std::vector<std::string> &files)
{
    newThemeList();
    const std::string name = selectedThemeName();
    CopyFileSafely(files.front(), ThemeListFile(host_.ThemeListFolder(), name));
    // The new list was selected while its file was still empty. Clearing the remembered name
    // before ThemeListsClick keeps that earlier showing from standing for the copied contents.
    shownTheme_.clear();
    ThemeListsClick();
}

// Offers the open lists except the shown one, compared by pointer, so a list cannot be chosen for
// removal from itself. Accepting with no list selected changes nothing.
void TWordListDi::removeWordsFromClick()
{
    SaveChanges();
    TWordList *target = ShownList();
    if (!target)
        return;
    TFormDialog<Ui::RemoveFromDi> form(this, &Ui::RemoveFromDi::OKBut);
    form.Ui.Caption->setText(QString::fromStdString(
        "&Select the word list whose words you want to remove from " + shownListName()));
    for (const TWordListEntry &entry : host_.OpenWordLists())
        if (entry.List != target)
            form.Ui.Lists->addItem(QString::fromStdString(entry.Name));
    if (ExecDialog(form.Dialog) != QDialog::Accepted || !form.Ui.Lists->currentItem())
        return;
    TWordList *source = listNamed(form.Ui.Lists->currentItem()->text().toStdString());
    if (!source)
        return;
    const bool equivalent = form.Ui.AllEquiv->isChecked();
    // The other list's words are copied out before the change starts, so the change works from a
    // fixed set and does not read that list while it runs.
    const std::vector<std::string> removals = ScoredStrings(AllListWords(*source));
    changeShownList(
        [&](TWordList &list) { list.UpdateWords({}, removals, {.Equivalent = equivalent}); });
}

void TWordListDi::removeWordsClick()
{
    SaveChanges();
    TWordList *list = ShownList();
    if (!list)
        return;
    const int charset = static_cast<int>(list->CharSet());
    TFormDialog<Ui::RemWordsDi> form(this, &Ui::RemWordsDi::OKBut);
    form.Ui.RemWords->setFont(ListWordsFont(host_.WordsFont(), charset));
    if (ExecDialog(form.Dialog) != QDialog::Accepted)
        return;
    const auto words = ReadTextWords(TypedListText(form.Ui.RemWords->toPlainText(), charset),
                                     TTextEncoding::Windows, charset);
    const bool equivalent = form.Ui.AllEquiv->isChecked();
    changeShownList([&](TWordList &shown) {
        // UpdateWords takes removals in the same scored form as additions, so each word needs a
        // score byte too: "cat" is passed as its three letters followed by a byte of value 1.
        shown.UpdateWords({}, withScore(words, 1), {.Equivalent = equivalent});
    });
}

void TWordListDi::changeScoresClick()
{
    SaveChanges();
    if (!ShownList())
        return;
    TFormDialog<Ui::ChangeScoresDi> form(this, &Ui::ChangeScoresDi::OKBut);
    if (ExecDialog(form.Dialog) != QDialog::Accepted)
        return;
    TScoreChange change;
    // ChangeBy is what remains when neither of the other two buttons is checked. The four numbers
    // below are copied for any kind, and Kind tells which change is wanted.
    change.Kind = form.Ui.SetAll->isChecked()     ? TScoreChange::TKind::SetAll
                  : form.Ui.ScoresOf->isChecked() ? TScoreChange::TKind::ScoresOf
                                                  : TScoreChange::TKind::ChangeBy;
    change.ToScore = form.Ui.ToScore->value();
    change.ByScore = form.Ui.ByScore->value();
    change.OfValue = form.Ui.OfValue->value();
    change.ToValue = form.Ui.ToValue->value();
    changeShownList([&](TWordList &list) { ChangeListScores(list, change); });
}

void TWordListDi::changeFormatClick()
{
    SaveChanges();
    TWordList *target = ShownList();
    if (!target)
        return;
    TFormDialog<Ui::CaseFormatDi> form(this, &Ui::CaseFormatDi::OKBut);
    for (const TWordListEntry &entry : host_.OpenWordLists())
        if (entry.List != target)
            form.Ui.Lists->addItem(QString::fromStdString(entry.Name));
    if (ExecDialog(form.Dialog) != QDialog::Accepted)
        return;
    TFormatChange change;
    const std::pair<QRadioButton *, TFormatChange::TCase> cases[] = {
        {form.Ui.LowerCase, TFormatChange::TCase::Lower},
        {form.Ui.UpperCase, TFormatChange::TCase::Upper},
        {form.Ui.FirstUpper, TFormatChange::TCase::FirstUpper},
        {form.Ui.InitialCaps, TFormatChange::TCase::InitialCaps},
        {form.Ui.MapEquiv, TFormatChange::TCase::MapToEquivalent}};
    // With no button checked, Case keeps the default of TFormatChange. If more than one were
    // checked, the last in the table would win.
    for (const auto &[radio, value] : cases)
        if (radio->isChecked())
            change.Case = value;
    // Needs both the tick and a selected list; otherwise FormatsFrom keeps its default. The shown
    // list is not among the choices.
    if (form.Ui.SetFormats->isChecked() && form.Ui.Lists->currentItem())
        change.FormatsFrom = listNamed(form.Ui.Lists->currentItem()->text().toStdString());
    change.RemovePunctuation = form.Ui.RemovePunct->isChecked();
    change.RemoveDuplicates = form.Ui.RemoveDups->isChecked();
    change.PreferLower = form.Ui.PreferLower->isChecked();
    changeShownList([&](TWordList &list) { ChangeListFormats(list, change); });
}

void TWordListDi::characterSetClick()
{
    SaveChanges();
    TWordList *list = ShownList();
    if (!list)
        return;
    TFormDialog<Ui::CharsetDi> form(this, &Ui::CharsetDi::OKBut);
    checkCharset(*form.Ui.CharsetGroup, static_cast<int>(list->CharSet()));
    if (ExecDialog(form.Dialog) != QDialog::Accepted)
        return;
    const int charset = checkedCharset(*form.Ui.CharsetGroup);
    // The default is stored before the list is rewritten, so it stays set even if the rewrite
    // fails. It affects main lists made later by newListClick.
    if (form.Ui.SaveDefault->isChecked())
        host_.SetDefaultListCharset(charset);
    changeShownList(
        [&](TWordList &shown) { shown.RewriteCharSet(static_cast<uint32_t>(charset)); });
}

// Copies the words that pass the filter to a new named list. That is why it calls CopyFilteredList
// and then reloads, instead of going through changeShownList as the edits of the shown list do.
void TWordListDi::duplicateFilterClick()
{
    SaveChanges();
    TWordList *list = ShownList();
    if (!list)
        return;
    TFormDialog<Ui::FilterDi> form(this, &Ui::FilterDi::OKBut);
    for (const TWordListEntry &entry : host_.OpenWordLists())
        if (entry.List != list)
            form.Ui.AlsoList->addItem(QString::fromStdString(entry.Name));
    // The rows show the numbers themselves, 0 to 100 for scores and 1 to 50 for lengths, because
    // the selection is read back below by turning each row's text into an int.
    for (int score = 0; score <= 100; ++score)
        form.Ui.ScoreNums->addItem(QString::number(score));
    for (int length = 1; length <= 50; ++length)
        form.Ui.WordLens->addItem(QString::number(length));
    if (ExecDialog(form.Dialog) != QDialog::Accepted)
        return;
    const int charset = static_cast<int>(list->CharSet());
    TListFilter filter;
    filter.UsePattern = form.Ui.UsePattern->isChecked();
    filter.Pattern = TypedListText(form.Ui.Pattern->text(), charset);
    filter.UseReplace = form.Ui.UseReplace->isChecked();
    filter.ReplaceIn = TypedListText(form.Ui.RepIn->text(), charset);
    filter.ReplaceWith = TypedListText(form.Ui.RepOut->text(), charset);
    if (form.Ui.UseAlso->isChecked() && form.Ui.AlsoList->currentItem())
        filter.AlsoIn = listNamed(form.Ui.AlsoList->currentItem()->text().toStdString());
    filter.Equivalent = form.Ui.AlsoEquiv->isChecked();
    filter.NotIn = form.Ui.NotIn->isChecked();
    // The selected rows count only when the box is ticked. Ticking it with nothing selected leaves
    // Scores as empty as not ticking it; Lengths below works the same way.
    if (form.Ui.UseScores->isChecked())
        for (const QListWidgetItem *item : form.Ui.ScoreNums->selectedItems())
            filter.Scores.insert(item->text().toInt());
    if (form.Ui.UseLengths->isChecked())
        for (const QListWidgetItem *item : form.Ui.WordLens->selectedItems())
            filter.Lengths.insert(item->text().toInt());
    const std::string name = CheckListName(form.Ui.TheName->text().toStdString());
    CopyFilteredList(*list, host_.WordListFolder(), name, filter);
    reloadAndSelect(name);
}

// Adds the theme list through its file, not through the lines on screen. SaveChanges therefore has
// to come first, so that edits the user chooses to keep are on disk before the file is read.
void TWordListDi::themeToListClick()
{
    SaveChanges();
    const std::string theme = selectedThemeName();
    if (theme.empty() || !ShownList())
        return;
    AddTextFiles({ThemeListFile(host_.ThemeListFolder(), theme)});
    shownTheme_.clear();
    ThemeListsClick();
    // Returns to the main lists' page. This also happens when the scores dialog was cancelled,
    // since AddTextFiles then simply returns.
    ui_->LeftPan->setCurrentIndex(0);
}

void TWordListDi::clueDatabaseToListClick()
{
    SaveChanges();
    if (!ShownList())
        return;
    const std::vector<std::string> files =
        ChooseOpenFiles("Convert database head words to list", "Clues database (*.csv)",
                        host_.ClueDatabaseFolder(), false);
    if (files.empty())
        return;
    const std::vector<std::string> answers = ClueDatabaseHeadWords(readTextFile(files.front()));
    std::string lines;
    for (const std::string &answer : answers)
        lines += answer + "\n";
    // The encoding is guessed from the joined answers, not from the whole database file. The words
    // then take the same path as a text file's, with the scores dialog and the file's name as
    // caption.
    addWordsFromText(ReadTextWords(lines, GuessTextEncoding(lines), shownCharset()),
                     stemOf(files.front()));
}
