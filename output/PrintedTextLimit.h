#pragma once

#include <cstddef>

struct TRichDocument;

/// The most characters of one paragraph that a page of that printable size (in hundredths of a
/// millimetre) can show at that font size (in points): no line is lower than the font size and
/// no character narrower than a tenth of it. A clue longer than a page is printed clipped at the
/// page foot, so the characters past this many never show.
size_t MostCharactersOnAPage(int pageWidth, int pageHeight, int fontPoints);

/// Cuts every paragraph of the document after that many characters. Laying out a paragraph of
/// megabytes (a damaged or hostile file's clue) would take the printer's text layout hours.
void ClipParagraphs(TRichDocument &document, size_t maxCharacters);
