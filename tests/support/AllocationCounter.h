#pragma once
// Counts the heap allocations of the program it is linked into (link
// tests/support/AllocationCounter.cpp; it replaces the global operator new and delete).
//
// Besides the number of allocations it keeps the bytes held through operator new (the
// allocator's usable size of each block) and their highest level, so a test or benchmark
// can tell how much memory a step added at its peak: `PeakAllocationScope` does that.
// Memory taken with malloc (C libraries) or with an over-aligned new is not seen.
#include <cstddef>

namespace TestSupport {

// Allocations made so far by operator new, on every thread.
std::size_t AllocationCount();

// Bytes held now by blocks from operator new, on every thread.
std::size_t AllocatedBytes();
// The highest `AllocatedBytes()` since the start or the last `ResetPeakAllocatedBytes()`.
std::size_t PeakAllocatedBytes();
// Starts a new peak at the bytes held now.
void ResetPeakAllocatedBytes();

// The peak of what the code run during its lifetime added over the bytes held when it was
// made. Scopes do not nest: each one restarts the peak.
class PeakAllocationScope {
public:
    PeakAllocationScope();
    PeakAllocationScope(const PeakAllocationScope&) = delete;
    PeakAllocationScope& operator=(const PeakAllocationScope&) = delete;

    // Peak bytes held since the scope began, less those held when it began (0 when the
    // level never rose above that).
    std::size_t PeakAdded() const;

private:
    std::size_t start_;
};

}  // namespace TestSupport
