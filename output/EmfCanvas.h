#pragma once

#include "output/MetafileCanvas.h"

/// A canvas that records an enhanced metafile: 32-bit coordinates, wide text with the advance
/// of each character, a header naming the program and the picture and giving its size.
class TEmfCanvas : public TMetafileCanvas
{
public:
    /// description: the creator and the title, stored in the header. referenceSize: the device
    /// the picture is drawn for, and physical its size in hundredths of a millimetre.
    TEmfCanvas(TSize referenceSize, TSize physical, const std::u16string &creator,
               const std::u16string &title);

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
    /// Starts a record of a type; EndRecord fills in its size.
    void begin(uint32_t type);
    void rect(const TRect &r);

    size_t recordStart_ = 0;
    uint32_t recordCount_ = 0;
    TSize physical_;
    std::u16string description_;
};
