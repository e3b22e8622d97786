#pragma once

#include <cstdint>

// Key codes, modifier bits and mouse buttons as the grid takes them: the classic virtual-key
// values, so that the key tables read as the editing keys have always been named. The window
// that shows a grid maps its toolkit's keys onto these.

constexpr uint16_t VK_BACK = 0x08;
constexpr uint16_t VK_TAB = 0x09;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_SHIFT = 0x10;
constexpr uint16_t VK_CONTROL = 0x11;
constexpr uint16_t VK_MENU = 0x12; // Alt
constexpr uint16_t VK_ESCAPE = 0x1B;
constexpr uint16_t VK_SPACE = 0x20;
constexpr uint16_t VK_PRIOR = 0x21; // Page Up
constexpr uint16_t VK_NEXT = 0x22;  // Page Down
constexpr uint16_t VK_END = 0x23;
constexpr uint16_t VK_HOME = 0x24;
constexpr uint16_t VK_LEFT = 0x25;
constexpr uint16_t VK_UP = 0x26;
constexpr uint16_t VK_RIGHT = 0x27;
constexpr uint16_t VK_DOWN = 0x28;
constexpr uint16_t VK_INSERT = 0x2D;
constexpr uint16_t VK_DELETE = 0x2E;
// Letter keys are their upper-case ASCII codes ('A' is 0x41), digit keys their digits.
constexpr uint16_t VK_V = 'V';
constexpr uint16_t VK_Z = 'Z';

/// Modifier bits of a shift state.
enum TShiftBits : uint8_t
{
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
};

enum TMouseButton : uint8_t
{
    mbLeft = 0,
    mbRight = 1,
    mbMiddle = 2,
};
