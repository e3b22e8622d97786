/*
 * Takes an exclusive flock on the folder's own descriptor without waiting, either to keep it for
 * the object's life or only to probe it. The lock belongs to that opening of the folder, so
 * closing the descriptor gives it up.
 */
#include "platform/SettingsLock.h"

#include "platform/Folders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string &what, const std::string &folder)
{
    throw std::runtime_error(what + " " + folder + ": " + std::strerror(errno));
}

// Whether the lock was had at once; throws when it cannot be asked for.
bool lockWithoutWaiting(int descriptor, const std::string &folder)
{
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // Another holder is an ordinary answer, not an error; a call broken off by a signal is
        // asked again.
        if (errno == EWOULDBLOCK)
            return false;
        if (errno != EINTR)
            fail("Cannot lock the settings folder", folder);
    }
    return true;
}

} // namespace

TSettingsLock::TSettingsLock(const std::string &folder)
{
    CreateFolders(folder, 0700);
    descriptor_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor_ < 0)
        fail("Cannot open the settings folder", folder);
    // A constructor that throws gets no destructor call, so the descriptor must be closed here.
    try {
        held_ = lockWithoutWaiting(descriptor_, folder);
    } catch (const std::runtime_error &) {
        ::close(descriptor_);
        throw;
    }
}

TSettingsLock::~TSettingsLock()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool TSettingsLock::HeldElsewhere(const std::string &folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int result = 0;
    do
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    // Worked out before close, which may overwrite errno. A TSettingsLock of this same process
    // counts as held too, since flock tells openings apart, not processes.
    const bool held = result != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}
