#pragma once

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace test_support {

/// Takes the right to lower nicenesses from the calling thread while it lives: CAP_SYS_NICE
/// leaves its effective capabilities (which are the thread's own) and RLIMIT_NICE is 0.
class WithoutNicePermission
{
public:
    WithoutNicePermission()
    {
        ::getrlimit(RLIMIT_NICE, &limit_);
        const rlimit none{0, limit_.rlim_max};
        ::setrlimit(RLIMIT_NICE, &none);
        ::syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[CAP_TO_INDEX(CAP_SYS_NICE)].effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
        ::syscall(SYS_capset, &header_, reduced);
    }
    ~WithoutNicePermission()
    {
        ::syscall(SYS_capset, &header_, saved_);
        ::setrlimit(RLIMIT_NICE, &limit_);
    }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    rlimit limit_{};
};

} // namespace test_support
