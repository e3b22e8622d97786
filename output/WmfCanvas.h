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
    void BeginRecord(TMetafileRecord kind) override;
    void EndRecord() override;
    void WriteParameters(std::initializer_list<int> parameters) override;
    void WriteFields(std::initializer_list<int> fields) override;
    void WritePoints(std::span<const TPoint> points) override;
    void WriteFaceName(const std::string &name) override;
    void WriteNewObject(int slot) override;
    int ObjectHandle(int slot) const override;
    void RecordText(TPoint point, const std::u16string &text, const TRect *clip,
                    const std::vector<int> &widths) override;
    void RecordImage(const TRect &rect, const TRasterImage &image) override;

private:
    /// Starts a record of a function; EndRecord fills in its size.
    void begin(uint16_t function);

    size_t recordStart_ = 0;
    uint32_t largestRecord_ = 3;
};

/// The placeable metafile file of an old-style metafile whose picture is width x height
/// hundredths of a millimetre: the 22-byte header with its checksum, then the metafile. Sizes
/// beyond the header's 16-bit fields are stored in fewer units per inch.
std::string PlaceableMetafile(const std::string &metafile, int width, int height);
