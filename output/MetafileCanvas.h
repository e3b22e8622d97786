#pragma once

#include "platform/Canvas.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QImage;
class QPainter;
class QPainterCanvas;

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

/// The records whose layout both formats share, written through the format's field writers;
/// each format gives them their record types.
enum class TMetafileRecord
{
    SetMapMode,
    SetWindowOrg,
    SetWindowExt,
    CreatePen,
    CreateBrush,
    CreateFont,
    SelectObject,
    DeleteObject,
    SetTextColor,
    SetBkColor,
    SetBkMode,
    SetTextAlign,
    MoveTo,
    LineTo,
    Rectangle,
    Ellipse,
    Arc,
    Polygon,
    Polyline,
    SaveDc,
    IntersectClipRect,
    RestoreDc,
};

/// The common part of the canvases that record drawing as metafile records: it keeps the pens,
/// brushes and fonts the records create and select, sends state changes (text colour, alignment,
/// background mode, mapping) only when they differ from what was recorded last, and measures
/// text with the installed fonts at the logical size, since a metafile cannot measure. The
/// records both formats lay out alike are written here, through the format's field writers
/// (widths, order, record headers); the format's subclass writes the records whose layouts
/// differ. Coordinates are recorded in logical units; the picture's mapping is a record of its
/// own (SetPictureWindow).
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
    // The format's layout of a record.
    /// Starts a record of the kind; EndRecord pads it and fills in its size.
    virtual void BeginRecord(TMetafileRecord kind) = 0;
    virtual void EndRecord() = 0;
    /// The parameters of the drawing call a record replays, in the format's width and order.
    virtual void WriteParameters(std::initializer_list<int> parameters) = 0;
    /// Fields of a structure in a record (a pen, a font), in the format's width.
    virtual void WriteFields(std::initializer_list<int> fields) = 0;
    virtual void WritePoints(std::span<const TPoint> points) = 0;
    /// The face name of a font record.
    virtual void WriteFaceName(const std::string &name) = 0;
    /// Before the fields of an object a record creates: the format's handle of its slot, or
    /// nothing where objects take the lowest free slot by themselves.
    virtual void WriteNewObject(int slot) = 0;
    /// The handle that selects or deletes the object in the slot.
    virtual int ObjectHandle(int slot) const = 0;

    // The records whose layouts differ, in logical units.
    /// widths: the advance of each character of text, in logical units.
    virtual void RecordText(TPoint point, const std::u16string &text, const TRect *clip,
                            const std::vector<int> &widths) = 0;
    /// Called only for an image whose bitmap fits one record.
    virtual void RecordImage(const TRect &rect, const TRasterImage &image) = 0;

    /// The records written so far.
    TRecordBytes &Records() { return records_; }
    /// A record of the parameters alone.
    void RecordParameters(TMetafileRecord kind, std::initializer_list<int> parameters);
    /// The number of object slots ever in use at once.
    int ObjectSlots() const { return static_cast<int>(slots_.size()); }
    /// Deletes the objects still selected: called by the subclass before its end record.
    void ReleaseObjects();
    /// The size of the image's pixels as a 24-bit device-independent bitmap.
    static uint32_t DibBitsSize(const TRasterImage &image);
    /// The image as a 24-bit device-independent bitmap: its info header, then the rows
    /// bottom-up.
    void WriteDib(const TRasterImage &image);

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
    void recordSelect(int slot);
    void recordDelete(int slot);
    void recordCreatePen(int slot, const TPen &pen);
    /// style: 0 solid, 1 none, 2 hatched with diagonal crosses.
    void recordCreateBrush(int slot, int style, TColor color);
    void recordCreateFont(int slot, const TFont &font);
    void recordColor(TMetafileRecord kind, TColor color);
    void recordRect(TMetafileRecord kind, const TRect &rect);
    void recordPoints(TMetafileRecord kind, std::span<const TPoint> points);

    TSize referenceSize_;
    TRecordBytes records_;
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

/// A colour as a colour reference of a metafile: 0x00BBGGRR with system colours resolved.
uint32_t ColorRef(TColor color);
