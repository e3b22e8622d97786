#pragma once

#include "words/Dict.h"

#include <memory>

class QWidget;
class TX11Keyboard;

/// What an outside-dictionary look-up asks of this desktop: web addresses through the program's
/// URL opener, programs started from argument vectors, commands over a program's command
/// channel (a socket of the service's name in the user's channel folder), the clipboard, and
/// keystrokes through XTest where the desktop runs on X11.
class TDictLookupServices : public TDictServices
{
public:
    explicit TDictLookupServices(QWidget *owner);
    ~TDictLookupServices() override;

    void OpenUrl(const std::string &url) override;
    bool StartProgram(const std::vector<std::string> &arguments,
                      const std::string &folder) override;
    bool SendCommand(const std::string &service, const std::string &topic,
                     const std::string &command) override;
    void SetClipboardText(const std::string &text) override;
    std::string KeystrokesUnavailable() override;
    bool FindWindow(const std::string &title, bool visibleOnly) override;
    void BringWindowForward() override;
    void ClearFocusedEdit() override;
    bool SendKeys(const std::vector<TKeyStroke> &keys) override;
    void SendHotKey() override;
    bool Wait(int milliseconds) override;
    void ShowError(const std::string &text) override;

private:
    TX11Keyboard &keyboard();

    QWidget *owner_;
    std::unique_ptr<TX11Keyboard> keyboard_;
};
