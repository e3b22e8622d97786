#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

/// Blocks of at least this many bytes are mapped on their own, in huge pages where the system
/// gives them.
constexpr size_t LargeBlockBytes = size_t(64) << 10;
/// A buffer that outgrows the heap takes at least this much address space at once; only the
/// pages it writes to become memory. Growing seldom spares copying what it holds.
constexpr size_t LargeReserveBytes = size_t(64) << 20;

/// A block of at least the given size, mapped on its own and asked to use huge pages; throws
/// std::bad_alloc when there is no memory.
void *AllocateLargeBlock(size_t bytes);
/// Gives back a block of AllocateLargeBlock, with the size it was asked for.
void FreeLargeBlock(void *block, size_t bytes) noexcept;

/// A growing array of plain values that may become large, such as the words a search finds.
/// Memory a process has not used before is handed to it a page at a time, each page costing an
/// entry into the kernel, and on a virtual machine those entries cost more than filling the
/// memory; large blocks therefore come in huge pages, a few entries for megabytes. Values are
/// copied as bytes, so appending many is one copy.
template <typename T> class TLargeBuffer
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TLargeBuffer() = default;
    ~TLargeBuffer() { Release(); }
    TLargeBuffer(const TLargeBuffer &) = delete;
    TLargeBuffer &operator=(const TLargeBuffer &) = delete;
    TLargeBuffer(TLargeBuffer &&other) noexcept { Take(other); }
    TLargeBuffer &operator=(TLargeBuffer &&other) noexcept
    {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T *data() { return data_; }
    const T *data() const { return data_; }
    T &operator[](size_t i) { return data_[i]; }
    const T &operator[](size_t i) const { return data_[i]; }
    const T *begin() const { return data_; }
    const T *end() const { return data_ + size_; }

    /// Empties the array and keeps its memory.
    void clear() { size_ = 0; }
    void reserve(size_t count)
    {
        if (count > capacity_)
            Reallocate(count);
    }
    void push_back(const T &value)
    {
        if (size_ == capacity_)
            Grow(size_ + 1);
        data_[size_++] = value;
    }
    void append(const T *values, size_t count)
    {
        std::memcpy(Extend(count), values, count * sizeof(T));
    }
    /// Makes room for count more values at the end and returns it; the caller fills it.
    T *Extend(size_t count)
    {
        if (count > capacity_ - size_)
            Grow(size_ + count);
        T *room = data_ + size_;
        size_ += count;
        return room;
    }

    /// Drops the last count values.
    void Shrink(size_t count) { size_ -= count; }

private:
    void Grow(size_t needed)
    {
        if (needed < size_ || needed > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        size_t capacity = std::max(needed, 2 * capacity_ + 64 / sizeof(T) + 1);
        if (capacity > SIZE_MAX / sizeof(T) / 4)
            throw std::bad_alloc();
        if (capacity * sizeof(T) >= LargeBlockBytes)
            capacity = std::max({capacity, 4 * capacity_, LargeReserveBytes / sizeof(T)});
        Reallocate(capacity);
    }

    void Reallocate(size_t capacity)
    {
        if (capacity > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        T *block = static_cast<T *>(Allocate(capacity * sizeof(T)));
        if (size_ > 0)
            std::memcpy(block, data_, size_ * sizeof(T));
        Free(data_, capacity_ * sizeof(T));
        data_ = block;
        capacity_ = capacity;
    }

    static void *Allocate(size_t bytes)
    {
        if (bytes >= LargeBlockBytes)
            return AllocateLargeBlock(bytes);
        void *block = std::malloc(bytes);
        if (!block)
            throw std::bad_alloc();
        return block;
    }

    static void Free(void *block, size_t bytes) noexcept
    {
        if (!block)
            return;
        if (bytes >= LargeBlockBytes)
            FreeLargeBlock(block, bytes);
        else
            std::free(block);
    }

    void Release() noexcept
    {
        Free(data_, capacity_ * sizeof(T));
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

    void Take(TLargeBuffer &other) noexcept
    {
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }

    T *data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};
