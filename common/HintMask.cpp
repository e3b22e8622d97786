/*
 * Keeps the silenced hints as bits of one atomic mask, loaded from and saved to the registry. A
 * caller asks HintAnswerWithoutBox first and, if that gives nothing, shows the box and passes its
 * end to HintAnswerAfterBox.
 */
#include "common/HintMask.h"

#include "platform/Registry.h"

std::atomic<int32_t> ShownHintsMask{0};

namespace {

const char *const ShownHintsValue = "Shown hints";

} // namespace

std::optional<int> HintAnswerWithoutBox(int32_t hintBit, bool otherHintOpen)
{
    if ((ShownHintsMask & hintBit) != 0 || otherHintOpen)
        return HintSkipped;
    return std::nullopt;
}

int HintAnswerAfterBox(int32_t hintBit, THintEnd end)
{
    switch (end) {
    case THintEnd::Ok:
        return HintOk;
    case THintEnd::DontShowAgain:
        // The atomic OR adds this bit without losing one that another thread sets meanwhile.
        ShownHintsMask |= hintBit;
        return HintSkipped;
    case THintEnd::Cancel:
        break;
    }
    return HintCancel;
}

bool AnyHintSilenced()
{
    return ShownHintsMask != 0;
}

void ReEnableAllHints()
{
    ShownHintsMask = 0;
}

void ReadShownHints(TRegistry &reg)
{
    ShownHintsMask =
        reg.GetDataType(ShownHintsValue) == rdInteger ? reg.ReadInteger(ShownHintsValue) : 0;
}

void WriteShownHints(TRegistry &reg)
{
    reg.WriteInteger(ShownHintsValue, ShownHintsMask);
}
