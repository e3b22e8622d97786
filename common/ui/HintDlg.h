#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

namespace Ui {
class THintForm;
}

/// The one-time hint box: the hint's text above "&Don't show me this again" and "&OK", with an
/// optional "Cancel". The box ends with 6 for OK (Enter, and Escape while Cancel is hidden),
/// 1 for "&Don't show me this again" and 2 for Cancel (Escape while Cancel is shown, or the box
/// closed).
class THintForm : public QDialog
{
    Q_OBJECT

public:
    /// Modal results of the box.
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;
    static constexpr int mrYes = 6;

    explicit THintForm(QWidget *parent = nullptr);
    ~THintForm() override;

    /// The bit of the hint shown.
    int32_t HintBit = 0;
    /// The help topic of the hint.
    int HelpContext = 0;

    /// Lays the box out for a text: the Cancel button when buttons has the value 2, the text
    /// wrapped to the box's fixed width, and the buttons one button height below it.
    void Arrange(const QString &caption, const QString &text, int buttons);

    /// The handler of "&Don't show me this again".
    void Button2Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::THintForm> ui_;
};

/// The hint box being shown; null when none is.
extern THintForm *OpenHintForm;

/// Shows a hint unless its bit is silenced or another hint box is open. Returns HintOk (6) for
/// OK, HintCancel (2) for Cancel or a closed box, and HintSkipped (1) when nothing was shown or
/// the user pressed "&Don't show me this again" (which silences the bit).
int ShowHintOnceW(const std::string &caption, const std::u16string &text, int32_t hintBit,
                  int buttons, int helpContext);
/// ShowHintOnceW for 8-bit text in the system's code page.
int ShowHintOnce(const std::string &caption, const std::string &text, int32_t hintBit, int buttons,
                 int helpContext);
