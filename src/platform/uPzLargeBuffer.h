#pragma once

#include <cstddef>
#include <new>
#include <vector>

/// Memory of large pixel buffers (a screen's worth of pixels and more). Fresh memory is
/// handed to a process a page at a time on its first touch, and a buffer of a 2560 x 1600
/// screen is 4,000 such pages: a buffer of kLargeBufferBytes or more is mapped on its own
/// at a huge-page boundary and marked for huge pages where the system has them, so it
/// comes in a few steps instead (the same bytes and zeroes; only the paging differs).
/// Smaller ones come from the ordinary heap.
inline constexpr size_t kLargeBufferBytes = size_t(2) << 20;

/// Bytes of memory for a buffer of that size (never null; raises std::bad_alloc).
void *AllocateLargeBuffer(size_t bytes);
/// Gives back what AllocateLargeBuffer gave for the same size.
void FreeLargeBuffer(void *p, size_t bytes) noexcept;

/// The allocator of a vector that may grow to a large buffer.
template <class T> struct TLargeBufferAllocator {
  using value_type = T;
  TLargeBufferAllocator() = default;
  template <class U> TLargeBufferAllocator(const TLargeBufferAllocator<U> &) noexcept {}
  T *allocate(size_t n) {
    if (n > size_t(-1) / sizeof(T))
      throw std::bad_alloc();
    return static_cast<T *>(AllocateLargeBuffer(n * sizeof(T)));
  }
  void deallocate(T *p, size_t n) noexcept { FreeLargeBuffer(p, n * sizeof(T)); }
  template <class U> bool operator==(const TLargeBufferAllocator<U> &) const noexcept { return true; }
};

/// A vector of pixels that may be a screen's worth or more.
template <class T> using TLargeVector = std::vector<T, TLargeBufferAllocator<T>>;
