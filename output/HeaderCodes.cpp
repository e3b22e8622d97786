/*
 * Puts the puzzle's values, the day's date parts and the page number in place of the codes in a
 * page header. ExpandHeaderCodes walks the document once from front to back and asks
 * HeaderCodeValue for the text of each code it meets. A code without a value, such as the page
 * number for page 0, vanishes from the header.
 */
#include "output/HeaderCodes.h"

#include "common/Charsets.h"
#include "model/Grid.h"

#include <QTextCursor>
#include <QTextDocument>
#include <cctype>
#include <filesystem>

namespace {

// Keep in step with the cases of HeaderCodeValue: a letter listed only here would be deleted with
// its "%", and one with only a case would never be expanded.
constexpr std::u16string_view codeLetters = u"TACIFPWHYMDNBGKS";

std::u16string number(long value)
{
    const std::string text = std::to_string(value);
    return {text.begin(), text.end()};
}

// Outside a word search, several key words give no text, just as none does.
std::u16string keyWordText(TGrid &grid)
{
    if (grid.IsWordSearch())
        return grid.GridTextToWide(grid.GetHiddenWordPlain());
    if (grid.KeyWords.size() == 1)
        return grid.GridTextToWide(grid.GetKeyWordText(*grid.KeyWords.front(), false));
    return {};
}

} // namespace

std::u16string HeaderCodeValue(TGrid &grid, char16_t code, int page, const QDate &today)
{
    switch (code < 128 ? std::toupper(code) : 0) {
    case 'T':
        return grid.Info.Title;
    case 'A':
        return grid.Info.Author;
    case 'C':
        return grid.Info.Copyright;
    case 'I':
        return grid.Info.Description;
    case 'S':
        return grid.Info.Instructions;
    case 'F':
        return Utf8ToWide(std::filesystem::path(grid.FileName).filename().string());
    case 'P':
        return Utf8ToWide(grid.FileName);
    case 'W':
        return number(grid.Width());
    case 'H':
        return number(grid.Height());
    case 'Y':
        return number(today.year());
    case 'M':
        return number(today.month());
    case 'D':
        return number(today.day());
    case 'N':
        return number(grid.TotalWordCount(false));
    case 'B':
        return number(grid.CountBlocks());
    case 'G':
        return page == 0 ? std::u16string() : number(page);
    case 'K':
        return keyWordText(grid);
    default:
        return {};
    }
}

void ExpandHeaderCodes(TGrid &grid, QTextDocument &document, int page, const QDate &today)
{
    // characterCount includes the final paragraph separator, so the text is one shorter.
    if (document.characterCount() - 1 <= 1)
        return;
    QTextCursor cursor(&document);
    for (int at = 0; at + 1 < document.characterCount() - 1; ++at) {
        if (document.characterAt(at) != u'%')
            continue;
        const QChar next = document.characterAt(at + 1);
        if (codeLetters.find(next.toUpper().unicode()) == std::u16string_view::npos)
            continue;
        const std::u16string value = HeaderCodeValue(grid, next.unicode(), page, today);
        cursor.setPosition(at + 1);
        cursor.setPosition(at + 2, QTextCursor::KeepAnchor);
        // With the letter selected, this is the format of the letter, not of the "%" before it.
        const QTextCharFormat format = cursor.charFormat();
        cursor.setPosition(at);
        cursor.setPosition(at + 2, QTextCursor::KeepAnchor);
        cursor.insertText(QString::fromStdU16String(value), format);
        // Together with the loop's ++at this lands just after the value: "15" put in at 0
        // continues at 2, and an empty value looks at the same position again.
        at += static_cast<int>(value.size()) - 1;
    }
}
