/*
 * Translates a classic style word into a QMessageBox and the dialog's outcome back into a button
 * identifier. Building the box and reading its result both look up the same button list by style,
 * so the result must be read with the style the box was built with. ShowQtMessageBox builds, runs
 * and reads in that order, and OnUiThreadMessageBoxes can wrap it or another handler of the same
 * signature.
 */
#include "platform/qt/QtMessageBox.h"

#include "platform/UiDispatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QShortcut>
#include <utility>
#include <vector>

namespace {

// Searched by button to translate a press, and by id to find out whether a style offers Cancel.
struct ButtonId
{
    QMessageBox::StandardButton button;
    int id;
};

// The buttons of each style, in the order the classic boxes show them.
std::vector<ButtonId> buttonsOf(unsigned style)
{
    switch (style & MB_BUTTONMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT},
                {QMessageBox::Retry, IDRETRY},
                {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    // Any other value gets a lone OK button, so the list is never empty; the default-button choice
    // and the last fallback of QtMessageBoxResult rely on that.
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon iconOf(unsigned style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Gives a zero-based position that may lie past the end of a short button list; the caller checks
// it against the list's size.
std::size_t defaultButtonIndex(unsigned style)
{
    if (style & MB_DEFBUTTON3)
        return 2;
    if (style & MB_DEFBUTTON2)
        return 1;
    return 0;
}

} // namespace

std::unique_ptr<QMessageBox> MakeQtMessageBox(QWidget *owner, const std::string &text,
                                              const std::string &caption, unsigned style)
{
    // The active window may be null too, and the box then has no parent. The returned pointer owns
    // the box even when it has one.
    auto box = std::make_unique<QMessageBox>(owner ? owner : QApplication::activeWindow());
    // Messages quote file contents and user input, which must never be read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    box->setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    box->setIcon(iconOf(style));
    const std::vector<ButtonId> buttons = buttonsOf(style);
    for (const ButtonId &button : buttons)
        box->addButton(button.button);
    const std::size_t defaultIndex = defaultButtonIndex(style);
    // A position the style does not have falls back to the first button: MB_YESNO with
    // MB_DEFBUTTON3 gives 2 for a list of two, so Yes becomes the default.
    box->setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0].button);
    if (style & MB_TASKMODAL)
        box->setWindowModality(Qt::ApplicationModal);
    // As a message box of Windows does, Ctrl+C copies what the box says, its caption and text,
    // for the user to paste where it helps (a report, a search).
    QMessageBox *const shown = box.get();
    // The shortcut is a child of the box and the box is the connection's context, so the captured
    // pointer is not used after the box is gone.
    QObject::connect(new QShortcut(QKeySequence::Copy, shown), &QShortcut::activated, shown,
                     [shown] {
                         QGuiApplication::clipboard()->setText(shown->windowTitle() + u'\n' +
                                                               shown->text() + u'\n');
                     });
    return box;
}

int QtMessageBoxResult(const QMessageBox &box, unsigned style)
{
    const std::vector<ButtonId> buttons = buttonsOf(style);
    // With no clicked button this is NoButton, which matches no entry, and the fallbacks below
    // decide.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const ButtonId &button : buttons)
        if (button.button == pressed)
            return button.id;
    for (const ButtonId &button : buttons)
        if (button.id == IDCANCEL)
            return IDCANCEL;
    // Reached only by styles without Cancel: a lone OK gives IDOK, Abort/Retry/Ignore gives
    // IDABORT.
    return buttons.front().id;
}

int ShowQtMessageBox(QWidget *owner, const std::string &text, const std::string &caption,
                     unsigned style)
{
    // The box has to outlive exec, since the clicked button is read from it afterwards.
    const std::unique_ptr<QMessageBox> box = MakeQtMessageBox(owner, text, caption, style);
    box->exec();
    return QtMessageBoxResult(*box, style);
}

MessageBoxHandler OnUiThreadMessageBoxes(MessageBoxHandler handler)
{
    return [handler = std::move(handler)](QWidget *owner, const std::string &text,
                                          const std::string &caption, unsigned style) {
        // Capturing by reference works because the handler's answer is needed before this returns,
        // so the arguments outlive the call.
        return RunOnUiThread([&] { return handler(owner, text, caption, style); });
    };
}
