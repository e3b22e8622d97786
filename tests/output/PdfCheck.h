#pragma once

// Reading a written PDF with poppler's tools: page count and size (pdfinfo), words with their
// places (pdftotext -bbox) and the pages as pictures (pdftoppm).

#include "OutputFixture.h"
#include "tests/support/WaitUntil.h"

#include <QImage>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

struct PdfInfo
{
    int Pages = 0;
    double Width = 0; // points
    double Height = 0;
};

inline PdfInfo ReadPdfInfo(const std::string &pdf, const std::string &folder)
{
    int status = -1;
    const std::string text = RunAndRead({"pdfinfo", pdf}, status, folder);
    PdfInfo info;
    std::smatch match;
    if (std::regex_search(text, match, std::regex(R"(Pages:\s+(\d+))")))
        info.Pages = std::stoi(match[1]);
    if (std::regex_search(text, match, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))) {
        info.Width = std::stod(match[1]);
        info.Height = std::stod(match[2]);
    }
    return info;
}

/// A word on a page, with its box in points.
struct PdfWord
{
    int Page = 0;
    std::string Text;
    double X = 0;
    double Y = 0;
    double Right = 0;
};

inline std::vector<PdfWord> ReadPdfWords(const std::string &pdf, const std::string &folder)
{
    const std::string html = folder + "/words.html";
    RunProgram({"pdftotext", "-bbox", pdf, html});
    const std::string text = ReadWholeFile(html);
    std::vector<PdfWord> words;
    const std::regex item("<page |<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" "
                          "xMax=\"([0-9.-]+)\" yMax=\"[0-9.-]+\">([^<]*)</word>");
    int page = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), item);
         it != std::sregex_iterator(); ++it) {
        if ((*it)[0].str().starts_with("<page")) {
            ++page;
            continue;
        }
        words.push_back(
            {page, (*it)[4], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
    }
    return words;
}

/// The first place where the words follow each other in the text; null when they do not.
inline const PdfWord *FindPhrase(const std::vector<PdfWord> &words, const std::string &phrase)
{
    std::vector<std::string> parts;
    for (size_t start = 0; start < phrase.size();) {
        const size_t end = std::min(phrase.find(' ', start), phrase.size());
        parts.push_back(phrase.substr(start, end - start));
        start = end + 1;
    }
    for (size_t i = 0; i + parts.size() <= words.size(); ++i) {
        bool all = true;
        for (size_t k = 0; k < parts.size() && all; ++k)
            all = words[i + k].Text == parts[k];
        if (all)
            return &words[i];
    }
    return nullptr;
}

/// Page n (from 1) of the PDF as a picture at a resolution.
inline QImage RenderPdfPage(const std::string &pdf, int page, int resolution,
                            const std::string &folder)
{
    const std::string stem = folder + "/page";
    RunProgram({"pdftoppm", "-png", "-r", std::to_string(resolution), "-f", std::to_string(page),
                "-l", std::to_string(page), "-singlefile", pdf, stem});
    return QImage(QString::fromStdString(stem + ".png"));
}

/// The share of dark pixels in a rectangle given in millimetres on a page rendered at the
/// resolution.
inline double DarkShare(const QImage &image, int resolution, double left, double top, double width,
                        double height)
{
    const auto px = [resolution](double mm) { return static_cast<int>(mm / 25.4 * resolution); };
    int dark = 0, total = 0;
    for (int y = px(top); y < px(top + height); ++y)
        for (int x = px(left); x < px(left + width); ++x) {
            ++total;
            dark += image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
        }
    return total == 0 ? 0 : static_cast<double>(dark) / total;
}

/// The PDF that the cups-pdf queue writes for a job of a user the system does not know (in its
/// folder for anonymous jobs) and whose title holds the token, once the file is whole; empty when
/// none is within a minute.
inline std::string WaitForQueuedPdf(const std::string &token)
{
    const std::filesystem::path anonymous = "/var/spool/cups-pdf/ANONYMOUS";
    const auto whole = [](const std::filesystem::path &file) {
        const std::string bytes = ReadWholeFile(file.string());
        const size_t end = bytes.find_last_not_of("\r\n ");
        return end != std::string::npos && bytes.compare(0, 5, "%PDF-") == 0 && end >= 4 &&
               bytes.compare(end - 4, 5, "%%EOF") == 0;
    };
    std::string found;
    const auto written = [&] {
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(anonymous, error)) {
            const std::string name = entry.path().filename().string();
            if (name.find(token) != std::string::npos && name.ends_with(".pdf") &&
                whole(entry.path())) {
                found = entry.path().string();
                return true;
            }
        }
        return false;
    };
    return test_support::WaitUntil(written, std::chrono::seconds(60),
                                   std::chrono::milliseconds(100))
               ? found
               : std::string();
}
