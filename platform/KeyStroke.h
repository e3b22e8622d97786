#pragma once

// One key stroke to send to another program's window, in the platform-neutral codes that
// keystroke macros use: the sender for the desktop turns it into its own key events.

/// Modifier keys held for one key stroke, as bits.
enum TKeyModifier : unsigned
{
    kmNone = 0,
    kmShift = 1,
    kmControl = 2,
    kmAlt = 4,
};

/// One key of a keystroke macro: a named key (by its virtual-key code) or a character typed,
/// with the modifiers the macro holds for it. A typed character also takes whatever Shift the
/// keyboard layout needs for it; that is the sender's business.
struct TKeyStroke
{
    enum TKind
    {
        NamedKey,
        TypedCharacter,
    };
    TKind Kind = NamedKey;
    /// The virtual-key code of a named key (13 Enter, 34 Page Down ...).
    int VirtualKey = 0;
    /// The character typed (8-bit, as it stands in the macro).
    char Character = 0;
    unsigned Modifiers = kmNone;

    bool operator==(const TKeyStroke &other) const = default;
};

/// Virtual-key codes of the named keys (those a keystroke macro can name).
enum TVirtualKey : int
{
    vkBack = 8,
    vkTab = 9,
    vkClear = 12,
    vkReturn = 13,
    vkCapital = 20,
    vkEscape = 27,
    vkPrior = 33,
    vkNext = 34,
    vkEnd = 35,
    vkHome = 36,
    vkLeft = 37,
    vkUp = 38,
    vkRight = 39,
    vkDown = 40,
    vkInsert = 45,
    vkDelete = 46,
    vkF1 = 112,
    vkF12 = 123,
    vkNumLock = 144,
    vkScroll = 145,
};
