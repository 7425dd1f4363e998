/*
 * Replaces the global operator new and delete with forms that all go through Take and Give, which
 * wrap malloc and free and keep three shared atomic counters. The query functions read those
 * counters, and the scope compares the peak with the level at its start. Relaxed ordering is
 * enough, as the counters publish no other data.
 */
#include "tests/support/AllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_allocations{0};
std::atomic<std::size_t> g_bytes{0};
std::atomic<std::size_t> g_peakBytes{0};

// A block's size is the allocator's usable size, on taking and on freeing alike, so the
// sized and unsized deletes agree.
void* Take(std::size_t size) noexcept {
    // malloc(0) may return null, which would look like running out of memory, while operator new
    // must return a real pointer for size 0.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) return nullptr;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t bytes = malloc_usable_size(p);
    const std::size_t now = g_bytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    std::size_t peak = g_peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads `peak`, so the loop ends once this thread has stored its level or
    // another has stored one at least as high. With now = 500, a rival's 450 is retried and a 600
    // is kept.
    while (now > peak && !g_peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return p;
}

void Give(void* p) noexcept {
    if (p == nullptr) return;
    // The size has to be read before the block is freed.
    g_bytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}
}  // namespace

std::size_t TestSupport::AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

std::size_t TestSupport::AllocatedBytes() {
    return g_bytes.load(std::memory_order_relaxed);
}

std::size_t TestSupport::PeakAllocatedBytes() {
    return g_peakBytes.load(std::memory_order_relaxed);
}

void TestSupport::ResetPeakAllocatedBytes() {
    g_peakBytes.store(g_bytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

TestSupport::PeakAllocationScope::PeakAllocationScope() : start_(AllocatedBytes()) {
    ResetPeakAllocatedBytes();
}

std::size_t TestSupport::PeakAllocationScope::PeakAdded() const {
    const std::size_t peak = PeakAllocatedBytes();
    // The values are unsigned: with a start of 1000 and a peak of 800, a plain subtraction would
    // wrap to a huge number.
    return peak > start_ ? peak - start_ : 0;
}

void* operator new(std::size_t size) {
    if (void* p = Take(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
// The standard library allocates temporary buffers with the non-throwing form and frees
// them with the plain delete, so it must come from the same allocator.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Take(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Take(size);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Give(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Give(p);
}
void operator delete(void* p) noexcept {
    Give(p);
}
void operator delete[](void* p) noexcept {
    Give(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Give(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Give(p);
}
