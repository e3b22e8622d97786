#pragma once

#include <string>

/// The document information a PDF file carries.
struct TPdfDocumentInfo
{
    std::u16string Title;
    std::u16string Author;
    std::u16string Creator;
    std::u16string Producer;
};

/// The document information of the program's PDF files: a puzzle's title and author, the
/// program's name as the creator and its name and version as the producer.
TPdfDocumentInfo ProgramPdfInfo(const std::u16string &title, const std::u16string &author);

/// Gives a PDF file (one whose trailer is a classic trailer dictionary, as Qt writes them) new
/// document information by an incremental update: a new information dictionary, a cross-reference
/// section for it and a trailer that points back to the old one. The texts are written as
/// UTF-16 hex strings, so no character of them can end the string. Throws EQvError for a file
/// without a trailer it can read.
void SetPdfDocumentInfo(std::string &pdf, const TPdfDocumentInfo &info);
