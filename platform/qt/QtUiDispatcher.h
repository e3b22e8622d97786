#pragma once

#include "platform/UiDispatcher.h"

/// The dispatcher of the Qt program: the user-interface thread is the application object's
/// thread, and calls reach it as queued calls on the application object. A blocking call waits
/// until the event loop has run it, so it must not be made while the user-interface thread
/// waits for the caller or after the event loop has ended.
class QtUiDispatcher : public TUiDispatcher
{
public:
    bool OnUiThread() const override;
    void RunOnUiThread(const std::function<void()> &call) override;
    void PostToUiThread(std::function<void()> call) override;
};
