/*
 * Answers the AR components from public fields that a test fills in, and records their calls in
 * other public fields. Nothing advances by itself: the state changes only through Report or a
 * direct write, and plane changes wait in a queue until a manager takes them. InstallInto must run
 * before the runtime has settled on another framework. From then on, each EarlyFrame counts a step
 * and then steps the enlisted participants, which call back into the overrides here.
 */
#pragma once
// A device AR back end for tests that is not the simulated framework: the test sets its
// state, hands it plane changes, ray cast hits and anchor poses, and reads what the
// components asked of it. It steps its participants in the runtime's EarlyFrame phase.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ar/ArFramework.h"
#include "platform/ar/Planes.h"
#include "platform/ar/Session.h"
#include "platform/engine/Runtime.h"

namespace ArTest {

class FakeArFramework final : public Engine::AR::ArFramework {
public:
    // Made for and installed into `runtime`.
    static std::shared_ptr<FakeArFramework> InstallInto(Engine::Runtime& runtime) {
        // The hook captures a plain pointer and does not keep the fake alive, so the fake must
        // exist for as long as the runtime steps.
        auto fake = std::make_shared<FakeArFramework>();
        FakeArFramework* raw = fake.get();
        runtime.AddHook(Engine::FramePhase::EarlyFrame, [raw] {
            ++raw->steps;
            raw->participants.Step();
        });
        Engine::AR::InstallFramework(runtime, fake);
        return fake;
    }

    // Raises StateChanged when the state changes.
    void Report(Engine::AR::SystemState s) {
        // Reporting the current state again raises nothing. The new state is stored before the
        // event, so a listener that calls State() already sees it.
        if (s == state) return;
        state = s;
        stateChanged.Invoke(s);
    }
    // A plane change handed to the next plane manager that asks.
    void Detect(Engine::AR::PlaneChange::Kind kind, const Engine::AR::PlaneData& plane) {
        planeChanges.push_back({kind, plane});
    }

    // --- ArFramework ---------------------------------------------------------------------
    Engine::AR::SystemState State() const override { return state; }
    Engine::Event<Engine::AR::SystemState>& StateChanged() override { return stateChanged; }
    Engine::AR::SystemState Availability() const override { return availability; }
    // Depends on the enabled sessions only, not on the reported state: after
    // Report(SessionTracking) with no session this is still false.
    bool SessionRunning() const override { return !sessions.empty(); }
    void SessionEnabled(Engine::AR::Session& s) override {
        sessions.push_back(&s);
        ++sessionStarts;
    }
    void SessionDisabled(Engine::AR::Session& s) override { std::erase(sessions, &s); }
    void ResetSession() override { ++resets; }
    void Enlist(Engine::AR::FrameParticipant& p) override { participants.Enlist(p); }
    void Leave(Engine::AR::FrameParticipant& p) override { participants.Leave(p); }
    Engine::Pose CameraPose() const override { return cameraPose; }
    Engine::AR::LightEstimate CameraLightEstimate() const override { return light; }
    std::vector<Engine::AR::PlaneChange> TakePlaneChanges(
        const Engine::AR::PlaneManager& manager) override {
        // Noted even when the queue is empty, so the list shows who asked and how often.
        askedForPlanes.push_back(&manager);
        // Empties the queue while returning it, so a second manager asking in the same frame gets
        // nothing.
        return std::exchange(planeChanges, {});
    }
    bool Raycast(Engine::AR::SessionOrigin& origin, const Engine::Vector2& screenPoint,
                 Engine::AR::TrackableType mask,
                 std::vector<Engine::AR::RaycastHit>& hits) override {
        castFrom = &origin;
        castScreenPoint = screenPoint;
        castMask = mask;
        // Must be read before the next line, which replaces the caller's list instead of appending
        // to it.
        hitsWereEmpty = hits.empty();
        hits = raycastHits;
        return !hits.empty();
    }
    Engine::AR::TrackableId AddAnchor(const Engine::Pose& pose, Engine::AR::Plane* plane) override {
        // A refused anchor is reported as a default-made id, and nothing is recorded for it.
        if (refuseAnchors) return {};
        // Ids count up from 1000 and are not reused after a removal: the first anchor is 1000, the
        // next 1001.
        const Engine::AR::TrackableId id{nextAnchor++};
        // An anchor made without a plane is still entered, with a default id, because this map
        // also decides which anchors are live.
        anchorPlanes[id.value] = plane ? plane->trackableId() : Engine::AR::TrackableId{};
        anchorMadeAt[id.value] = pose;
        return id;
    }
    bool RemoveAnchor(Engine::AR::TrackableId id) override {
        if (refuseAnchors) return false;
        // Erase gives 1 for a live anchor and 0 for an unknown or already removed one, so a second
        // removal returns false.
        return anchorPlanes.erase(id.value) > 0;
    }
    std::optional<Engine::Pose> AnchorPose(Engine::AR::TrackableId id) const override {
        // An anchor has no pose here until the test enters one under its id; the pose it was made
        // with is kept apart in anchorMadeAt.
        auto it = anchorPoses.find(id.value);
        if (it == anchorPoses.end()) return std::nullopt;
        return it->second;
    }

    // What the test sets.
    Engine::AR::SystemState state = Engine::AR::SystemState::None;
    Engine::AR::SystemState availability = Engine::AR::SystemState::None;
    Engine::Pose cameraPose;
    Engine::AR::LightEstimate light;
    std::vector<Engine::AR::PlaneChange> planeChanges;
    std::vector<Engine::AR::RaycastHit> raycastHits;
    std::map<std::uint64_t, Engine::Pose> anchorPoses;  // by anchor id
    bool refuseAnchors = false;

    // What the components did.
    Engine::Event<Engine::AR::SystemState> stateChanged;
    std::vector<Engine::AR::Session*> sessions;
    int sessionStarts = 0;
    int resets = 0;
    int steps = 0;
    Engine::AR::FrameParticipants participants;
    std::vector<const Engine::AR::PlaneManager*> askedForPlanes;
    Engine::AR::SessionOrigin* castFrom = nullptr;
    Engine::Vector2 castScreenPoint{0.0f};
    Engine::AR::TrackableType castMask = Engine::AR::TrackableType::None;
    bool hitsWereEmpty = false;
    std::map<std::uint64_t, Engine::AR::TrackableId> anchorPlanes;  // live anchors
    // Entries stay after a removal, unlike those in anchorPlanes.
    std::map<std::uint64_t, Engine::Pose> anchorMadeAt;
    std::uint64_t nextAnchor = 1000;
};

}  // namespace ArTest
