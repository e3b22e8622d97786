/*
 * Fills a combo box with colour entries and paints them itself, both in the open list and in the
 * closed field. GetColor is the one source of an entry's colour and name: filling, matching and
 * drawing all ask it, so a change made by OnGetColor reaches each of them. The selection is kept
 * as a colour in selectedColor_, not as an index, which lets FillItems rebuild the list and find
 * the entry again. A user's choice arrives through Click, a choice by code through
 * SetSelectedColor, and just the first calls OnClick.
 */
#include "common/ui/ColCombo.h"

#include "common/CustomColors.h"
#include "common/StrConst.h"

#include <QColorDialog>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

// Red is in the low byte, so 0x0000FF is red. Entries 0 to 16 are fixed, GetColor answers for 17
// from CustomColor instead of this table, and 18 and 19 are rewritten as the optional entries come
// and go.
constexpr std::array<TColor, 20> BuiltInColors = {0x000000, 0x000080, 0x008000, 0x008080,  0x800000,
                                                  0x800080, 0x808000, 0x808080, 0xC0C0C0,  0xE0E0E0,
                                                  0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000,  0xFF00FF,
                                                  0xFFFF00, 0xFFFFFF, 0x808080, clDefault, clNone};

// Places in ColorNames, which stay put while the matching entries in Colors may move.
constexpr int NoneNameIndex = 19;
constexpr int DefaultNameIndex = 18;

// A colour as the RGB matching compares it: system colours resolved, anything else (the default
// colour and no colour too) as it stands, so that neither of those matches a real colour.
TColor matchValue(TColor color)
{
    return color < 0 ? ColorToRGB(color) : color;
}

QColor qColorOf(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor colorOf(const QColor &color)
{
    return RGB(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
               static_cast<uint8_t>(color.blue()));
}

/// Draws the list's entries through the combo box's DrawItem.
class ColorItemDelegate : public QStyledItemDelegate
{
public:
    explicit ColorItemDelegate(TCustomColorComboBox &combo)
        : QStyledItemDelegate(&combo), combo_(combo)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // DrawItem changes the pen and brush of a painter that the list view goes on using for
        // other entries.
        painter->save();
        combo_.DrawItem(*painter, index.row(), option.rect, option.state);
        painter->restore();
    }

private:
    TCustomColorComboBox &combo_;
};

} // namespace

TCustomColorComboBox::TCustomColorComboBox(QWidget *parent)
    : QComboBox(parent), Colors(BuiltInColors)
{
    setItemDelegate(new ColorItemDelegate(*this));
    // The activated signal comes from the user's choice and not from setCurrentIndex, so selecting
    // by code never runs Click. It also comes when the current entry is chosen again, which lets
    // "Custom" reopen its dialog.
    connect(this, &QComboBox::activated, this, [this](int) { Click(); });
    // A virtual call made here runs this class's own version, and no callback is set yet. A
    // derived class or an owner that changes the number of entries has to call FillItems again.
    FillItems();
}

int TCustomColorComboBox::GetColorCount()
{
    int count = 18 + (showDefault_ ? 1 : 0) + (showNone_ ? 1 : 0);
    if (OnGetColorNum)
        OnGetColorNum(this, count);
    return count;
}

void TCustomColorComboBox::GetColor(int index, TColor &color, std::string &name)
{
    // An index past the table keeps this colour and the empty name unless OnGetColor fills them
    // in, which is how an owner can add entries of its own.
    color = clNone;
    name.clear();
    if (index == CustomIndex) {
        color = CustomColor;
        name = ColorNames[CustomIndex];
    } else if (index >= 0 && index < static_cast<int>(Colors.size())) {
        color = Colors[index];
        // Named after what the entry holds: the no-colour entry stands at 18 when the default
        // entry is not shown, and is still "None".
        if (color == clDefault)
            name = ColorNames[DefaultNameIndex];
        else if (color == clNone)
            name = ColorNames[NoneNameIndex];
        else
            name = ColorNames[index];
    }
    if (OnGetColor)
        OnGetColor(this, index, color, name);
}

void TCustomColorComboBox::FillItems()
{
    const TColor selected = selectedColor_;
    clear();
    const int count = GetColorCount();
    for (int index = 0; index < count; ++index) {
        TColor color = clNone;
        std::string name;
        GetColor(index, color, name);
        addItem(QString::fromStdString(name));
    }
    SetSelectedColor(selected);
}

TColor TCustomColorComboBox::colorOfEntry(int index)
{
    TColor color = clNone;
    std::string name;
    GetColor(index, color, name);
    return color;
}

