/*
 * Checks that key macros sent by TX11Keyboard arrive as key events in the window of the wanted
 * title, and that none are sent once that window has lost the focus. VirtualDisplay starts an Xvfb
 * server, KeyRecorder is a client with a focused window on it, and the keyboard is given the same
 * display name. The display is declared first in a test, so that the clients are destroyed before
 * their server is stopped.
 */
#include "platform/x11/X11Keyboard.h"

#include "tests/support/WaitUntil.h"
#include "words/KeyMacro.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// After the test framework: the X11 headers define macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

extern char **environ;

namespace {

// A virtual X server of the test's own, on a display number it chooses itself.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        int pipeEnds[2];
        // On failure the name stays empty, which the tests assert on, and pid_ stays 0, so the
        // destructor has no process to stop.
        if (::pipe(pipeEnds) != 0)
            return;
        // The child inherits this descriptor across exec, as pipe() does not mark it
        // close-on-exec.
        const std::string fd = std::to_string(pipeEnds[1]);
        std::vector<std::string> arguments = {"Xvfb", "-displayfd", fd,  "-nolisten",
                                              "tcp",  "-screen",    "0", "320x240x24"};
        // Built before the fork, so that the child has nothing to allocate. The pointers lead into
        // the strings of arguments, which must not change from here on.
        std::vector<char *> argv;
        for (std::string &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // The server goes with the test process, however that ends.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::execvp("Xvfb", argv.data());
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        // The server writes its display number and a line end once it accepts clients.
        std::string number;
        char c = 0;
        // The parent has closed its own write end, so if Xvfb fails to start, read returns 0
        // instead of blocking and the name stays empty. Output of "5" and a line end gives the
        // name ":5".
        while (pid_ > 0 && ::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(pipeEnds[0]);
        if (!number.empty())
            name_ = ":" + number;
    }
    ~VirtualDisplay()
    {
        // A failed fork leaves -1 here, and kill with -1 would signal every process the user may
        // signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    const std::string &Name() const { return name_; }

private:
    pid_t pid_ = 0;
    std::string name_;
};

// A small X client with one titled window that has the keyboard focus and records the keys it
// receives: each as its key symbol and whether Shift, Control and Alt were held.
class KeyRecorder
{
public:
    explicit KeyRecorder(const std::string &display, const char *title)
    {
        display_ = XOpenDisplay(display.c_str());
        if (!display_)
            throw std::runtime_error("cannot open display " + display);
        window_ =
            XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 100, 100, 0, 0, 0);
        XStoreName(display_, window_, title);
        XSelectInput(display_, window_, KeyPressMask | StructureNotifyMask);
        XMapWindow(display_, window_);
        // The focus can be set only on a viewable window; asking before the window is mapped is an
        // X error, which by default ends the process.
        for (XEvent event; XNextEvent(display_, &event) == 0 && event.type != MapNotify;)
            ;
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        // Waits until the server has handled the title and focus requests, so that another
        // client's connection sees them.
        XSync(display_, False);
    }
    ~KeyRecorder() { XCloseDisplay(display_); }

    // The keys received until as many as expected came or the time is up.
    std::vector<std::string> Received(size_t expected,
                                      int milliseconds = int(test_support::PatientWait.count()))
    {
        std::vector<std::string> keys;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (keys.size() < expected && std::chrono::steady_clock::now() < deadline) {
            // XNextEvent blocks while no event is there, which would overrun the deadline; hence
            // the check and the short sleep.
            if (!XPending(display_)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != KeyPress)
                continue;
            // Index 0 is the key's unshifted symbol, so a capital B is recorded as "Shift+b" and a
            // plus sign as "Shift+equal".
            const KeySym symbol = XLookupKeysym(&event.xkey, 0);
            // Pressing Shift, Control or Alt is an event of its own and must not count towards
            // expected.
            if (IsModifierKey(symbol))
                continue;
            std::string text = XKeysymToString(symbol);
            // Each prefix goes in front of the last, so a key with all three held reads
            // "Alt+Ctrl+Shift+x".
            if (event.xkey.state & ShiftMask)
                text = "Shift+" + text;
            if (event.xkey.state & ControlMask)
                text = "Ctrl+" + text;
            if (event.xkey.state & Mod1Mask)
                text = "Alt+" + text;
            keys.push_back(text);
        }
        return keys;
    }

private:
    Display *display_ = nullptr;
    Window window_ = 0;
};

TEST(X11KeyboardTest, WithoutAnX11DisplayKeysAreUnavailableWithTheReason)
{
    const char *saved = std::getenv("DISPLAY");
    // Copied because the pointer from getenv may not outlive the change to the environment.
    const std::string kept = saved ? saved : "";
    ::unsetenv("DISPLAY");
    TX11Keyboard keyboard;
    EXPECT_NE(keyboard.Unavailable().find("only on an X11 desktop"), std::string::npos);
    EXPECT_FALSE(keyboard.FindWindow("Anything", false));
    if (saved)
        ::setenv("DISPLAY", kept.c_str(), 1);
}

TEST(X11KeyboardTest, AMacroReachesTheFocusedWindowOfItsTitle)
{
    VirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    KeyRecorder recorder(display.Name(), "Recorder - Thesaurus");
    TX11Keyboard keyboard(display.Name());
    ASSERT_EQ(keyboard.Unavailable(), "");
    EXPECT_FALSE(keyboard.FindWindow("Nothing like it", true));
    ASSERT_TRUE(keyboard.FindWindow("Thesaurus", true));
    ASSERT_TRUE(keyboard.SendKeys(ParseKeyMacro("^v{ENTER}a+b{PGDN}@x{+}").Keys));
    // In the macro ^ is Ctrl, + is Shift and @ is Alt, each for the key that follows, while {+} is
    // the plus character itself. X names Page Down "Next".
    EXPECT_EQ(recorder.Received(7), (std::vector<std::string>{"Ctrl+v", "Return", "a", "Shift+b",
                                                              "Next", "Alt+x", "Shift+equal"}));
}

TEST(X11KeyboardTest, NoKeysGoWhenTheWindowHasLostTheFocus)
{
    VirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    KeyRecorder target(display.Name(), "Target");
    // Its constructor takes the focus away from the target, which can still be found by title.
    KeyRecorder other(display.Name(), "Other window");
    TX11Keyboard keyboard(display.Name());
    ASSERT_TRUE(keyboard.FindWindow("Target", true));
    EXPECT_FALSE(keyboard.SendKeys(ParseKeyMacro("abc").Keys));
    // That nothing came can only be shown by waiting, so a passing check takes the full 300 ms.
    EXPECT_TRUE(other.Received(1, 300).empty());
    EXPECT_TRUE(target.Received(1, 300).empty());
}

} // namespace
