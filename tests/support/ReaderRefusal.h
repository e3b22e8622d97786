#pragma once

#include "common/Exceptions.h"
#include "platform/ScriptedMessageBoxes.h"

#include <cstddef>
#include <string>

/// How a reader ended: the error it reported when it refused the input, and the message boxes
/// shown meanwhile (a reader reports; it never shows).
struct ReaderRefusal
{
    bool Refused = false;
    std::string Caption;
    std::string Text;
    unsigned Style = 0;
    size_t BoxesShown = 0;
};

/// Runs a reading and catches its ECaptionedError; any other exception passes to the test.
template <typename Read> ReaderRefusal RefusalOf(Read read)
{
    ScriptedMessageBoxes boxes;
    ReaderRefusal refusal;
    try {
        read();
    } catch (const ECaptionedError &error) {
        refusal.Refused = true;
        refusal.Caption = error.Caption();
        refusal.Text = error.what();
        refusal.Style = error.Style();
    }
    refusal.BoxesShown = boxes.ShownBoxes().size();
    return refusal;
}
