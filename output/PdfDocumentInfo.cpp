/*
 * Adds document information to a finished PDF held in memory by appending to it, leaving the
 * existing bytes untouched. The last trailer supplies the next free object number, the root object
 * and the position of the old cross-reference section, and the appended part is built from these.
 * Since it ends with a trailer of the same form, the result can be updated again.
 */
#include "output/PdfDocumentInfo.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/StrConst.h"

#include <cstdio>
#include <regex>

namespace {

// A text as a PDF hex string: UTF-16 big-endian after its byte-order mark.
std::string hexString(const std::u16string &text)
{
    std::string hex = "<FEFF";
    char digits[5];
    for (const char16_t c : text) {
        // Each UTF-16 unit gives four digits, "A" being 0041; a character outside the basic plane
        // comes as two surrogates and gives eight.
        std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(c));
        hex += digits;
    }
    return hex + ">";
}

struct TTrailer
{
    // One more than the highest object number in use, and so the number of the next new object.
    long Size = 0;
    std::string Root;
    long StartXref = 0;
};

TTrailer readTrailer(const std::string &pdf)
{
    // Searched from the end, because in a file with incremental updates the last trailer is the
    // valid one.
    const size_t trailer = pdf.rfind("trailer");
    const size_t startxref = pdf.rfind("startxref");
    if (trailer == std::string::npos || startxref == std::string::npos || startxref < trailer)
        throw EQvError("The PDF file has no trailer.");
    const std::string dictionary = pdf.substr(trailer, startxref - trailer);
    std::smatch size, root, offset;
    const std::string tail = pdf.substr(startxref);
    if (!std::regex_search(dictionary, size, std::regex(R"(/Size\s+(\d+))")) ||
        !std::regex_search(dictionary, root, std::regex(R"(/Root\s+(\d+\s+\d+\s+R))")) ||
        !std::regex_search(tail, offset, std::regex(R"(startxref\s+(\d+))")))
        throw EQvError("The PDF file's trailer cannot be read.");
    return {std::stol(size[1]), root[1], std::stol(offset[1])};
}

} // namespace

TPdfDocumentInfo ProgramPdfInfo(const std::u16string &title, const std::u16string &author)
{
    return {title, author, Utf8ToWide(ProductName()), Utf8ToWide(ProductTitle())};
}

void SetPdfDocumentInfo(std::string &pdf, const TPdfDocumentInfo &info)
{
    const TTrailer trailer = readTrailer(pdf);
    if (!pdf.empty() && pdf.back() != '\n')
        pdf += '\n';
    // Taken after the line break has been added: the cross-reference entry must point at the first
    // digit of the object number, counted from the start of the file.
    const size_t objectOffset = pdf.size();
    const std::string number = std::to_string(trailer.Size);
    pdf += number + " 0 obj\n<< /Title " + hexString(info.Title) + " /Author " +
           hexString(info.Author) + " /Creator " + hexString(info.Creator) + " /Producer " +
           hexString(info.Producer) + " >>\nendobj\n";
    const size_t xrefOffset = pdf.size();
    char entry[24];
    // An entry must be exactly 20 bytes long, which the blank before the line feed completes.
    // Offset 1234 becomes "0000001234 00000 n ".
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", objectOffset);
    pdf += "xref\n" + number + " 1\n" + entry;
    // With an old Size of 12 the new object is number 12 and Size becomes 13. Prev leads readers
    // to the older section for all the other objects.
    pdf += "trailer\n<< /Size " + std::to_string(trailer.Size + 1) + " /Root " + trailer.Root +
           " /Info " + number + " 0 R /Prev " + std::to_string(trailer.StartXref) +
           " >>\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";
}
