#pragma once
// Counts the heap allocations of the program it is linked into (link
// tests/support/AllocationCounter.cpp; it replaces the global operator new).
#include <cstddef>

namespace TestSupport {

// Allocations made so far by operator new, on every thread.
std::size_t AllocationCount();

}  // namespace TestSupport
