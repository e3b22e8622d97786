#pragma once

#include <QDate>
#include <string>

class QTextDocument;
class TGrid;

/// The value of a page-header code letter (either case) for a page (0 for none): puzzle
/// values, today's date parts and the page number; empty for a letter that is no code.
std::u16string HeaderCodeValue(TGrid &grid, char16_t code, int page,
                               const QDate &today = QDate::currentDate());

/// Replaces every "%" and code letter in the header document by the code's value, which takes
/// the code's character format. A "%" before any other character, or at the end, stays as it is,
/// and so does a document of one character. Values are never scanned for codes again.
void ExpandHeaderCodes(TGrid &grid, QTextDocument &document, int page,
                       const QDate &today = QDate::currentDate());
