#pragma once

#include <stdexcept>
#include <string>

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

/// A file could not be opened, created, read or written.
class EFileError : public EQvError
{
public:
    using EQvError::EQvError;
};
