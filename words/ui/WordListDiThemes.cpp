// The word-list manager's theme-lists tab: plain text files of words, edited as text.

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/StreamUtils.h"
#include "common/ValueRollback.h"
#include "common/WordStringList.h"
#include "ui_WordListDi.h"
#include "words/WordListEdits.h"
#include "words/ui/ListWords.h"
#include "words/ui/WordListDi.h"
#include "words/ui/WordListManagerHost.h"

#include <QStringList>
#include <algorithm>

namespace {

// Blank lines are kept: "cat \n\ndog" gives "cat", "" and "dog". An empty text gives one empty
// line.
QStringList trimmedLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

// Lines equal but for case are ordered among themselves too, so that exact repeats end up side
// by side for the removal of duplicates.
void sortWithoutCase(QStringList &lines)
{
    std::sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        // Only when the lower-case forms compare equal does the plain comparison decide, so "cat",
        // "Cat", "cat" becomes "Cat", "cat", "cat".
        const int order = QString::localeAwareCompare(a.toLower(), b.toLower());
        return order != 0 ? order < 0 : a < b;
    });
}

} // namespace

// Gives an empty string when no item is current, which the callers take as no theme selected.
std::string TWordListDi::selectedThemeName() const
{
    const QListWidgetItem *item = ui_->ThemeLists->currentItem();
    return item ? item->text().toStdString() : std::string();
}

void TWordListDi::LeftPanChange()
{
    if (ui_->LeftPan->currentIndex() == 0) {
        ui_->RightPan->setCurrentIndex(0);
        return;
    }
    // The font is fetched on each switch to this tab, so a changed words font is picked up then.
    ui_->ThemeWords->setFont(ListWordsFont(host_.WordsFont(), 0));
    ui_->RightPan->setCurrentIndex(1);
}

void TWordListDi::refreshThemeNames()
{
    // Clearing and refilling must not pass for a selection, so the signals are blocked and the
    // current item is put back from shownTheme_.
    const QSignalBlocker block(ui_->ThemeLists);
    ui_->ThemeLists->clear();
    for (const std::string &name : host_.ThemeListNames())
        ui_->ThemeLists->addItem(QString::fromStdString(name));
    const auto found =
        ui_->ThemeLists->findItems(QString::fromStdString(shownTheme_), Qt::MatchExactly);
    ui_->ThemeLists->setCurrentItem(found.isEmpty() ? nullptr : found.front());
}

// Unlike refreshThemeNames, this leaves signals on, so a change of item is announced. An unknown
// name leaves the selection alone.
void TWordListDi::selectThemeList(const std::string &name)
{
    const auto found = ui_->ThemeLists->findItems(QString::fromStdString(name), Qt::MatchExactly);
    if (!found.isEmpty())
        ui_->ThemeLists->setCurrentItem(found.front());
}

void TWordListDi::ThemeListsClick()
{
    // Must come before shownTheme_ changes, because the text still in the editor belongs to the
    // previous theme.
    SaveChanges();
    shownTheme_ = selectedThemeName();
    std::string text;
    try {
        if (!shownTheme_.empty())
            text = ReadBoundedFile(ThemeListFile(host_.ThemeListFolder(), shownTheme_),
                                   MaxThemeListBytes,
                                   "The theme list " + shownTheme_ + " is too large to show.");
    } catch (const EFileError &) {
        // A list that cannot be read is not shown, so nothing typed can take its file's place.
        shownTheme_.clear();
        // Called after shownTheme_ is emptied, since only then does it disable the controls too.
        ThemeClearClick();
        throw;
    }
    // The editor is enabled before its text is set, because ThemeWordsChange shows no count for a
    // disabled editor.
    const bool selected = !shownTheme_.empty();
    for (QWidget *control : std::initializer_list<QWidget *>{
             ui_->ThemeDelBut, ui_->ThemeClearBut, ui_->ThemeCopyBut, ui_->ThemeWords, ui_->SortBut,
             ui_->RemDupBut, ui_->CaseBut})
        control->setEnabled(selected);
    if (!selected) {
        ThemeClearClick();
        return;
    }
    ui_->ThemeWords->setPlainText(ShownListText(text, 0));
    ui_->ThemeWords->document()->setModified(false);
    ThemeWordsChange();
}

