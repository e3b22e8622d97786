/*
 * Converts words between a list's 8-bit text and the Unicode strings that Qt widgets use. Both
 * directions apply the same character-set rule, so they agree on the code page. A widget item
 * carries the original bytes beside its text, and reading a word back uses those bytes, not the
 * converted text.
 */
#include "words/ui/ListWords.h"

#include "common/Charsets.h"
#include "platform/qt/RichTextBridge.h"

#include <QByteArray>
#include <QListWidget>

namespace {

// Where an item keeps the word's own bytes.
constexpr int WordBytesRole = Qt::UserRole;

// 0 and 1 both give 1, while a value such as 204 passes through unchanged.
int SystemOrOwn(int charset)
{
    return charset <= 1 ? 1 : charset;
}

} // namespace

QString ShownListText(const std::string &text, int charset)
{
    return QString::fromStdU16String(AnsiToWide(text, SystemOrOwn(charset)));
}

std::string TypedListText(const QString &text, int charset)
{
    return WideToAnsi(text.toStdU16String(), SystemOrOwn(charset));
}

QFont ListWordsFont(const TFont &wordsFont, int charset)
{
    TFont font = wordsFont;
    font.Charset = static_cast<uint8_t>(charset);
    return QFontOf(font);
}

void AddListWord(QListWidget &widget, const std::string &word, int charset)
{
    auto *item = new QListWidgetItem(ShownListText(word, charset));
    item->setData(WordBytesRole, QByteArray(word.data(), static_cast<qsizetype>(word.size())));
    widget.addItem(item);
}

std::string ListWordOf(const QListWidgetItem &item)
{
    const QByteArray word = item.data(WordBytesRole).toByteArray();
    return {word.constData(), static_cast<size_t>(word.size())};
}
