/*
 * Routes message boxes through one replaceable handler, guarded by a mutex. Until another is
 * installed, the handler prints to the error stream and answers with the first button.
 */
#include "platform/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace {

// Without a window system the first button is the answer, and the message still reaches the
// user on the error stream.
int writeToStandardError(TMessageOwner, const std::string &text, const std::string &caption,
                         unsigned style)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // The icon and default-button bits are masked off first: MB_YESNO with MB_ICONQUESTION is
    // 0x24, which leaves 0x4 and answers IDYES.
    switch (style & MB_BUTTONMASK) {
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return IDYES;
    case MB_RETRYCANCEL:
        return IDRETRY;
    default:
        return IDOK;
    }
}

std::mutex handlerMutex;
MessageBoxHandler currentHandler = writeToStandardError;

} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(handlerMutex);
    MessageBoxHandler previous = std::move(currentHandler);
    // An empty handler restores the error-stream one, so currentHandler stays callable.
    currentHandler = handler ? std::move(handler) : writeToStandardError;
    return previous;
}

int RunMessageBox(TMessageOwner owner, const std::string &text, const std::string &caption,
                  unsigned style)
{
    MessageBoxHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        // Calling a copy outside the lock lets a handler open another box or replace itself
        // without deadlock.
        handler = currentHandler;
    }
    return handler(owner, text, caption, style);
}
