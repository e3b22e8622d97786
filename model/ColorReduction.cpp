/*
 * Reduces a true-colour image to a palette image and, for stored pictures, writes it back as a
 * BMP. Pixels are first made opaque and counted by colour. If the distinct colours fit the limit
 * they become the palette and each pixel maps exactly; otherwise median cut builds the palette and
 * dithering spreads the error. Both ways use the same opaque colours, so the palette and the pixel
 * lookup agree.
 */
#include "model/ColorReduction.h"

#include "model/BmpCodec.h"
#include "model/GridImage.h"
#include "model/PictureFile.h"
#include "platform/RasterImage.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

using Rgb = std::array<int, 3>;

struct ColourCount
{
    uint32_t Colour; // 0xRRGGBB
    uint64_t Count;
};

// Channel 0 is red, 1 green and 2 blue: for 0x336699, channel 1 is 0x66. Bits above the red byte
// are masked off, so a value with alpha can be passed too.
int channel(uint32_t colour, int c)
{
    return static_cast<int>((colour >> (16 - 8 * c)) & 0xFF);
}

// Transparent parts are laid on white, as on a page.
uint32_t opaqueColour(uint32_t argb)
{
    const uint32_t alpha = argb >> 24;
    uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
        // Blends with white and rounds to nearest. Black at alpha 128 gives (0 + 255 * 127 + 127)
        // / 255 = 127; at alpha 255 the channel comes out unchanged.
        const uint32_t value = (channel(argb, c) * alpha + 255 * (255 - alpha) + 127) / 255;
        rgb |= value << (16 - 8 * c);
    }
    return rgb;
}

std::vector<ColourCount> histogram(const TRasterImage &image)
{
    std::unordered_map<uint32_t, uint64_t> counts;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            ++counts[opaqueColour(image.Pixel(x, y))];
    std::vector<ColourCount> colours;
    colours.reserve(counts.size());
    for (const auto &[colour, count] : counts)
        colours.push_back({colour, count});
    // The hash map has no dependable order; sorting makes the palette the same for the same
    // picture.
    std::sort(colours.begin(), colours.end(),
              [](const ColourCount &a, const ColourCount &b) { return a.Colour < b.Colour; });
    return colours;
}

/// A box of the colour space over a run of the histogram.
struct Box
{
    // Index into the shared histogram, whose order changes as boxes are split; a box stays valid
    // because sorting stays within its own run.
    size_t First;
    size_t Last; // one past the end
    uint64_t Pixels = 0;
    int Axis = 0;
    // Spread of the widest channel, the one named by Axis; 0 means the box holds a single colour.
    int Range = 0;
};

// Finds the pixel total and the widest channel of a run. The comparison is strict, so on a tie the
// earlier channel wins, red before green before blue.
Box measure(const std::vector<ColourCount> &colours, size_t first, size_t last)
{
    Box box{first, last};
    int low[3] = {255, 255, 255};
    int high[3] = {0, 0, 0};
    for (size_t i = first; i < last; ++i) {
        box.Pixels += colours[i].Count;
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], channel(colours[i].Colour, c));
            high[c] = std::max(high[c], channel(colours[i].Colour, c));
        }
    }
    for (int c = 0; c < 3; ++c)
        if (high[c] - low[c] > box.Range) {
            box.Range = high[c] - low[c];
            box.Axis = c;
        }
    return box;
}

// Splits the box at the pixel-weighted median of its longest side.
std::pair<Box, Box> split(std::vector<ColourCount> &colours, const Box &box)
{
    // Sorts only this box's run, which leaves the index ranges of all other boxes meaningful.
    std::sort(colours.begin() + box.First, colours.begin() + box.Last,
              [axis = box.Axis](const ColourCount &a, const ColourCount &b) {
                  return channel(a.Colour, axis) < channel(b.Colour, axis);
              });
    uint64_t seen = 0;
    size_t at = box.First + 1;
    // Stops once half the pixels are passed. Counts 1, 5, 2 total 8: after the second colour seen
    // is 6, so the cut falls before the third. Starting at First + 1 and never taking the last
    // colour keeps both halves non-empty, provided the box has at least two colours.
    for (size_t i = box.First; i + 1 < box.Last; ++i) {
        seen += colours[i].Count;
        at = i + 1;
        if (seen * 2 >= box.Pixels)
            break;
    }
    return {measure(colours, box.First, at), measure(colours, at, box.Last)};
}

// Mean colour weighted by pixel count and rounded: values 10 three times and 20 once give (50 + 2)
// / 4 = 13. The box must not be empty, or the division would be by zero.
uint32_t average(const std::vector<ColourCount> &colours, const Box &box)
{
    uint64_t sums[3] = {0, 0, 0};
    for (size_t i = box.First; i < box.Last; ++i)
        for (int c = 0; c < 3; ++c)
            sums[c] += static_cast<uint64_t>(channel(colours[i].Colour, c)) * colours[i].Count;
    uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c)
        rgb |= static_cast<uint32_t>((sums[c] + box.Pixels / 2) / box.Pixels) << (16 - 8 * c);
    return rgb;
}

