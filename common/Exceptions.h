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

/// A file could not be opened, created, read or written.
class EFileError : public EQvError
{
public:
    using EQvError::EQvError;
};
