#include "common/LargeBuffer.h"

#include <cstdint>
#include <sys/mman.h>

namespace {

constexpr size_t HugePageBytes = size_t(2) << 20;

size_t RoundedUp(size_t bytes)
{
    return (bytes + HugePageBytes - 1) & ~(HugePageBytes - 1);
}

} // namespace

void *AllocateLargeBlock(size_t bytes)
{
    // A huge page must begin on a huge-page boundary: map one page more and trim both ends.
    const size_t size = RoundedUp(bytes);
    if (size < bytes || size + HugePageBytes < size)
        throw std::bad_alloc();
    void *mapped = mmap(nullptr, size + HugePageBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + HugePageBytes - 1) & ~(HugePageBytes - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    const uintptr_t end = start + size + HugePageBytes;
    if (end > aligned + size)
        munmap(reinterpret_cast<void *>(aligned + size), end - aligned - size);
    // Only advice: without huge pages the block works the same in ordinary pages.
    madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(aligned);
}

void FreeLargeBlock(void *block, size_t bytes) noexcept
{
    munmap(block, RoundedUp(bytes));
}
