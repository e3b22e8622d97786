#pragma once

#include <Qt>
#include <cstdint>

/// The virtual-key code (KeyCodes.h) of a Qt key; 0 for keys the grid does not know.
uint16_t VirtualKeyOf(int qtKey);
/// The shift bits (KeyCodes.h) of Qt keyboard modifiers.
uint8_t ShiftStateOf(Qt::KeyboardModifiers modifiers);
/// The grid's mouse button of a Qt button.
uint8_t MouseButtonOf(Qt::MouseButton button);
