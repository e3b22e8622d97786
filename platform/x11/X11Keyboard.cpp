/*
 * Finds another program's top-level window by its title and plays keystrokes into it as XTest
 * events. The constructor opens one display connection, kept in TState beside the window last
 * found, and leaves a reason in unavailable_ when a step fails. FindWindow has to succeed first:
 * BringWindowForward and SendKeys do nothing while no window is found. SendKeys compares the
 * keyboard focus with that window, turns each stroke into a keysym and hands it to TKeyPresser,
 * which looks up the keycode in the current layout.
 */
#include "platform/x11/X11Keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cstdlib>
#include <cstring>

struct TX11Keyboard::TState
{
    // Stays open when only XTest is missing, so the destructor closes it in that case too.
    Display *Connection = nullptr;
    // Zero means no window; FindWindow clears it before each search, so a failed search also
    // disarms the calls that follow.
    Window Found = 0;
};

namespace {

KeySym KeySymOfVirtualKey(int key)
{
    switch (key) {
    case vkBack:
        return XK_BackSpace;
    case vkTab:
        return XK_Tab;
    case vkClear:
        return XK_Clear;
    case vkReturn:
        return XK_Return;
    case vkCapital:
        return XK_Caps_Lock;
    case vkEscape:
        return XK_Escape;
    case vkPrior:
        return XK_Prior;
    case vkNext:
        return XK_Next;
    case vkEnd:
        return XK_End;
    case vkHome:
        return XK_Home;
    case vkLeft:
        return XK_Left;
    case vkUp:
        return XK_Up;
    case vkRight:
        return XK_Right;
    case vkDown:
        return XK_Down;
    case vkInsert:
        return XK_Insert;
    case vkDelete:
        return XK_Delete;
    case vkNumLock:
        return XK_Num_Lock;
    case vkScroll:
        return XK_Scroll_Lock;
    default:
        return key >= vkF1 && key <= vkF12 ? XK_F1 + (key - vkF1) : NoSymbol;
    }
}

// The title of a window: its EWMH name in UTF-8, else its classic name.
std::string TitleOf(Display *display, Window window)
{
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    std::string title;
    // The length 64 counts 32-bit units, so at most 256 bytes are read. A property that is missing
    // or of another type leaves the title empty, and the classic name is tried.
    if (XGetWindowProperty(display, window, name, 0, 64, False, utf8, &type, &format, &count,
                           &remaining, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char *>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        char *classic = nullptr;
        if (XFetchName(display, window, &classic) && classic) {
            title = classic;
            XFree(classic);
        }
    }
    return title.substr(0, 255);
}

bool IsMapped(Display *display, Window window)
{
    // IsViewable also needs every ancestor to be mapped; a window whose attributes cannot be read
    // counts as not mapped.
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Whether the window is the found one or lies inside it.
bool IsInside(Display *display, Window window, Window outer)
{
    // The focus may sit in a child, such as a text field, so the walk climbs from parent to parent
    // until it meets the outer window. Zero and PointerRoot are focus values that name no real
    // window.
    while (window != 0 && window != PointerRoot) {
        if (window == outer)
            return true;
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (parent == root)
            return parent == outer;
        window = parent;
    }
    return false;
}

class TKeyPresser
{
public:
    explicit TKeyPresser(Display *display) : display_(display) {}

    // Presses the modifiers, taps the key and releases the modifiers in reverse order, so nothing
    // stays held for the next stroke. For 'A' on a usual layout, level 0 of the key is 'a' and
    // level 1 is 'A', so Shift is added even if the stroke did not ask for it.
    void Press(KeySym symbol, unsigned modifiers)
    {
        KeyCode code = XKeysymToKeycode(display_, symbol);
        // A symbol with no key on this layout is left out, and the strokes after it still go.
        if (code == 0)
            return;
        // A character the layout types with Shift gets it, as the macro's own Shift does.
        if (XkbKeycodeToKeysym(display_, code, 0, 0) != symbol &&
            XkbKeycodeToKeysym(display_, code, 0, 1) == symbol)
            modifiers |= kmShift;
        const KeySym held[] = {XK_Alt_L, XK_Control_L, XK_Shift_R};
        const unsigned bits[] = {kmAlt, kmControl, kmShift};
        for (int i = 0; i < 3; ++i)
            if (modifiers & bits[i])
                key(held[i], true);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        for (int i = 2; i >= 0; --i)
            if (modifiers & bits[i])
                key(held[i], false);
    }

    // Modifiers the user holds as the macro starts would combine with its keys: they go up.
    void ReleaseHeldModifiers()
    {
        // The server's key map has one bit for each of 256 keycodes: keycode 50 is bit 2 of byte
        // 6. Only keys that are down get a release event.
        char keys[32] = {};
        XQueryKeymap(display_, keys);
        for (const KeySym symbol :
             {XK_Shift_L, XK_Shift_R, XK_Control_L, XK_Control_R, XK_Alt_L, XK_Alt_R}) {
            const KeyCode code = XKeysymToKeycode(display_, symbol);
            if (code != 0 && (keys[code / 8] & (1 << (code % 8))))
                XTestFakeKeyEvent(display_, code, False, CurrentTime);
        }
    }

private:
    void key(KeySym symbol, bool down)
    {
        if (const KeyCode code = XKeysymToKeycode(display_, symbol))
            XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    }

    Display *display_;
};

} // namespace

TX11Keyboard::TX11Keyboard(const std::string &displayName) : state_(new TState)
{
    const char *name = displayName.empty() ? std::getenv("DISPLAY") : displayName.c_str();
    if (!name || !*name) {
        unavailable_ = "Keys can be sent to other programs only on an X11 desktop; this desktop "
                       "has no X11 display.";
        return;
    }
    state_->Connection = XOpenDisplay(name);
    if (!state_->Connection) {
        unavailable_ = std::string("The X11 display ") + name + " cannot be reached.";
        return;
    }
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(state_->Connection, &event, &error, &major, &minor))
        unavailable_ = "The X11 display has no XTest extension, which sends keys to other "
                       "programs.";
}

TX11Keyboard::~TX11Keyboard()
{
    if (state_->Connection)
        XCloseDisplay(state_->Connection);
    delete state_;
}

bool TX11Keyboard::FindWindow(const std::string &title, bool visibleOnly)
{
    state_->Found = 0;
    if (!unavailable_.empty() || title.empty())
        return false;
    Display *display = state_->Connection;
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    // An exact title ends the search, while a partial match is only remembered and gives way to a
    // later one. XQueryTree lists children from bottom to top, so the last partial match is the
    // topmost.
    for (unsigned i = 0; i < count; ++i) {
        const std::string name = TitleOf(display, children[i]);
        if (name.empty() || (visibleOnly && !IsMapped(display, children[i])))
            continue;
        if (name == title) {
            state_->Found = children[i];
            break;
        }
        if (name.find(title) != std::string::npos)
            state_->Found = children[i];
    }
    if (children)
        XFree(children);
    return state_->Found != 0;
}

void TX11Keyboard::BringWindowForward()
{
    if (!state_->Found)
        return;
    Display *display = state_->Connection;
    XMapRaised(display, state_->Found);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = state_->Found;
    // EWMH has this request sent to the root window with both substructure masks, which is how it
    // reaches the window manager.
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Flushing sends the requests without waiting for the window manager, so the focus may move
    // only after this returns.
    XFlush(display);
}

bool TX11Keyboard::SendKeys(const std::vector<TKeyStroke> &keys)
{
    if (!state_->Found)
        return false;
    Display *display = state_->Connection;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // XTest events name no target window and go wherever the focus is, so this check must come
    // before the first event, the modifier releases included.
    if (!IsInside(display, focus, state_->Found))
        return false;
    TKeyPresser presser(display);
    presser.ReleaseHeldModifiers();
    for (const TKeyStroke &key : keys) {
        // Printable Latin-1 characters have keysyms equal to their codes. The cast through
        // unsigned char matters where char is signed: 0xE9 would otherwise turn negative and match
        // no keysym.
        const KeySym symbol = key.Kind == TKeyStroke::NamedKey
                                  ? KeySymOfVirtualKey(key.VirtualKey)
                                  : static_cast<KeySym>(static_cast<unsigned char>(key.Character));
        presser.Press(symbol, key.Modifiers);
    }
    // Without this the events could wait in Xlib's buffer; XSync sends them and returns once the
    // server has handled them.
    XSync(display, False);
    return true;
}
