#pragma once

#include "tests/common/ScratchFolder.h"

#include <string>

namespace picture_test {

/// The offsets of the scans (their SOS markers) in a JPEG file, found by walking its segments.
inline std::vector<size_t> jpegScanStarts(const std::string &jpeg)
{
    std::vector<size_t> scans;
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == '\xFF') {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        if (marker == 0xD9)
            break;
        const size_t length = static_cast<unsigned char>(jpeg[at + 2]) * 256u +
                              static_cast<unsigned char>(jpeg[at + 3]);
        const size_t segmentStart = at;
        at += 2 + length;
        if (marker != 0xDA)
            continue;
        scans.push_back(segmentStart);
        // The coded data runs to the next marker that is neither a stuffed byte nor a restart.
        while (at + 1 < jpeg.size() && !(jpeg[at] == '\xFF' && jpeg[at + 1] != '\0' &&
                                         (static_cast<unsigned char>(jpeg[at + 1]) & 0xF8) != 0xD0))
            ++at;
    }
    return scans;
}

/// Which scan of a progressive file is repeated: the first decodes one coefficient of each block
/// (the DC), the last all the others.
enum class RepeatedScan
{
    First,
    Last
};

/// A grey progressive JPEG of the given size, as the netpbm tools write it, with one of its scans
/// written again at the end until the file holds the given number of scans: a pass over the
/// whole picture for a few bytes each, which libjpeg decodes one after the other.
inline std::string manyScansJpeg(int width, int height, size_t scans, RepeatedScan repeated,
                                 const streams_test::ScratchFolder &folder)
{
    const std::string pgm = "P5\n" + std::to_string(width) + " " + std::to_string(height) +
                            "\n255\n" + std::string(size_t(width) * height, '\x80');
    const std::string jpeg = streams_test::RunProgram(
        {"pnmtojpeg", "--progressive", "--greyscale", folder.Write("grey.pgm", pgm)}, folder);
    const std::vector<size_t> written = jpegScanStarts(jpeg);
    const size_t end = jpeg.rfind("\xFF\xD9");
    const std::string scan = repeated == RepeatedScan::First
                                 ? jpeg.substr(written[0], written[1] - written[0])
                                 : jpeg.substr(written.back(), end - written.back());
    std::string many = jpeg.substr(0, end);
    for (size_t i = written.size(); i < scans; ++i)
        many += scan;
    return many + "\xFF\xD9";
}

} // namespace picture_test
