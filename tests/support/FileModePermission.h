#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace test_support {

/// Holds the calling thread to the permission bits of files and folders while it lives, as an
/// ordinary user is held: the capabilities that let root read, search and write past them
/// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) leave its effective set, which is the thread's own.
class ObeyingFileModes
{
public:
    ObeyingFileModes()
    {
        ::syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            reduced[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        ::syscall(SYS_capset, &header_, reduced);
    }
    ~ObeyingFileModes() { ::syscall(SYS_capset, &header_, saved_); }
    ObeyingFileModes(const ObeyingFileModes &) = delete;
    ObeyingFileModes &operator=(const ObeyingFileModes &) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
};

} // namespace test_support
