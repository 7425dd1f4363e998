/*
 * Keeps the AR framework belonging to each runtime and the list of participants that a back end
 * steps once per frame. Framework() looks in a slot stored as a runtime service and fills it with
 * the simulated back end when it is empty; InstallFramework fills the same slot, so it has to run
 * before the first Framework() call. The participant list stays sorted at insertion, which lets a
 * step simply walk it. Type registration and the state names complete the shared part of the
 * module.
 */
#include "platform/ar/ArFramework.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ar/ArSystem.h"
#include "platform/ar/CameraComponents.h"
#include "platform/ar/Planes.h"
#include "platform/ar/PointCloud.h"
#include "platform/ar/ReferencePoints.h"
#include "platform/ar/Session.h"
#include "platform/engine/Runtime.h"

namespace Engine::AR {

std::string_view SystemStateName(SystemState state) {
    static constexpr std::array<std::string_view, 8> kNames = {
        "None",       "Unsupported", "CheckingAvailability", "NeedsInstall",
        "Installing", "Ready",       "SessionInitializing",  "SessionTracking"};
    // The index is signed so that the check below also catches values under zero. The table
    // follows the enumerators' numeric order: index 5 gives "Ready".
    const auto index = static_cast<int>(state);
    if (index < 0 || index >= static_cast<int>(kNames.size()))
        throw std::out_of_range("AR system state out of range: " + std::to_string(index));
    return kNames[static_cast<std::size_t>(index)];
}

// ---- participants ---------------------------------------------------------------------

void FrameParticipants::Enlist(FrameParticipant& p) {
    if (std::find(list_.begin(), list_.end(), &p) != list_.end()) return;
    // upper_bound places a newcomer behind those of equal order: with orders 0, 1, 1, 3 enlisted,
    // another 1 goes in at index 3. The list is not sorted again, so a participant's StepOrder()
    // must not change while it is enlisted.
    auto at = std::upper_bound(list_.begin(), list_.end(), &p,
                               [](const FrameParticipant* a, const FrameParticipant* b) {
                                   return a->StepOrder() < b->StepOrder();
                               });
    list_.insert(at, &p);
}

void FrameParticipants::Leave(FrameParticipant& p) {
    std::erase(list_, &p);
}

void FrameParticipants::Step() {
    // A copy: steps may enable, disable or destroy participants.
    const std::vector<FrameParticipant*> order = list_;
    for (FrameParticipant* p : order) {
        // The copy may hold pointers to destroyed participants, so the address is looked up in the
        // live list before it is dereferenced. One that enlists during the step is not in the copy
        // and waits for the next step.
        if (std::find(list_.begin(), list_.end(), p) != list_.end()) p->FrameworkStep();
    }
}

// ---- the runtime's framework ----------------------------------------------------------

namespace {
// The runtime's framework, as a service of its own so that one can be installed.
struct FrameworkSlot {
    std::shared_ptr<ArFramework> framework;
};
FrameworkSlot& Slot(Runtime& runtime) {
    return runtime.Service<FrameworkSlot>([] { return std::make_shared<FrameworkSlot>(); });
}
}  // namespace

ArFramework& Framework() {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (runtime == nullptr) {
        // One instance serves all callers without a runtime for the rest of the process, so its
        // state carries over between them.
        static const std::shared_ptr<ArFramework> detached =
            detail::MakeSimulatedFramework(nullptr);
        return *detached;
    }
    FrameworkSlot& slot = Slot(*runtime);
    if (!slot.framework) slot.framework = detail::MakeSimulatedFramework(runtime);
    return *slot.framework;
}

void InstallFramework(Runtime& runtime, std::shared_ptr<ArFramework> framework) {
    // A null pointer in the slot means "no framework yet", so null cannot be installed.
    if (!framework) throw std::invalid_argument("no AR framework to install");
    FrameworkSlot& slot = Slot(runtime);
    if (slot.framework) throw std::logic_error("the runtime has an AR framework already");
    slot.framework = std::move(framework);
}

// ---- registration ---------------------------------------------------------------------

namespace {
template <class T, class Base = void>
void RegisterOnce(TypeRegistry& registry, const char* name) {
    // The check goes by C++ type, not by name, so a repeated call leaves an existing registration
    // as it is.
    if (registry.Find(typeid(T)) == nullptr) registry.Register<T, Base>(name);
}
}  // namespace

void RegisterArTypes(TypeRegistry& registry) {
    RegisterOnce<Session>(registry, "AR.Session");
    RegisterOnce<SessionOrigin>(registry, "AR.SessionOrigin");
    RegisterOnce<Plane>(registry, "AR.Plane");
    RegisterOnce<PlaneManager>(registry, "AR.PlaneManager");
    RegisterOnce<ReferencePoint>(registry, "AR.ReferencePoint");
    RegisterOnce<ReferencePointManager>(registry, "AR.ReferencePointManager");
    RegisterOnce<PointCloud>(registry, "AR.PointCloud");
    RegisterOnce<PointCloudManager>(registry, "AR.PointCloudManager");
    RegisterOnce<CameraBackground>(registry, "AR.CameraBackground");
    RegisterOnce<CameraFrameFeed>(registry, "AR.CameraFrameFeed");
    RegisterOnce<PoseProvider>(registry, "AR.PoseProvider");
    RegisterOnce<CameraPoseDriver>(registry, "AR.CameraPoseDriver");
}

}  // namespace Engine::AR
