#pragma once

#include "common/Exceptions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

/// A keystroke macro that cannot be played.
class ESendKeyError : public EQvError
{
public:
    using EQvError::EQvError;
};

/// A key name in braces that is never closed within 12 characters.
class EInvalidToken : public ESendKeyError
{
public:
    using ESendKeyError::ESendKeyError;
};

/// The keys of a macro up to where it stops, and why it stopped (empty when it ran to its end).
struct TKeyMacro
{
    std::vector<TKeyStroke> Keys;
    std::string Error;
};

/// Reads a keystroke macro: "+", "^" and "@" hold Shift, Control and Alt for the next key, "~" is
/// Enter, "{name}" a key of the key-name table (any letter case) or one of the characters
/// { } ~ @ ^ + typed, and any other character is typed. An unknown name sends nothing. A name
/// that reaches 12 characters without its closing brace stops the macro with "No closing
/// brace"; the keys before it stay. Shift pending with Control is held back for the key after.
TKeyMacro ParseKeyMacro(std::string_view macro);

/// Whether a virtual key is sent with the extended-key flag (page keys, arrows, insert, delete).
bool IsExtendedVirtualKey(int virtualKey);

/// Virtual-key codes of the keys the macros name.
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
