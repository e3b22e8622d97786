/*
 * Shows a hint in a modal box and turns the way the box ended into the caller's answer.
 * ShowHintOnce widens 8-bit text and passes it to ShowHintOnceW, which first asks
 * HintAnswerWithoutBox for an answer and builds a form only when there is none. Arrange must run
 * before exec, since it sets the texts, the size and the optional button. The modal result then
 * goes through endOf to HintAnswerAfterBox. OpenHintForm is the shared mark that a box is open.
 */
#include "common/ui/HintDlg.h"

#include "common/Charsets.h"
#include "common/HintMask.h"
#include "common/ValueRollback.h"
#include "ui_HintForm.h"

#include <QKeyEvent>
#include <QScreen>

THintForm *OpenHintForm = nullptr;

namespace {

// The charset whose code page is the system's.
constexpr int SystemCharset = 1;

// Hint texts end their lines with CR LF or a lone CR.
QString labelText(const std::u16string &text)
{
    QString result = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QChar(u'\r'), QChar(u'\n'));
    return result;
}

THintEnd endOf(int modalResult)
{
    // The names mislead here: mrOk comes from the "don't show again" button, while the OK button
    // ends with mrYes. Other values, such as 0, count as Cancel.
    switch (modalResult) {
    case THintForm::mrYes:
        return THintEnd::Ok;
    case THintForm::mrOk:
        return THintEnd::DontShowAgain;
    default:
        return THintEnd::Cancel;
    }
}

} // namespace

THintForm::THintForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::THintForm>())
{
    ui_->setupUi(this);
    ui_->Cancel->hide();
    connect(ui_->OK, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(ui_->Button2, &QPushButton::clicked, this, &THintForm::Button2Click);
    connect(ui_->Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

THintForm::~THintForm() = default;

void THintForm::Arrange(const QString &caption, const QString &text, int buttons)
{
    setWindowTitle(caption);
    int formWidth = width();
    // The distance between OK and Cancel is what the extra button adds to both form and label:
    // with OK at 200 and Cancel at 290, each grows by 90.
    const int widening = ui_->Cancel->x() - ui_->OK->x();
    const bool withCancel = (buttons & 2) != 0;
    if (withCancel) {
        ui_->Cancel->show();
        formWidth += widening;
    }
    QLabel &label = *ui_->Label1;
    label.setText(text);
    int labelWidth = ui_->OK->geometry().right() + 1 - label.x();
    if (withCancel)
        labelWidth += widening;
    label.resize(labelWidth, label.heightForWidth(labelWidth));
    const int buttonHeight = ui_->OK->height();
    // bottom() is the last row inside the label, hence the + 1. With a label at 8 of height 40 and
    // buttons 25 high, the buttons go to 73 and end at 98 in a form 115 high.
    const int buttonTop = label.geometry().bottom() + 1 + buttonHeight;
    for (QPushButton *button : {ui_->Button2, ui_->OK, ui_->Cancel})
        button->move(button->x(), buttonTop);
    setFixedSize(formWidth, label.height() + 3 * buttonHeight);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void THintForm::Button2Click()
{
    done(mrOk);
}

// Escape answers as the cancel button: OK while Cancel is hidden.
void THintForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        done(ui_->Cancel->isVisible() ? mrCancel : mrYes);
        return;
    }
    QDialog::keyPressEvent(event);
}

void THintForm::reject()
{
    done(mrCancel);
}

int ShowHintOnceW(const std::string &caption, const std::u16string &text, int32_t hintBit,
                  int buttons, int helpContext)
{
    if (const std::optional<int> answer = HintAnswerWithoutBox(hintBit, OpenHintForm != nullptr))
        return *answer;
    THintForm form;
    // Declared after form and so destroyed before it, which keeps OpenHintForm from outliving the
    // box it points to.
    const TValueRollback open(OpenHintForm, &form);
    form.HelpContext = helpContext;
    form.HintBit = hintBit;
    form.Arrange(QString::fromStdU16String(AnsiToWide(caption, SystemCharset)), labelText(text),
                 buttons);
    return HintAnswerAfterBox(hintBit, endOf(form.exec()));
}

int ShowHintOnce(const std::string &caption, const std::string &text, int32_t hintBit, int buttons,
                 int helpContext)
{
    return ShowHintOnceW(caption, AnsiToWide(text, SystemCharset), hintBit, buttons, helpContext);
}
