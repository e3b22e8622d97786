#pragma once

#include <string>

/// What a word list asks of the windows that show it. A list without a host asks nothing and
/// changes no file's permissions.
class TWordListHost
{
public:
    virtual ~TWordListHost() = default;

    /// The list's file is read-only: true to make it writable so that the change can go on.
    virtual bool AllowMakeWritable(const std::string &fileName) = 0;
};
