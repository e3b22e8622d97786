#include "model/JpegCodec.h"

#include "common/Exceptions.h"
#include "model/BmpCodec.h"
#include "platform/Graphics.h"
#include "platform/RasterImage.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

// libjpeg reports errors through a callback that must not return; it jumps back to the caller,
// which holds no object with a destructor across the jump.

namespace {

struct JumpingError
{
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

void jumpOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JumpingError *>(info->err)->Jump, 1);
}

/// The coefficients a scan decodes: those of its band in each block of its components. A scan
/// of a sequential picture decodes all of them, whatever band it names.
uint64_t scanWork(const jpeg_decompress_struct &info)
{
    uint64_t blocks = 0;
    for (int i = 0; i < info.comps_in_scan; ++i)
        blocks += uint64_t{info.cur_comp_info[i]->width_in_blocks} *
                  info.cur_comp_info[i]->height_in_blocks;
    const int band = info.progressive_mode ? std::max(info.Se - info.Ss + 1, 0) : DCTSIZE2;
    return blocks * static_cast<uint64_t>(band);
}

/// The coefficients of the whole picture, in every component.
uint64_t pictureCoefficients(const jpeg_decompress_struct &info)
{
    uint64_t blocks = 0;
    for (int i = 0; i < info.num_components; ++i)
        blocks += uint64_t{info.comp_info[i].width_in_blocks} * info.comp_info[i].height_in_blocks;
    return blocks * DCTSIZE2;
}

/// Ends the decoding, as an error does, once the picture's scans exceed MaxJpegScans or would
/// decode more than MaxJpegPassesOverCoefficients times its coefficients.
struct ScanLimit
{
    jpeg_progress_mgr Manager;
    int CountedScan = 0;
    uint64_t Work = 0;
    bool Exceeded = false;
};

// Called before each step of the input, so at the start of every scan, whose SOS has been read.
void stopPastScanLimit(j_common_ptr common)
{
    const auto &info = *reinterpret_cast<j_decompress_ptr>(common);
    auto &limit = *reinterpret_cast<ScanLimit *>(common->progress);
    if (info.input_scan_number == limit.CountedScan)
        return;
    limit.CountedScan = info.input_scan_number;
    limit.Work += scanWork(info);
    if (info.input_scan_number <= MaxJpegScans &&
        limit.Work <= MaxJpegPassesOverCoefficients * pictureCoefficients(info))
        return;
    limit.Exceeded = true;
    jumpOnError(common);
}

void ignoreMessage(j_common_ptr)
{
}

/// Reads the header, which gives the picture's size; false on any libjpeg error.
bool readHeader(jpeg_decompress_struct &info, JumpingError &error, std::string_view file)
{
    if (setjmp(error.Jump))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(file.data()), file.size());
    jpeg_read_header(&info, TRUE);
    return true;
}

/// Starts decoding, which reads every scan of a progressive picture; false on any libjpeg error
/// and past the scan limit.
bool startDecoding(jpeg_decompress_struct &info, JumpingError &error, ScanLimit &limit)
{
    if (setjmp(error.Jump))
        return false;
    limit.Manager.progress_monitor = stopPastScanLimit;
    info.progress = &limit.Manager;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    return true;
}

/// Reads every row into rgb, which has room for them; false on any libjpeg error.
bool readRows(jpeg_decompress_struct &info, JumpingError &error, unsigned char *rgb)
{
    if (setjmp(error.Jump))
        return false;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb + static_cast<size_t>(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

bool encodeRows(jpeg_compress_struct &info, JumpingError &error, const unsigned char *rgb,
                int width, int height, int pixelsPerInch, unsigned char **out, unsigned long *size)
{
    if (setjmp(error.Jump))
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    if (pixelsPerInch > 0) {
        info.density_unit = 1;
        info.X_density = info.Y_density = static_cast<UINT16>(std::min(pixelsPerInch, 65535));
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<unsigned char *>(rgb) + static_cast<size_t>(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

void initError(JumpingError &error)
{
    jpeg_std_error(&error.Manager);
    error.Manager.error_exit = jumpOnError;
    error.Manager.output_message = ignoreMessage;
}

} // namespace

TRasterImage DecodeJpeg(std::string_view file, int *scansStarted)
{
    jpeg_decompress_struct info{};
    JumpingError error{};
    initError(error);
    info.err = &error.Manager;
    bool ok = readHeader(info, error, file);
    // The size is checked before the decoder takes memory for the whole picture.
    std::vector<unsigned char> rgb;
    ScanLimit limit{};
    if (ok) {
        try {
            CheckPictureSize(info.image_width, info.image_height);
        } catch (...) {
            jpeg_destroy_decompress(&info);
            throw;
        }
        ok = startDecoding(info, error, limit);
    }
    if (ok) {
        rgb.resize(static_cast<size_t>(info.output_width) * info.output_height * 3);
        ok = readRows(info, error, rgb.data());
    }
    jpeg_destroy_decompress(&info);
    if (scansStarted)
        *scansStarted = limit.CountedScan;
    if (limit.Exceeded)
        throw EQvError("The JPEG picture has too many scans");
    if (!ok)
        throw EQvError("The JPEG picture is damaged");
    TRasterImage image(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    for (int y = 0; y < image.Height(); ++y) {
        uint32_t *row = image.Scanline(y);
        const unsigned char *p = rgb.data() + static_cast<size_t>(y) * image.Width() * 3;
        for (int x = 0; x < image.Width(); ++x, p += 3)
            row[x] = 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2];
    }
    return image;
}

std::string EncodeJpeg(const TRasterImage &image, int pixelsPerInch)
{
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<size_t>(image.Width()) * image.Height() * 3);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const uint32_t p = image.Pixel(x, y);
            rgb.insert(rgb.end(),
                       {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                        static_cast<unsigned char>(p)});
        }
    jpeg_compress_struct info{};
    JumpingError error{};
    initError(error);
    info.err = &error.Manager;
    unsigned char *out = nullptr;
    unsigned long size = 0;
    const bool ok = encodeRows(info, error, rgb.data(), image.Width(), image.Height(),
                               pixelsPerInch, &out, &size);
    jpeg_destroy_compress(&info);
    std::string data = ok && out ? std::string(reinterpret_cast<char *>(out), size) : std::string();
    std::free(out);
    if (!ok)
        throw EQvError("The JPEG picture could not be made");
    return data;
}

TSize JpegImageSize(std::string_view file)
{
    jpeg_decompress_struct info{};
    JumpingError error{};
    initError(error);
    info.err = &error.Manager;
    const bool ok = readHeader(info, error, file);
    const TSize size{static_cast<int>(std::min<JDIMENSION>(info.image_width, INT32_MAX)),
                     static_cast<int>(std::min<JDIMENSION>(info.image_height, INT32_MAX))};
    jpeg_destroy_decompress(&info);
    if (!ok)
        throw EQvError("The JPEG picture is damaged");
    return size;
}
