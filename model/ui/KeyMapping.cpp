/*
 * Translates the key, modifier and button values of Qt events into the codes the grid works with.
 * The three functions are independent of each other and keep no state.
 */
#include "model/ui/KeyMapping.h"

#include "model/KeyCodes.h"

uint16_t VirtualKeyOf(int qtKey)
{
    // Letters run without gaps in Qt's key values and in the result, so the offset carries over:
    // Qt::Key_C gives 'A' + 2, which is 'C'. Digits work the same way.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<uint16_t>('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<uint16_t>('0' + (qtKey - Qt::Key_0));
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    // Qt reports Shift+Tab as Backtab. Both give VK_TAB, so only the shift bits tell the two
    // apart.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}

uint8_t ShiftStateOf(Qt::KeyboardModifiers modifiers)
{
    uint8_t shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    return shift;
}

uint8_t MouseButtonOf(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        return mbRight;
    if (button == Qt::MiddleButton)
        return mbMiddle;
    // Any other button, NoButton included, counts as the left one.
    return mbLeft;
}
