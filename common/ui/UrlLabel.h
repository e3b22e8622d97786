#pragma once

#include "platform/Graphics.h"

#include <QLabel>
#include <functional>
#include <string>

/// A label that looks and acts like a hyperlink: blue and underlined, with a hand cursor; while
/// the left button is down it shows ActiveColor, and a click opens URL as it stands, whatever
/// the "No URLs" option says; an address that is not a web or mail address opens only after
/// the user agreed.
class TUrlLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TUrlLabel(QWidget *parent = nullptr);

    /// The address to open.
    std::string URL;
    /// The colour of the text while the left button is down.
    TColor ActiveColor = clPurple;
    /// The text colour remembered while the left button is down.
    TColor SavedColor = clBlue;
    /// The click event, called before the address opens.
    std::function<void(TUrlLabel &sender)> OnClick;

    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor color);

    /// The click: the click event, then the address opens unless it is blank.
    virtual void Click();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TColor fontColor_ = clBlue;
    bool pressed_ = false;
};
