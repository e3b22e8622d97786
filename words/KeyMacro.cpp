/*
 * Turns a keystroke macro into a list of key strokes, each with the modifiers held for it. A
 * reader walks the text once: modifier marks gather in a pending set, and the next stroke takes
 * that set with it. Names in braces are looked up in a table, or typed when they are one of the
 * macro's own marks. An error ends the reading, and its message is returned beside the strokes
 * already made.
 */
#include "words/KeyMacro.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

struct TKeyName
{
    // Must be in upper case: the lookup raises only the name it is asked for.
    const char *Name;
    int Key;
};

// Searched in this order; the first equal name wins.
constexpr TKeyName KeyNames[] = {
    {"BACKSPACE", vkBack},
    {"BKSP", vkBack},
    {"BS", vkBack},
    {"CAPS", vkCapital},
    {"CAPSLOCK", vkCapital},
    {"CLEAR", vkClear},
    {"DEL", vkDelete},
    {"DELETE", vkDelete},
    {"DOWN", vkDown},
    {"END", vkEnd},
    {"ENTER", vkReturn},
    {"ESC", vkEscape},
    {"ESCAPE", vkEscape},
    {"HOME", vkHome},
    {"INS", vkInsert},
    {"INSERT", vkInsert},
    {"LEFT", vkLeft},
    {"NUM", vkNumLock},
    {"NUMLOCK", vkNumLock},
    {"DOWN", vkDown},
    {"PAGEDOWN", vkNext},
    {"PGDN", vkNext},
    {"PAGEUP", vkPrior},
    {"PGUP", vkPrior},
    {"RIGHT", vkRight},
    {"SCROLL", vkScroll},
    {"SCROLLLOCK", vkScroll},
    {"TAB", vkTab},
    {"UP", vkUp},
    {"F1", 112},
    {"F2", 113},
    {"F3", 114},
    {"F4", 115},
    {"F5", 116},
    {"F6", 117},
    {"F7", 118},
    {"F8", 119},
    {"F9", 120},
    {"F10", 121},
    {"F11", 122},
    {"F12", 123},
};

// The longest name in the table, SCROLLLOCK, has 10 letters, so the limit refuses none of them.
constexpr size_t MaxKeyNameLength = 12;
constexpr std::string_view TypedNames = "{}~@^+";

std::optional<int> VirtualKeyNamed(std::string_view name)
{
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const TKeyName &entry : KeyNames)
        if (upper == entry.Name)
            return entry.Key;
    return std::nullopt;
}

// Builds the strokes, with the modifier rules of the sender: Shift waits while Control is held.
class TMacroReader
{
public:
    explicit TMacroReader(std::string_view macro) : macro_(macro) {}

    // Works once per reader, as neither the position nor the pending modifiers are reset.
    TKeyMacro Read()
    {
        TKeyMacro result;
        try {
            while (position_ < macro_.size())
                readOne(result.Keys);
        } catch (const ESendKeyError &error) {
            result.Error = error.what();
        }
        return result;
    }

private:
    void readOne(std::vector<TKeyStroke> &keys)
    {
        const char c = macro_[position_++];
        switch (c) {
        case '+':
            pending_ |= kmShift;
            return;
        case '^':
            pending_ |= kmControl;
            return;
        case '@':
            pending_ |= kmAlt;
            return;
        case '~':
            send(keys, {TKeyStroke::NamedKey, vkReturn, 0, 0});
            return;
        case '{':
            readBraces(keys);
            return;
        default:
            send(keys, {TKeyStroke::TypedCharacter, 0, c, 0});
        }
    }

    // The name runs to the closing brace; the macro's last character is never part of it, so a
    // macro that ends inside braces leaves an incomplete name.
    void readBraces(std::vector<TKeyStroke> &keys)
    {
        std::string name;
        while (position_ + 1 < macro_.size() && macro_[position_] != '}') {
            // A twelfth character is still taken; the throw comes when another follows that is
            // neither a closing brace nor the macro's last character.
            if (name.size() == MaxKeyNameLength)
                throw EInvalidToken("No closing brace");
            name += macro_[position_++];
        }
        // Steps over the closing brace, or over the last character of an unclosed macro: "{TAB"
        // gives the name "TA", which is no key.
        if (position_ < macro_.size())
            ++position_;
        if (name.size() == 1 && TypedNames.find(name[0]) != std::string_view::npos) {
            send(keys, {TKeyStroke::TypedCharacter, 0, name[0], 0});
            return;
        }
        // An unknown or empty name makes no stroke and so leaves the modifiers pending: "+{XYZ}a"
        // sends a with Shift.
        if (const std::optional<int> key = VirtualKeyNamed(name))
            send(keys, {TKeyStroke::NamedKey, *key, 0, 0});
    }

    void send(std::vector<TKeyStroke> &keys, TKeyStroke key)
    {
        key.Modifiers = pending_;
        // Shift is pressed only without Control; with Control it stays for the next key.
        if ((pending_ & kmControl) && (pending_ & kmShift)) {
            key.Modifiers &= ~kmShift;
            // Assigned rather than masked, so Control and Alt end with this key: "+^ab" gives a
            // with Control, then b with Shift.
            pending_ = kmShift;
        } else {
            pending_ = kmNone;
        }
        keys.push_back(key);
    }

    std::string_view macro_;
    size_t position_ = 0;
    unsigned pending_ = kmNone;
};

} // namespace

TKeyMacro ParseKeyMacro(std::string_view macro)
{
    return TMacroReader(macro).Read();
}

bool IsExtendedVirtualKey(int virtualKey)
{
    // The range takes in eight keys: among the Windows key codes, page up, page down, end, home
    // and the arrows lie side by side from 33 to 40.
    return (virtualKey >= vkPrior && virtualKey <= vkDown) || virtualKey == vkInsert ||
           virtualKey == vkDelete;
}
