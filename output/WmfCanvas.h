#pragma once

#include "output/MetafileCanvas.h"

/// A canvas that records an old-style Windows metafile (the records of a memory metafile, 16-bit
/// coordinates, 8-bit text in the font's character set). Finish gives the metafile's bytes;
/// PlaceableMetafile puts the file header in front of them.
class TWmfCanvas : public TMetafileCanvas
{
public:
    explicit TWmfCanvas(TSize referenceSize);

    void SetPictureWindow(TPoint origin, TSize extent) override;
    /// The metafile: header, records and the end record. The canvas takes no drawing after it.
    std::string Finish();

protected:
    void RecordCreatePen(int slot, const TPen &pen) override;
    void RecordCreateBrush(int slot, int style, TColor color) override;
    void RecordCreateFont(int slot, const TFont &font) override;
    void RecordSelect(int slot) override;
    void RecordDelete(int slot) override;
    void RecordTextColor(TColor color) override;
    void RecordBackColor(TColor color) override;
    void RecordBackMode(bool transparent) override;
    void RecordTextAlign(unsigned align) override;
    void RecordMoveTo(TPoint point) override;
    void RecordLineTo(TPoint point) override;
    void RecordRectangle(const TRect &rect) override;
    void RecordEllipse(const TRect &rect) override;
    void RecordArc(const TRect &bounds, TPoint start, TPoint end) override;
    void RecordPolygon(std::span<const TPoint> points) override;
    void RecordPolyline(std::span<const TPoint> points) override;
    void RecordText(TPoint point, const std::u16string &text, const TRect *clip,
                    const std::vector<int> &widths) override;
    void RecordImage(const TRect &rect, const TRasterImage &image) override;
    void RecordSaveClip(const TRect &clip) override;
    void RecordRestoreClip() override;

private:
    /// Starts a record of a function; End fills in its size.
    void begin(uint16_t function);
    void end();
    void rect(const TRect &r);
    void points(std::span<const TPoint> list);

    TRecordBytes records_;
    size_t recordStart_ = 0;
    uint32_t largestRecord_ = 3;
};

/// The placeable metafile file of an old-style metafile whose picture is width x height
/// hundredths of a millimetre: the 22-byte header with its checksum, then the metafile. Sizes
/// beyond the header's 16-bit fields are stored in fewer units per inch.
std::string PlaceableMetafile(const std::string &metafile, int width, int height);
