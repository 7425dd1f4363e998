/*
 * Finds the current service set, falling back to one for the process, and empties sets newest
 * first.
 */
#include "platform/core/Services.h"

namespace Engine {

namespace {
ServiceSet* g_current = nullptr;

ServiceSet& ProcessSet() {
    static ServiceSet set;
    return set;
}
}  // namespace

ServiceSet::~ServiceSet() {
    Clear();
    if (g_current == this) g_current = nullptr;
}

void ServiceSet::Clear() {
    // Lookups end first, so Find() returns no pointer to a destroyed service.
    typed_.clear();
    while (!owned_.empty()) owned_.pop_back();
}

ServiceSet& ServiceSet::Current() {
    return g_current != nullptr ? *g_current : ProcessSet();
}

ServiceSet* ServiceSet::SetCurrent(ServiceSet* set) {
    ServiceSet* previous = g_current;
    g_current = set;
    return previous;
}

}  // namespace Engine
