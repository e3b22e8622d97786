#pragma once

#include "platform/Graphics.h"

#include <QComboBox>
#include <QStyle>
#include <array>
#include <functional>
#include <string>

class QPainter;

/// Lets the owner change the number of colour entries.
using TOnGetColorNumEvent = std::function<void(QObject *sender, int &count)>;
/// Lets the owner change an entry's colour and name.
using TOnGetColorEvent =
    std::function<void(QObject *sender, int index, TColor &color, std::string &name)>;
/// Called after an entry was drawn, with the painter, the entry, its rectangle and state.
using TDrawItemEvent =
    std::function<void(QPainter &painter, int index, const QRect &rect, QStyle::State state)>;

/// A drop-down list of colours with a swatch beside each name: 17 fixed colours, "Custom"
/// (entry 17, which opens the colour dialog) and optional entries for the default colour and
/// for no colour, the default one always first.
class TCustomColorComboBox : public QComboBox
{
    Q_OBJECT

public:
    /// The index of the "Custom" entry.
    static constexpr int CustomIndex = 17;

    explicit TCustomColorComboBox(QWidget *parent = nullptr);

    /// The entries' colours, a copy of the built-in table changed by SetShowNone and
    /// SetShowDefault.
    std::array<TColor, 20> Colors;
    /// The colour of the "Custom" entry.
    TColor CustomColor = 0x808080;
    /// What the default colour stands for when it is drawn or matched; set by the owner.
    TColor DefaultColor = clNone;
    /// The item index before the last choice.
    int PreviousIndex = -1;

    TOnGetColorNumEvent OnGetColorNum;
    TOnGetColorEvent OnGetColor;
    /// The click event: called after the user chose an entry.
    std::function<void(TCustomColorComboBox &sender)> OnClick;
    TDrawItemEvent OnDrawItem;

    TColor SelectedColor() const { return selectedColor_; }
    /// Selects the entry of a colour: an exact match, else one of the same RGB value (the
    /// default colour matched by DefaultColor), else nothing for no colour, else the colour
    /// becomes the custom colour.
    void SetSelectedColor(TColor color);

    bool ShowNone() const { return showNone_; }
    void SetShowNone(bool show);
    bool ShowDefault() const { return showDefault_; }
    void SetShowDefault(bool show);

    /// The swatch width in pixels; a negative value reads as 32.
    int PictureWidth() const { return pictureWidth_ < 0 ? 32 : pictureWidth_; }
    void SetPictureWidth(int width);

    /// The number of entries: 18, one more for each of ShowDefault and ShowNone, then as
    /// OnGetColorNum makes it.
    virtual int GetColorCount();
    /// An entry's colour and name, then as OnGetColor makes them.
    virtual void GetColor(int index, TColor &color, std::string &name);
    /// Rebuilds the entries and selects the selected colour again.
    virtual void FillItems();

    /// Draws one entry: the swatch, then the name.
    void DrawItem(QPainter &painter, int index, const QRect &rect, QStyle::State state);

protected:
    /// Shows the colour dialog starting from color with CustomColorList as its custom colours;
    /// false when the user cancelled.
    virtual bool ExecuteColorDialog(TColor &color);
    /// Handles the user's choice of an entry.
    virtual void Click();

    void paintEvent(QPaintEvent *event) override;

private:
    TColor colorOfEntry(int index);
    int findEntry(TColor color);

    TColor selectedColor_ = clBlack;
    bool showNone_ = false;
    bool showDefault_ = false;
    int pictureWidth_ = 32;
};

/// The colour combo box the forms place.
class TColorComboBox : public TCustomColorComboBox
{
    Q_OBJECT

public:
    using TCustomColorComboBox::TCustomColorComboBox;
};
