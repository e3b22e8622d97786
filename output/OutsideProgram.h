#pragma once

#include "common/Exceptions.h"

#include <string>
#include <vector>

/// An outside program did not do what was asked of it (not found, failed or too slow).
class EOutsideProgramError : public EQvError
{
public:
    using EQvError::EQvError;
};

/// Runs a program with an argument vector (no shell) to its end and returns its standard
/// output. Throws EOutsideProgramError when it cannot start, fails, or runs longer than the
/// time allowed (in milliseconds; it is then stopped).
std::string RunOutsideProgram(const std::string &program, const std::vector<std::string> &arguments,
                              int timeout);
