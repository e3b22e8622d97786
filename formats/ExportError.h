#pragma once

#include "common/Exceptions.h"

/// Ends an export with the program's message.
class EExportError : public EQvError
{
public:
    using EQvError::EQvError;
};
