#include "uPzLargeBuffer.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

/// The size of a huge page on the systems that have them (x86-64 and arm64 with 4 KB
/// pages); the mapping starts at a multiple of it so that every whole huge page inside
/// it can be one.
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kPage = 4096;

size_t MappedBytes(size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

} // namespace

void *AllocateLargeBuffer(size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes >= kLargeBufferBytes) {
    const size_t size = MappedBytes(bytes);
    // Mapped with room to move its start to a huge-page boundary; the rest is unmapped.
    void *raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
      throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start)
      munmap(raw, aligned - start);
    const uintptr_t end = start + size + kHugePage, used = aligned + size;
    if (end > used)
      munmap(reinterpret_cast<void *>(used), end - used);
    // Only advice: a system without huge pages maps it page by page as any other memory.
    madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(aligned);
  }
#endif
  return ::operator new(bytes);
}

void FreeLargeBuffer(void *p, size_t bytes) noexcept {
  if (!p)
    return;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes >= kLargeBufferBytes) {
    munmap(p, MappedBytes(bytes));
    return;
  }
#endif
  ::operator delete(p);
}