void TWordListDi::ThemeWordsChange()
{
    if (!ui_->ThemeWords->isEnabled()) {
        ui_->ThemeCount->clear();
        return;
    }
    // A line break at the end closes the last line; it does not open another.
    const QString text = ui_->ThemeWords->toPlainText();
    // "cat\ndog" has one break and counts 1 + 1 = 2; "cat\ndog\n" has two and also counts 2. Blank
    // lines in between are counted.
    const qsizetype lines =
        text.isEmpty() ? 0
                       : text.count(QLatin1Char('\n')) + (text.endsWith(QLatin1Char('\n')) ? 0 : 1);
    ui_->ThemeCount->setText(QString::number(lines) + QStringLiteral(" words"));
}

void TWordListDi::ThemeDelButClick()
{
    const std::string name = selectedThemeName();
    if (name.empty())
        return;
    if (MoveToTrash(ThemeListFile(host_.ThemeListFolder(), name))) {
        // With no shown theme, refreshThemeNames selects nothing and ThemeListsClick ends with an
        // empty, disabled editor.
        shownTheme_.clear();
        host_.ReloadThemeLists();
        refreshThemeNames();
        ThemeListsClick();
    }
    ui_->ThemeWords->document()->setModified(false);
}

// With a theme shown this only empties the editor, which stays open for typing; with none it also
// switches the controls off.
void TWordListDi::ThemeClearClick()
{
    ui_->ThemeWords->clear();
    ui_->ThemeCount->clear();
    if (shownTheme_.empty()) {
        for (QWidget *control : std::initializer_list<QWidget *>{
                 ui_->ThemeDelBut, ui_->ThemeClearBut, ui_->ThemeCopyBut, ui_->ThemeWords,
                 ui_->SortBut, ui_->RemDupBut, ui_->CaseBut})
            control->setEnabled(false);
        ui_->ThemeWords->document()->setModified(false);
    }
}

QStringList TWordListDi::themeLines() const
{
    return trimmedLines(ui_->ThemeWords->toPlainText());
}

void TWordListDi::setThemeLines(const QStringList &lines)
{
    // Trimming the joined text drops blank lines at both ends. Sorting puts blank lines first, so
    // they disappear here. Setting the text resets the modified flag, so it is raised afterwards.
    ui_->ThemeWords->setPlainText(lines.join(QLatin1Char('\n')).trimmed());
    ui_->ThemeWords->document()->setModified(true);
}

void TWordListDi::SortButClick()
{
    QStringList lines = themeLines();
    sortWithoutCase(lines);
    setThemeLines(lines);
}

void TWordListDi::RemDupButClick()
{
    QStringList lines = themeLines();
    sortWithoutCase(lines);
    // Going from the end, a removal shifts only lines already compared: three equal lines become
    // two, then one. Lines that differ in case both stay. With fewer than two lines the loop does
    // not run.
    for (qsizetype i = lines.size() - 2; i >= 0; --i)
        if (lines[i] == lines[i + 1])
            lines.removeAt(i);
    setThemeLines(lines);
}

void TWordListDi::changeThemeCase(int mode)
{
    // The lines are split without trimming, so spaces and blank lines survive a change of case.
    QStringList lines = ui_->ThemeWords->toPlainText().split(QLatin1Char('\n'));
    for (QString &line : lines) {
        // The first two modes read the first character, which an empty line does not have.
        if (line.isEmpty())
            continue;
        switch (mode) {
        case 0:
            // Only the first character changes: "new york" becomes "New york".
            line[0] = line[0].toUpper();
            break;
        case 1:
            // A letter counts as initial at the start or after a space: "new york" becomes "New
            // York", but "well-known" becomes "Well-known".
            for (qsizetype i = 0; i < line.size(); ++i)
                if (i == 0 || line[i - 1] == QLatin1Char(' '))
                    line[i] = line[i].toUpper();
            break;
        case 2:
            line = line.toUpper();
            break;
        default:
            line = line.toLower();
        }
    }
    ui_->ThemeWords->setPlainText(lines.join(QLatin1Char('\n')));
    ui_->ThemeWords->document()->setModified(true);
}
