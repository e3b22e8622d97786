#pragma once

#include <cstddef>

/// Keeps a read-only mapping of a file safe from the file being cut short by another process
/// while it is read. A read beyond the file's new end would end the program (SIGBUS); under a
/// guard it finds the mapping turned into zeros instead, and the guard reports the mapping
/// lost, so that the reader takes back what it read and reads the file's source instead. The
/// signal handler is installed with the first guard; a bus error outside every guarded mapping
/// goes on to the handler there was before.
class TMappingGuard
{
public:
    /// Guards the mapping from address on; throws EFileError when too many mappings are
    /// guarded at once.
    TMappingGuard(const void *address, size_t bytes);
    ~TMappingGuard();
    TMappingGuard(const TMappingGuard &) = delete;
    TMappingGuard &operator=(const TMappingGuard &) = delete;

    /// Whether the file was cut short under the mapping: its contents are zeros from then on.
    bool Lost() const;

private:
    size_t slot_;
};