// Starts with one box around everything and keeps splitting until the limit is reached or nothing
// can be split. Takes the histogram by value because splitting reorders it.
std::vector<uint32_t> medianCut(std::vector<ColourCount> colours, int maxColours)
{
    std::vector<Box> boxes{measure(colours, 0, colours.size())};
    while (static_cast<int>(boxes.size()) < maxColours) {
        // Spread times pixel count favours boxes that are both wide and heavily used, so a few
        // stray pixels do not claim palette entries early.
        const auto widest =
            std::max_element(boxes.begin(), boxes.end(), [](const Box &a, const Box &b) {
                return static_cast<uint64_t>(a.Range) * a.Pixels <
                       static_cast<uint64_t>(b.Range) * b.Pixels;
            });
        // If even the best box has no spread, no other box has any either, and the palette stays
        // smaller than allowed.
        if (widest->Range == 0 || widest->Last - widest->First < 2)
            break;
        const auto [low, high] = split(colours, *widest);
        *widest = low;
        // Must follow the assignment through widest, since growing the vector can invalidate that
        // iterator.
        boxes.push_back(high);
    }
    std::vector<uint32_t> palette;
    for (const Box &box : boxes)
        palette.push_back(average(colours, box));
    return palette;
}

/// The nearest palette entry of colours, remembered for each colour already asked for.
class NearestColour
{
public:
    // Keeps a reference only, so the palette must outlive this object and stay unchanged, or
    // remembered answers would be wrong.
    explicit NearestColour(const std::vector<uint32_t> &palette) : palette_(palette) {}

    uint8_t operator()(const Rgb &rgb)
    {
        // Packs the channels into one key, which needs each of them within 0 to 255; dither clamps
        // them first.
        const uint32_t key = (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
        const auto found = cache_.find(key);
        if (found != cache_.end())
            return found->second;
        uint8_t best = 0;
        int bestDistance = INT32_MAX;
        for (size_t i = 0; i < palette_.size(); ++i) {
            int distance = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = rgb[c] - channel(palette_[i], c);
                distance += d * d;
            }
            // On equal distance the entry with the lower index stays.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<uint8_t>(i);
            }
        }
        cache_.emplace(key, best);
        return best;
    }

private:
    const std::vector<uint32_t> &palette_;
    std::unordered_map<uint32_t, uint8_t> cache_;
};

// Floyd-Steinberg: each pixel's error goes 7/16 right, 3/16 down left, 5/16 down, 1/16 down
// right.
std::vector<uint8_t> dither(const TRasterImage &image, const std::vector<uint32_t> &palette)
{
    const int width = image.Width();
    NearestColour nearest(palette);
    std::vector<uint8_t> indices(static_cast<size_t>(width) * image.Height());
    // Pixel x uses slot x + 1, so the spare slot at each end takes the error pushed past the left
    // and right edges without a bounds test. Values are kept in sixteenths and divided only on
    // use.
    std::vector<Rgb> errors(width + 2, Rgb{}), next(width + 2, Rgb{});
    for (int y = 0; y < image.Height(); ++y) {
        // After the swap this buffer still holds the errors of the row just finished, so it has to
        // be emptied.
        std::fill(next.begin(), next.end(), Rgb{});
        for (int x = 0; x < width; ++x) {
            const uint32_t colour = opaqueColour(image.Pixel(x, y));
            Rgb wanted;
            for (int c = 0; c < 3; ++c)
                wanted[c] = std::clamp(channel(colour, c) + errors[x + 1][c] / 16, 0, 255);
            const uint8_t index = nearest(wanted);
            indices[static_cast<size_t>(y) * width + x] = index;
            for (int c = 0; c < 3; ++c) {
                // Measured from the clamped value, so error that would push a channel out of range
                // is dropped rather than carried on.
                const int error = wanted[c] - channel(palette[index], c);
                errors[x + 2][c] += error * 7;
                next[x][c] += error * 3;
                next[x + 1][c] += error * 5;
                next[x + 2][c] += error;
            }
        }
        std::swap(errors, next);
    }
    return indices;
}

// The lookup throws if a colour is not in the palette, so this may be used only with a palette
// that holds all the image's opaque colours, as QuantizeColors ensures.
std::vector<uint8_t> exactIndices(const TRasterImage &image, const std::vector<uint32_t> &palette)
{
    std::unordered_map<uint32_t, uint8_t> index;
    for (size_t i = 0; i < palette.size(); ++i)
        index.emplace(palette[i], static_cast<uint8_t>(i));
    std::vector<uint8_t> indices;
    indices.reserve(static_cast<size_t>(image.Width()) * image.Height());
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            indices.push_back(index.at(opaqueColour(image.Pixel(x, y))));
    return indices;
}

} // namespace

TIndexedImage QuantizeColors(const TRasterImage &image, int maxColours)
{
    // The upper bound keeps every palette index within a byte.
    maxColours = std::clamp(maxColours, 2, 256);
    TIndexedImage result;
    result.Width = image.Width();
    result.Height = image.Height();
    std::vector<ColourCount> colours = histogram(image);
    const bool fits = static_cast<int>(colours.size()) <= maxColours;
    std::vector<uint32_t> palette;
    if (fits)
        for (const ColourCount &c : colours)
            palette.push_back(c.Colour);
    else
        palette = medianCut(std::move(colours), maxColours);
    result.Indices = fits ? exactIndices(image, palette) : dither(image, palette);
    for (const uint32_t rgb : palette)
        result.Palette.push_back(0xFF000000u | rgb);
    return result;
}

// Depth 1 means 16 colours and any other value 256. The picture stays as it is when it does not
// decode to a raster image.
void ReduceBitmapColors(TPicture &picture, int depth)
{
    if (picture.Empty() || picture.Kind == gkMetafile)
        return;
    const std::unique_ptr<TGraphic> graphic = DecodePicture(picture);
    const auto *image = dynamic_cast<const TRasterImage *>(graphic.get());
    if (!image)
        return;
    picture = {gkBitmap, EncodeIndexedBmp(QuantizeColors(*image, depth == 1 ? 16 : 256))};
}
