/*
 * Sets the clipboard through a dispatched call that is waited for, so the text can be captured by
 * reference.
 */
#include "platform/qt/ClipboardText.h"

#include "platform/UiDispatcher.h"

#include <QClipboard>
#include <QGuiApplication>

void SetClipboardWideText(const std::u16string &text)
{
    RunOnUiThread([&text] {
        QGuiApplication::clipboard()->setText(
            QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    });
}
