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

/// What a hint returns, the modal results of its box: HintOk for OK (Enter, or Escape while
/// Cancel is hidden), HintCancel for Cancel or a closed box, and HintSkipped when no box was
/// shown (the hint is silenced, or another hint box is open) or the user silenced the hint with
/// "Don't show me this again". A caller that acts only on an explicit OK (storing a folder the
/// hint asked about, say) therefore never acts once the hint is silenced; callers that offer
/// Cancel stop only on HintCancel.
constexpr int HintSkipped = 1;
constexpr int HintCancel = 2;
constexpr int HintOk = 6;

/// How a shown hint box ended.
enum class THintEnd
{
    Ok,
    DontShowAgain,
    Cancel
};

/// The answer for a hint before any box is shown: HintSkipped when its bit is silenced or
/// another hint box is open; nothing when the hint is to be shown.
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
