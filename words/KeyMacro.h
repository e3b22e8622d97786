#pragma once

#include "common/Exceptions.h"
#include "platform/KeyStroke.h"

#include <string>
#include <string_view>
#include <vector>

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
