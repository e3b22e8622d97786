#pragma once

#include "common/RichText.h"

class QFont;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

// The bridge between the program's rich-text documents and Qt's text documents: the character
// formats that RTF carries (bold, italic, underline, strike-out, sub- and superscript, font,
// size, colour) map onto QTextCharFormat. A font's character set, family word and pitch, which
// Qt has no place for, ride along as properties of the format so that they survive a round trip.

/// The Qt font of a font description (face, point size, style).
QFont QFontOf(const TFont &font);
/// The font takes the face, point size and style of a Qt font; its colour and character set
/// stay.
void AssignQFont(TFont &font, const QFont &qfont);

/// The Qt format of one run of a document.
QTextCharFormat CharFormatOf(const TRichDocument &document, const TRichCharFormat &format);

/// Inserts a document at the cursor, replacing its selection: each paragraph after the first
/// begins a new block, and each run keeps its own format. The cursor ends after the text.
void InsertRichDocument(QTextCursor &cursor, const TRichDocument &document);

/// The text between two positions of a Qt document as a rich-text document, as a rich-edit
/// control saves it: the default font (the control's font) is font 0, and every run names its
/// font, size and colour, those its format leaves open taken from the default font (its colour
/// clWindowText standing for the automatic colour). Embedded objects are left out.
TRichDocument RichDocumentOf(const QTextDocument &document, int from, int to,
                             const TFont &defaultFont);
