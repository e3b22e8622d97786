/*
 * A label that acts as a link: it changes colour while the left button is down and calls Click
 * when the button is released over it. Press and release work as a pair through pressed_ and
 * SavedColor.
 */
#include "common/ui/UrlLabel.h"

#include "common/OSProcs.h"

#include <QMouseEvent>
#include <algorithm>
#include <cctype>

namespace {

bool isBlank(const std::string &text)
{
    // An empty text counts as blank too. The cast is needed because isspace is undefined for
    // negative char values.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

} // namespace

TUrlLabel::TUrlLabel(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    SetFontColor(clBlue);
}

void TUrlLabel::SetFontColor(TColor color)
{
    fontColor_ = color;
    const TColor rgb = ColorToRGB(color);
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
    setPalette(colors);
}

void TUrlLabel::Click()
{
    // The handler runs first and URL is read afterwards, so a handler can set or clear the address
    // to open.
    if (const auto handler = OnClick)
        handler(*this);
    if (!isBlank(URL))
        OpenAddress(URL);
}

void TUrlLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        SavedColor = fontColor_;
        SetFontColor(ActiveColor);
        pressed_ = true;
    }
    QLabel::mousePressEvent(event);
}

void TUrlLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Decided before pressed_ is reset below. Releasing outside the label restores the colour but
    // does not click.
    const bool click = event->button() == Qt::LeftButton && pressed_ &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        pressed_ = false;
        SetFontColor(SavedColor);
    }
    QLabel::mouseReleaseEvent(event);
    if (click)
        Click();
}
