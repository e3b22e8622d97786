#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

class TRegistry;

// The one-time hints' mask and the answers a hint gives its caller, apart from the dialog that
// shows a hint, so that every subsystem can rely on them.

/// A set bit means that hint is not shown again. Read from "Shown hints" at start and written
/// back at exit by the main window; changed by "Don't show me this again" and by the re-enable
/// command.
extern std::atomic<int32_t> ShownHintsMask;

/// What a hint returns: a hint that the user let pass, or that was silenced earlier, answers
/// HintOk, so that a caller which goes on only on HintOk keeps going once the hint is silenced.
/// HintNotShown answers a hint that could not be shown because another hint box is open.
constexpr int HintNotShown = 1;
constexpr int HintCancel = 2;
constexpr int HintOk = 6;

/// How a shown hint box ended.
enum class THintEnd
{
    Ok,
    DontShowAgain,
    Cancel
};

/// The answer for a hint before any box is shown: HintOk when its bit is silenced, HintNotShown
/// when another hint box is open; nothing when the hint is to be shown.
std::optional<int> HintAnswerWithoutBox(int32_t hintBit, bool otherHintOpen);

/// The answer for a hint box that ended; "Don't show me this again" adds the bit to the mask.
int HintAnswerAfterBox(int32_t hintBit, THintEnd end);

/// Whether any hint is silenced: the re-enable command is offered only then.
bool AnyHintSilenced();
/// Shows every hint again.
void ReEnableAllHints();

/// Reads "Shown hints" from the registry object's open key into ShownHintsMask (0 when missing or
/// not an integer).
void ReadShownHints(TRegistry &reg);
/// Writes ShownHintsMask to "Shown hints" under the registry object's open key.
void WriteShownHints(TRegistry &reg);
