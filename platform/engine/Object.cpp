/*
 * Gives each object a process-wide id, counted atomically from 1.
 */
#include "platform/engine/Object.h"

#include <atomic>

namespace Engine {

namespace {
std::atomic<std::uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId.fetch_add(1)) {}

}  // namespace Engine
