#pragma once

#include "platform/MessageBox.h"

#include <stdexcept>
#include <string>
#include <utility>

/// The program's silent abort: ends the current command without a message.
/// Caught once at the command boundary.
class EAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

/// An error whose message the user sees as it stands.
class EQvError : public std::runtime_error
{
public:
    explicit EQvError(const std::string &message) : std::runtime_error(message) {}
};

/// An error that a reader of a file reports for the user, with the caption and the style of the
/// box it is shown in. Readers never show it: the command that asked for the file does, or, when
/// no one is there to see it (the command channel), only answers that the command failed.
class ECaptionedError : public EQvError
{
public:
    ECaptionedError(const std::string &message, std::string caption,
                    unsigned style = MB_OK | MB_ICONERROR)
        : EQvError(message), caption_(std::move(caption)), style_(style)
    {
    }
    const std::string &Caption() const { return caption_; }
    /// The message-box style flags: the buttons and the icon.
    unsigned Style() const { return style_; }

private:
    std::string caption_;
    unsigned style_;
};

/// A stream ended before a record was complete, or a record holds impossible values.
class EStreamError : public EQvError
{
public:
    using EQvError::EQvError;
};

/// A save found that the file it would write could not be read again; nothing was written.
class ESaveRefused : public EQvError
{
public:
    using EQvError::EQvError;
};

/// The message of ESaveRefused, with the reader's reason when there is one.
inline std::string UnreadableSaveMessage(const std::string &reason)
{
    return "The puzzle was not saved: the file would not open again" +
           (reason.empty() ? std::string() : " (" + reason + ")") +
           ". The file on the disk is unchanged.";
}

/// The message of ESaveRefused for a file larger than its reader takes.
inline std::string OversizedSaveMessage(size_t bytes, size_t limit)
{
    return UnreadableSaveMessage("it would hold " + std::to_string(bytes) +
                                 " bytes, and a puzzle file may hold at most " +
                                 std::to_string(limit));
}

/// A file could not be opened, created, read or written.
class EFileError : public EQvError
{
public:
    using EQvError::EQvError;
};
