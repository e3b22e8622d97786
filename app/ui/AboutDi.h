#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class AboutDi;
}

/// The About box, which is also the splash screen while the program starts: a borderless white
/// box centred on the screen. A key press, or a click outside the web link, closes it.
class TAboutDi : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutDi(QWidget *parent = nullptr);
    ~TAboutDi() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    std::unique_ptr<Ui::AboutDi> ui_;
};
