#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class CharMapDi;
}
class QToolButton;
class TFont;

/// "Insert Character": one button for each character of codes 128 to 255 in the character set
/// of the font given, sixteen to a row. A click hands the code to OnPick; the arrow keys move
/// between the buttons.
class TCharMapDi : public QDialog
{
    Q_OBJECT

public:
    explicit TCharMapDi(QWidget *parent);
    ~TCharMapDi() override;

    /// The buttons show their characters in this font, at 10 points.
    void SetFont(const TFont &font);
    std::function<void(int code)> OnPick;

    static constexpr int FirstCode = 128;
    static constexpr int LastCode = 255;
    static constexpr int RowLength = 16;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::CharMapDi> ui_;
    std::vector<QToolButton *> buttons_;
};
