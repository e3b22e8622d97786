#pragma once

#include "platform/Canvas.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QImage;
class QPainter;
class QPainterCanvas;

/// The common part of the canvases that record drawing as metafile records: it keeps the pens,
/// brushes and fonts the records create and select, sends state changes (text colour, alignment,
/// background mode, mapping) only when they differ from what was recorded last, and measures
/// text with the installed fonts at the logical size, since a metafile cannot measure. The
/// records themselves are written by the format's subclass. Coordinates are recorded in logical
/// units; the picture's mapping is a record of its own (SetPictureWindow).
class TMetafileCanvas : public TCanvas
{
public:
    /// referenceSize: the size in pixels of the device the drawing is meant for, at 96 pixels
    /// per inch.
    explicit TMetafileCanvas(TSize referenceSize);
    ~TMetafileCanvas() override;

    TSize DeviceSize() const override { return referenceSize_; }
    TSize DeviceResolution() const override { return {96, 96}; }

    /// Records the picture's mapping: logical units from origin over extent fill the picture.
    /// The canvas itself keeps logical units as its device units.
    virtual void SetPictureWindow(TPoint origin, TSize extent) = 0;

protected:
    // The records of the format, in logical units.
    virtual void RecordCreatePen(int slot, const TPen &pen) = 0;
    /// style: 0 solid, 1 none, 2 hatched with diagonal crosses.
    virtual void RecordCreateBrush(int slot, int style, TColor color) = 0;
    virtual void RecordCreateFont(int slot, const TFont &font) = 0;
    virtual void RecordSelect(int slot) = 0;
    virtual void RecordDelete(int slot) = 0;
    virtual void RecordTextColor(TColor color) = 0;
    virtual void RecordBackColor(TColor color) = 0;
    virtual void RecordBackMode(bool transparent) = 0;
    virtual void RecordTextAlign(unsigned align) = 0;
    virtual void RecordMoveTo(TPoint point) = 0;
    virtual void RecordLineTo(TPoint point) = 0;
    virtual void RecordRectangle(const TRect &rect) = 0;
    virtual void RecordEllipse(const TRect &rect) = 0;
    /// A counter-clockwise arc from the radial through start to the one through end.
    virtual void RecordArc(const TRect &bounds, TPoint start, TPoint end) = 0;
    virtual void RecordPolygon(std::span<const TPoint> points) = 0;
    virtual void RecordPolyline(std::span<const TPoint> points) = 0;
    /// widths: the advance of each character of text, in logical units.
    virtual void RecordText(TPoint point, const std::u16string &text, const TRect *clip,
                            const std::vector<int> &widths) = 0;
    virtual void RecordImage(const TRect &rect, const TRasterImage &image) = 0;
    virtual void RecordSaveClip(const TRect &clip) = 0;
    virtual void RecordRestoreClip() = 0;

    /// The number of object slots ever in use at once.
    int ObjectSlots() const { return static_cast<int>(slots_.size()); }
    /// Deletes the objects still selected: called by the subclass before its end record.
    void ReleaseObjects();

    void DoLine(TPoint from, TPoint to) override;
    void DoRectangle(const TRect &rect) override;
    void DoFillRect(const TRect &rect) override;
    void DoFrameRect(const TRect &rect) override;
    void DoEllipse(const TRect &rect) override;
    void DoArc(const TRect &bounds, TPoint start, TPoint end) override;
    void DoPolygon(std::span<const TPoint> points) override;
    void DoPolyline(std::span<const TPoint> points) override;
    void DoTextOut(TPoint point, const std::u16string &text, const TRect *clip) override;
    TSize DoTextExtent(const std::u16string &text) override;
    TTextMetric DoTextMetrics() override;
    void DoDrawImage(const TRect &rect, const TRasterImage &image) override;
    void ClipChanged() override;

private:
    struct TSelection
    {
        int Slot = -1;
        std::optional<TPen> Pen;
        std::optional<TBrush> Brush;
        std::optional<TFont> Font;
    };
    int newSlot();
    void usePen(const TPen &pen);
    void useBrush(const TBrush &brush);
    void useFont();
    void useText();
    void replace(TSelection &selection, int slot);
    void prepareMeasure();

    TSize referenceSize_;
    std::vector<bool> slots_;
    TSelection pen_;
    TSelection brush_;
    TSelection font_;
    std::optional<TColor> textColor_;
    std::optional<TColor> backColor_;
    std::optional<bool> transparent_;
    std::optional<unsigned> align_;
    bool clipSaved_ = false;
    std::unique_ptr<QImage> measureImage_;
    std::unique_ptr<QPainter> measurePainter_;
    std::unique_ptr<QPainterCanvas> measure_;
};

/// Little-endian record bytes.
class TRecordBytes
{
public:
    void U8(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void U16(uint32_t value)
    {
        U8(value & 0xFF);
        U8((value >> 8) & 0xFF);
    }
    void U32(uint32_t value)
    {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    void I16(int value);
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void Bytes(const std::string &bytes) { bytes_ += bytes; }
    void PadTo(size_t multiple)
    {
        while (bytes_.size() % multiple != 0)
            U8(0);
    }
    size_t Size() const { return bytes_.size(); }
    std::string &Data() { return bytes_; }
    const std::string &Data() const { return bytes_; }
    void PatchU32(size_t at, uint32_t value);
    void PatchU16(size_t at, uint32_t value);

private:
    std::string bytes_;
};

/// A colour as a colour reference of a metafile: 0x00BBGGRR with system colours resolved.
uint32_t ColorRef(TColor color);
