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
    /// Starts a record of a type; end fills in its size.
    void begin(uint32_t type);
    void end();
    void rect(const TRect &r);
    void points(std::span<const TPoint> list);

    TRecordBytes records_;
    size_t recordStart_ = 0;
    uint32_t recordCount_ = 0;
    TSize physical_;
    std::u16string description_;
};