int TCustomColorComboBox::findEntry(TColor color)
{
    // Goes from the last entry to the first, so the later of two equal colours wins: while
    // CustomColor is 0x808080, that colour selects entry 17 and not entry 7.
    for (int index = count() - 1; index >= 0; --index) {
        if (colorOfEntry(index) == color)
            return index;
    }
    // The second pass compares RGB values, so a system colour can find a fixed entry that looks
    // the same.
    const TColor wanted = matchValue(color == clDefault ? DefaultColor : color);
    for (int index = count() - 1; index >= 0; --index) {
        if (matchValue(colorOfEntry(index)) == wanted)
            return index;
    }
    return -1;
}

void TCustomColorComboBox::SetSelectedColor(TColor color)
{
    selectedColor_ = color;
    int index = findEntry(color);
    if (index < 0 && color != clNone) {
        // The custom entry takes the resolved RGB value, while selectedColor_ keeps the colour as
        // it was given. A later FillItems finds this entry again through the RGB pass of
        // findEntry.
        CustomColor = matchValue(color);
        index = CustomIndex;
    }
    setCurrentIndex(index);
    PreviousIndex = currentIndex();
    update();
}

void TCustomColorComboBox::SetShowNone(bool show)
{
    if (show == showNone_)
        return;
    showNone_ = show;
    // The optional entries stay packed behind "Custom": with the default entry shown, no colour
    // stands at 19, otherwise at 18. The slot may be written even when hiding, since GetColorCount
    // then leaves it out.
    Colors[showDefault_ ? 19 : 18] = clNone;
    FillItems();
}

void TCustomColorComboBox::SetShowDefault(bool show)
{
    if (show == showDefault_)
        return;
    showDefault_ = show;
    if (show) {
        Colors[18] = clDefault;
        Colors[19] = clNone;
    } else {
        Colors[18] = clNone;
    }
    FillItems();
}

void TCustomColorComboBox::SetPictureWidth(int width)
{
    if (width == pictureWidth_)
        return;
    pictureWidth_ = width;
    update();
}

bool TCustomColorComboBox::ExecuteColorDialog(TColor &color)
{
    // The dialog's custom colours belong to the whole program, so they are loaded from
    // CustomColorList before it opens and read back after it is accepted. Cancelling leaves
    // CustomColorList as it was.
    for (int slot = 0; slot < CustomColorSlots; ++slot) {
        const TColor custom = CustomColorAt(CustomColorList, slot);
        QColorDialog::setCustomColor(slot, custom == clNone ? QColor(Qt::white) : qColorOf(custom));
    }
    QColorDialog dialog(qColorOf(color), this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    color = colorOf(dialog.selectedColor());
    std::vector<TColor> customColors;
    for (int slot = 0; slot < CustomColorSlots; ++slot)
        customColors.push_back(colorOf(QColorDialog::customColor(slot)));
    CustomColorList = CustomColorEntries(customColors);
    return true;
}

void TCustomColorComboBox::Click()
{
    const int index = currentIndex();
    if (index == CustomIndex) {
        TColor color = CustomColor;
        if (!ExecuteColorDialog(color)) {
            // Choosing "Custom" has already moved the current index. A cancelled dialog moves it
            // back, leaves selectedColor_ alone and skips OnClick.
            setCurrentIndex(PreviousIndex);
            return;
        }
        CustomColor = color;
        selectedColor_ = color;
        update();
    } else if (index >= 0) {
        selectedColor_ = colorOfEntry(index);
    }
    if (OnClick)
        OnClick(*this);
    // Updated after OnClick, so the handler can still read which entry was current before.
    PreviousIndex = currentIndex();
}

void TCustomColorComboBox::DrawItem(QPainter &painter, int index, const QRect &rect,
                                    QStyle::State state)
{
    const bool selected = (state & QStyle::State_Selected) != 0;
    const QColor background = palette().color(selected ? QPalette::Highlight : QPalette::Base);
    const QColor text = palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter.fillRect(rect, background);
    QRect area = rect.adjusted(3, 0, -3, 0);
    TColor color = clNone;
    std::string name;
    GetColor(index, color, name);
    if (PictureWidth() > 0) {
        const QRect swatch(area.left(), area.top() + 2, PictureWidth(), area.height() - 4);
        painter.setPen(text);
        painter.setBrush(qColorOf(color == clDefault ? DefaultColor : color));
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, hence the
        // smaller rectangle.
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        painter.setBrush(Qt::NoBrush);
        // With rect starting at 0 and a width of 32, the swatch covers 3 to 34 and the name starts
        // at 38.
        area.setLeft(swatch.right() + 1 + 3);
    }
    painter.setPen(text);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(name));
    if (OnDrawItem)
        OnDrawItem(painter, index, rect, state);
}

void TCustomColorComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws just the frame and the arrow; DrawItem adds the swatch and name inside the
    // edit field.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.setClipRect(field);
    DrawItem(painter, currentIndex(), field, QStyle::State_None);
}
