#pragma once

#include "platform/Graphics.h"

#include <QFont>
#include <QString>
#include <string>

class QListWidget;
class QListWidgetItem;

// A word list's words are 8-bit text in the list's character set; the word windows show them,
// and read what the user types for them, in that character set (0 and 1 both meaning the
// system's code page), and keep each shown word's own bytes beside it.

/// The list's 8-bit text as the user reads it.
QString ShownListText(const std::string &text, int charset);
/// What the user typed, as 8-bit text of a list in that character set.
std::string TypedListText(const QString &text, int charset);
/// The program's words font in the list's character set.
QFont ListWordsFont(const TFont &wordsFont, int charset);

/// Adds a word of a list to a list widget: shown in the character set, kept as its bytes.
void AddListWord(QListWidget &widget, const std::string &word, int charset);
/// The bytes of a word that AddListWord added.
std::string ListWordOf(const QListWidgetItem &item);
