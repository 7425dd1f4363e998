/*
 * Simulates an AR device: a state machine takes a session from the availability check to tracking,
 * and queues of plane changes stand in for detection. Each EarlyFrame hook advances the state
 * first and then steps the participants, which pull their data back out through the ArFramework
 * calls. The Simulation functions write into the same framework object, so a script's changes show
 * up when a participant or the state machine next reads them. Frame counts come from the device
 * settings, which live outside the framework as a service.
 */
#include "platform/ar/ArSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ar/Planes.h"
#include "platform/ar/Session.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

namespace Engine::AR {

// The match is exact and case-sensitive, so "Supported" gives nothing.
std::optional<DeviceSupport> ParseDeviceSupport(std::string_view text) {
    if (text == "supported") return DeviceSupport::Supported;
    if (text == "unsupported") return DeviceSupport::Unsupported;
    if (text == "needs-install") return DeviceSupport::NeedsInstall;
    return std::nullopt;
}

namespace {

// The simulated device's settings, one per run (see platform/core/Services.h).
struct SimulatedDevice {
    DeviceSettings settings;
};
// Returns the live settings for reading and writing. A frame count is copied into countdown_ when
// its phase starts, so a later change does not alter a countdown under way.
DeviceSettings& Settings() {
    return CurrentService<SimulatedDevice>().settings;
}

// Takes a pose from the parent's space to world space. With the parent at (1,0,0) turned 180
// degrees about y, local position (0,0,1) becomes (1,0,-1). Normalizing keeps rounding errors from
// building up in the rotation.
Pose Compose(const Pose& parent, const Pose& local) {
    return Pose{parent.position + Math::Rotate(parent.rotation, local.position),
                Math::Normalize(parent.rotation * local.rotation)};
}
// The inverse of Compose: the same parent takes world position (1,0,-1) back to (0,0,1). AddAnchor
// stores this result and AnchorPose composes it again.
Pose Relative(const Pose& parent, const Pose& world) {
    const Quaternion inv = Math::Inverse(parent.rotation);
    return Pose{Math::Rotate(inv, world.position - parent.position),
                Math::Normalize(inv * world.rotation)};
}

// Everything the simulated framework knows in one runtime.
class SimulatedFramework final : public ArFramework {
public:
    // --- ArFramework ---------------------------------------------------------------------
    SystemState State() const override { return state_; }
    Event<SystemState>& StateChanged() override { return stateChanged_; }
    SystemState Availability() const override { return availability_; }
    bool SessionRunning() const override { return !sessions_.empty(); }

    // Enabling the same session twice lists it once, so a single SessionDisabled removes it. In
    // states other than None and NeedsInstall nothing else happens here; AdvanceState notices the
    // session in the next step.
    void SessionEnabled(Session& s) override {
        if (std::find(sessions_.begin(), sessions_.end(), &s) == sessions_.end())
            sessions_.push_back(&s);
        if (state_ == SystemState::None) {
            // Set before SetState, which calls the listeners at once; they may call back into the
            // framework and must find the countdown ready.
            countdown_ = Settings().availabilityCheckFrames;
            SetState(SystemState::CheckingAvailability);
        } else if (state_ == SystemState::NeedsInstall) {
            installDeclined_ = false;  // a new session may try the install again
        }
    }

    void SessionDisabled(Session& s) override {
        std::erase(sessions_, &s);
        // A check or an install under way is left alone: it runs to its end even with no session
        // enabled.
        if (sessions_.empty() && (state_ == SystemState::SessionInitializing ||
                                  state_ == SystemState::SessionTracking)) {
            SetState(SystemState::Ready);
        }
    }

    void ResetSession() override {
        if (state_ == SystemState::SessionInitializing || state_ == SystemState::SessionTracking) {
            // The countdown starts again even when the session is initializing already; in that
            // case SetState sees no change and raises no event.
            countdown_ = Settings().framesToTracking;
            SetState(SystemState::SessionInitializing);
        }
        // Every enabled plane manager loses its planes.
        const std::vector<FrameParticipant*> list = participants_.list();
        for (FrameParticipant* p : list) {
            // Only enabled managers are enlisted, so a disabled one keeps its planes. The removal
            // goes behind changes already queued and is delivered once the session tracks again; a
            // plane still waiting to be added is then reported as added and removed in one batch.
            if (auto* manager = dynamic_cast<PlaneManager*>(p))
                Queue(*manager, {Change::Kind::RemoveAll, {}, {}});
        }
    }

    void Enlist(FrameParticipant& p) override { participants_.Enlist(p); }
    void Leave(FrameParticipant& p) override { participants_.Leave(p); }

    Pose CameraPose() const override { return devicePose_; }
    LightEstimate CameraLightEstimate() const override { return light_; }

    // Replays the queued changes on the feed's list of known planes and reports each one that had
    // an effect. Queuing an add, a move and a removal of one plane yields Added, Updated and
    // Removed, in that order. Changes are not merged.
    std::vector<PlaneChange> TakePlaneChanges(const PlaneManager& manager) override {
        std::vector<PlaneChange> out;
        // Returning before the queue is touched keeps the changes waiting until tracking starts or
        // returns.
        if (state_ != SystemState::SessionTracking) return out;
        Feed* feed = FindFeed(manager);
        if (feed == nullptr || feed->pending.empty()) return out;
        std::vector<Change> changes;
        // Swapping empties the feed's queue, so each change is delivered once.
        changes.swap(feed->pending);
        std::vector<PlaneData>& known = feed->known;
        // The report copies the id before the erase, which invalidates the iterator.
        auto removeAt = [&](std::vector<PlaneData>::iterator it) {
            out.push_back(
                {PlaneChange::Kind::Removed, PlaneData{it->id, {}, {}, TrackingState::None}});
            known.erase(it);
        };
        for (Change& c : changes) {
            // Searched again for every change, because earlier ones in the batch may have added or
            // erased planes and invalidated older iterators.
            auto it = std::find_if(known.begin(), known.end(),
                                   [&](const PlaneData& p) { return p.id == c.id; });
            if (c.kind == Change::Kind::Add) {
                known.push_back({c.id, c.spec.pose, c.spec.boundary, c.spec.trackingState});
                out.push_back({PlaneChange::Kind::Added, known.back()});
                continue;
            }
            // Reports one Removed per known plane, in the order they were added; with none known
            // it reports nothing.
            if (c.kind == Change::Kind::RemoveAll) {
                while (!known.empty()) removeAt(known.begin());
                continue;
            }
            if (it == known.end()) continue;  // unknown by now: nothing happens
            // Each kind copies just its own field. The rest of the change's spec holds defaults,
            // and copying those would overwrite what is known about the plane.
            switch (c.kind) {
                case Change::Kind::Move:
                    it->pose = c.spec.pose;
                    break;
                case Change::Kind::Boundary:
                    it->boundary = std::move(c.spec.boundary);
                    break;
                case Change::Kind::Tracking:
                    it->trackingState = c.spec.trackingState;
                    break;
                case Change::Kind::Remove:
                    // This continue belongs to the loop over the changes, so the Updated report
                    // below is skipped for a removed plane, whose iterator is no longer valid.
                    removeAt(it);
                    continue;
                case Change::Kind::Add:
                case Change::Kind::RemoveAll:
                    break;
            }
            // Sends a copy of the whole plane, since an update must carry the fields that did not
            // change too.
            out.push_back({PlaneChange::Kind::Updated, *it});
        }
        return out;
    }

    bool Raycast(SessionOrigin& origin, const Vector2& screenPoint, TrackableType mask,
                 std::vector<RaycastHit>& hits) override {
        // Comes before the camera and manager checks, so the forced success holds even for an
        // origin that has neither.
        if (emptySuccess_) return true;
        Camera* cam = origin.camera.get();
        PlaneManager* planes = origin.GetComponent<PlaneManager>();
        if (cam == nullptr || planes == nullptr) return false;

        const Vector3 eye = cam->transform().Position();
        const Ray through = cam->ScreenPointToRay(Vector3(screenPoint, 0.0f));
        // Rebuilt to start at the camera's position, so that hit distances are measured from
        // there, wherever the camera's own ray begins.
        const Ray ray(eye, through.GetPoint(1.0f) - eye);

        for (Plane* plane : planes->trackables()) {
            if (plane->trackingState() == TrackingState::None) continue;
            const Transform& t = plane->transform();
            const Vector3 n = t.Up();
            // Intersects the ray with the plane's endless surface. From height 1.5 above a floor
            // at 0 with direction (0,-0.6,0.8), denom is -0.6 and the numerator -1.5, giving
            // distance 2.5. The sign of denom is not tested, so a plane is also hit from below.
            const float denom = glm::dot(n, ray.direction);
            // The ray runs almost parallel to the surface; dividing by so small a number would
            // give a huge or infinite distance.
            if (std::abs(denom) < 1e-6f) continue;
            const float distance = glm::dot(n, t.Position() - ray.origin) / denom;
            // The surface lies behind the camera or passes through it.
            if (distance <= 0.0f) continue;
            const Vector3 point = ray.GetPoint(distance);
            // Undoes the plane's position and rotation. The point lies on the surface, so local y
            // is about 0 and x and z suffice for the polygon and bounds tests.
            const Vector3 local = Math::Rotate(Math::Inverse(t.Rotation()), point - t.Position());
            const Vector2 onPlane(local.x, local.z);
            TrackableType kind = TrackableType::None;
            // The tightest kind is tried first and a plane gives at most one hit. With a mask of
            // bounds and infinity, a point outside the bounds still counts as an infinity hit;
            // with bounds alone the plane is skipped.
            if (HasAny(mask, TrackableType::PlaneWithinPolygon) &&
                plane->PolygonContains(onPlane)) {
                kind = TrackableType::PlaneWithinPolygon;
            } else if (HasAny(mask, TrackableType::PlaneWithinBounds) &&
                       plane->BoundsContain(onPlane)) {
                kind = TrackableType::PlaneWithinBounds;
            } else if (HasAny(mask, TrackableType::PlaneWithinInfinity)) {
                kind = TrackableType::PlaneWithinInfinity;
            }
            if (kind == TrackableType::None) continue;
            RaycastHit hit;
            hit.pose = Pose{point, t.Rotation()};
            hit.distance = distance;
            hit.hitType = kind;
            hit.trackableId = plane->trackableId();
            hits.push_back(hit);
        }
        // A stable sort keeps planes at equal distance in the manager's order, so the result is
        // repeatable.
        std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
            return a.distance < b.distance;
        });
        return !hits.empty();
    }

    TrackableId AddAnchor(const Pose& pose, Plane* attachTo) override {
        // Each sort of anchor has its own refusal flag. A refusal returns before an id is drawn or
        // anything is stored.
        if (attachTo != nullptr ? refusals_.planeAttachments : refusals_.freeAnchors) return {};
        Anchor anchor;
        anchor.id = Simulation::NewTrackableId();
        if (attachTo != nullptr) {
            anchor.plane.Reset(attachTo);
            // Fixes the offset to the plane at this moment. A free anchor stores no pose at all,
            // because AnchorPose has nothing to report for it.
            anchor.relative = Relative(attachTo->pose(), pose);
        }
        anchors_.push_back(anchor);
        return anchor.id;
    }

    bool RemoveAnchor(TrackableId id) override {
        // A refusal leaves the anchor in place, so AnchorPose goes on answering for it.
        if (refusals_.removals) return false;
        return std::erase_if(anchors_, [&](const Anchor& a) { return a.id == id; }) > 0;
    }

    // Recomputed from the plane's present pose on each call: when the plane rises by 0.1 without
    // turning, so does the anchor. An unknown id, a free anchor and a reference that yields no
    // plane all give nothing.
    std::optional<Pose> AnchorPose(TrackableId id) const override {
        for (const Anchor& a : anchors_) {
            if (a.id != id) continue;
            Plane* plane = a.plane.get();
            if (plane == nullptr) return std::nullopt;
            return Compose(plane->pose(), a.relative);
        }
        return std::nullopt;
    }

    // --- the simulation's side -----------------------------------------------------------
    void Step() {
        ++steps_;
        // The state goes first so that participants act on this frame's state: in the step that
        // reaches SessionTracking, plane managers already receive their waiting changes.
        AdvanceState();
        participants_.Step();
    }

    // One queued order of the scenario. Only the spec field that belongs to the kind is read, an
    // add reads the whole spec, and RemoveAll ignores the id as well.
    struct Change {
        enum class Kind { Add, Move, Boundary, Tracking, Remove, RemoveAll } kind;
        TrackableId id;
        PlaneSpec spec;
    };
    void Queue(const PlaneManager& manager, Change change) {
        Feed* feed = FindFeed(manager);
        if (feed == nullptr) {
            // Feeds whose manager is gone are dropped only here, when a new feed is made. It must
            // happen before the new feed is appended, as erasing moves elements and the new feed's
            // reference is still null at first.
            std::erase_if(feeds_, [](const Feed& f) { return f.manager == nullptr; });
            feeds_.push_back(Feed{});
            feed = &feeds_.back();
            feed->manager.Reset(const_cast<PlaneManager*>(&manager));
        }
        feed->pending.push_back(std::move(change));
    }
    // Counts changes, not planes: an add and a move of one plane make 2. A manager without a feed
    // has 0.
    std::size_t Pending(const PlaneManager& manager) {
        const Feed* feed = FindFeed(manager);
        return feed ? feed->pending.size() : 0;
    }

    std::uint64_t steps_ = 0;
    // Read only in AdvanceState, so setting it changes the state in the next step and not at once.
    bool trackingLost_ = false;
    bool emptySuccess_ = false;
    Pose devicePose_;
    LightEstimate light_;
    AnchorRefusals refusals_;

private:
    // The scenario's planes of one manager: the changes waiting for it and the planes
    // handed to it so far.
    struct Feed {
        Ref<PlaneManager> manager;
        std::vector<Change> pending;
        // Mirrors what the manager has been told so far; changes to planes missing here are
        // dropped.
        std::vector<PlaneData> known;
    };
    struct Anchor {
        TrackableId id;
        Ref<Plane> plane;  // none for a free anchor
        Pose relative;     // pose in the plane's space
    };

    // Matches by address. The pointer returned is good only until feeds_ next gains or loses an
    // element.
    Feed* FindFeed(const PlaneManager& manager) {
        for (Feed& f : feeds_) {
            if (f.manager.get() == &manager) return &f;
        }
        return nullptr;
    }

    void SetState(SystemState s) {
        // Entering the current state again raises no event.
        if (s == state_) return;
        // Stored before the event, so a listener that calls State() reads the new value.
        state_ = s;
        stateChanged_.Invoke(s);
    }

    // One enabled session that allows the install is enough. With no sessions the result is false.
    bool MayInstall() const {
        return std::any_of(sessions_.begin(), sessions_.end(),
                           [](const Session* s) { return s->attemptUpdate; });
    }

    // Handles one state per step, so phases do not run together. With the default settings, a
    // session enabled from None gets Ready in step 2, SessionInitializing in step 3 and, after
    // five more steps, SessionTracking in step 8.
    void AdvanceState() {
        const DeviceSettings& device = Settings();
        const bool running = !sessions_.empty();
        switch (state_) {
            case SystemState::CheckingAvailability:
                // Decrements before testing, so a count of 2 ends in the second step, and a count
                // of 1, 0 or less in the first.
                if (--countdown_ <= 0) {
                    // Stored before SetState, so listeners of the new state already find the
                    // answer in Availability().
                    availability_ = device.support == DeviceSupport::Supported ? SystemState::Ready
                                    : device.support == DeviceSupport::NeedsInstall
                                        ? SystemState::NeedsInstall
                                        : SystemState::Unsupported;
                    SetState(availability_);
                }
                break;
            case SystemState::NeedsInstall:
                if (running && MayInstall() && !installDeclined_) {
                    countdown_ = device.installFrames;
                    SetState(SystemState::Installing);
                }
                break;
            case SystemState::Installing:
                if (--countdown_ <= 0) {
                    if (device.installSucceeds) {
                        availability_ = SystemState::Ready;
                        SetState(SystemState::Ready);
                    } else {
                        // Without this flag the next step would start the install again.
                        // SessionEnabled clears it when a session is enabled in NeedsInstall.
                        installDeclined_ = true;
                        SetState(SystemState::NeedsInstall);
                    }
                }
                break;
            case SystemState::Ready:
                if (running) {
                    countdown_ = device.framesToTracking;
                    SetState(SystemState::SessionInitializing);
                }
                break;
            case SystemState::SessionInitializing:
                // While tracking is lost the countdown stands still, because the decrement is not
                // reached; it goes on from the same value afterwards.
                if (!running) {
                    SetState(SystemState::Ready);
                } else if (!trackingLost_ && --countdown_ <= 0) {
                    SetState(SystemState::SessionTracking);
                }
                break;
            case SystemState::SessionTracking:
                if (!running) {
                    SetState(SystemState::Ready);
                } else if (trackingLost_) {
                    // Regaining tracking must not cost the full start-up time: from 0 the next
                    // step without loss counts to -1 and returns to SessionTracking.
                    countdown_ = 0;
                    SetState(SystemState::SessionInitializing);
                }
                break;
            // SessionEnabled leads out of None; nothing in this class leads out of Unsupported.
            case SystemState::None:
            case SystemState::Unsupported:
                break;
        }
    }

    SystemState state_ = SystemState::None;
    // Kept apart from state_, which moves on to the session states while this stays at the check's
    // answer.
    SystemState availability_ = SystemState::None;
    Event<SystemState> stateChanged_;
    // Steps left in the current phase. The check, the install and the initializing phase share it,
    // so whatever enters one of them must set it first.
    int countdown_ = 0;
    bool installDeclined_ = false;
    // Not owned. MayInstall dereferences these pointers, so a session must report SessionDisabled
    // before it is destroyed.
    std::vector<Session*> sessions_;
    FrameParticipants participants_;
    std::vector<Feed> feeds_;
    std::vector<Anchor> anchors_;
};

// Goes through Framework(), so the first control call creates the simulated back end, and a later
// InstallFramework on that runtime throws.
SimulatedFramework& Simulated() {
    auto* simulated = dynamic_cast<SimulatedFramework*>(&Framework());
    if (simulated == nullptr)
        throw std::logic_error("the runtime's AR framework is not the simulated one");
    return *simulated;
}

}  // namespace

namespace detail {
std::shared_ptr<ArFramework> MakeSimulatedFramework(Runtime* runtime) {
    auto framework = std::make_shared<SimulatedFramework>();
    if (runtime != nullptr) {
        // The hook holds a plain pointer and does not keep the framework alive; the returned
        // shared_ptr must be kept for as long as the hook can run. Framework() stores it in the
        // runtime's slot.
        SimulatedFramework* raw = framework.get();
        runtime->AddHook(FramePhase::EarlyFrame, [raw] { raw->Step(); });
    }
    return framework;
}
}  // namespace detail

// ---- Device ---------------------------------------------------------------------------

const DeviceSettings& Device::Settings() {
    // The full qualification is needed: inside Device, plain Settings() would name this function
    // and call itself without end.
    return ::Engine::AR::Settings();
}
void Device::SetSettings(const DeviceSettings& settings) {
    ::Engine::AR::Settings() = settings;
}
bool Device::Configure(std::string_view support) {
    // Parsed before anything is written, so an unknown text leaves the present support in force.
    auto parsed = ParseDeviceSupport(support);
    if (!parsed) return false;
    ::Engine::AR::Settings().support = *parsed;
    return true;
}

// ---- Simulation -----------------------------------------------------------------------

bool Simulation::Active() {
    return dynamic_cast<SimulatedFramework*>(&Framework()) != nullptr;
}
std::uint64_t Simulation::StepCount() {
    return Simulated().steps_;
}
void Simulation::SetTrackingLost(bool lost) {
    Simulated().trackingLost_ = lost;
}
void Simulation::SetDevicePose(const Pose& pose) {
    Simulated().devicePose_ = pose;
}
Pose Simulation::DevicePose() {
    return Simulated().devicePose_;
}
void Simulation::SetLightEstimate(const LightEstimate& estimate) {
    Simulated().light_ = estimate;
}
void Simulation::SetRaycastSucceedsWithoutHits(bool on) {
    Simulated().emptySuccess_ = on;
}
// Hands out the live flags; a change applies from the next anchor call.
AnchorRefusals& Simulation::Refusals() {
    return Simulated().refusals_;
}

// The id is valid for further calls at once, before the manager knows the plane: a MovePlane
// queued straight after finds it, since the queue keeps call order.
TrackableId Simulation::AddPlane(const PlaneManager& manager, const PlaneSpec& spec) {
    const TrackableId id = NewTrackableId();
    Simulated().Queue(manager, {SimulatedFramework::Change::Kind::Add, id, spec});
    return id;
}
void Simulation::MovePlane(const PlaneManager& manager, TrackableId id, const Pose& pose) {
    // Only the pose of this spec is read for a move; its default boundary and tracking state do
    // not reach the plane.
    PlaneSpec spec;
    spec.pose = pose;
    Simulated().Queue(manager, {SimulatedFramework::Change::Kind::Move, id, spec});
}
void Simulation::SetPlaneBoundary(const PlaneManager& manager, TrackableId id,
                                  std::vector<Vector2> boundary) {
    PlaneSpec spec;
    spec.boundary = std::move(boundary);
    Simulated().Queue(manager, {SimulatedFramework::Change::Kind::Boundary, id, spec});
}
void Simulation::SetPlaneTrackingState(const PlaneManager& manager, TrackableId id,
                                       TrackingState state) {
    PlaneSpec spec;
    spec.trackingState = state;
    Simulated().Queue(manager, {SimulatedFramework::Change::Kind::Tracking, id, spec});
}
void Simulation::RemovePlane(const PlaneManager& manager, TrackableId id) {
    Simulated().Queue(manager, {SimulatedFramework::Change::Kind::Remove, id, {}});
}
void Simulation::RemoveAllPlanes(const PlaneManager& manager) {
    Simulated().Queue(manager, {SimulatedFramework::Change::Kind::RemoveAll, {}, {}});
}
std::size_t Simulation::PendingPlaneChanges(const PlaneManager& manager) {
    return Simulated().Pending(manager);
}

TrackableId Simulation::NewTrackableId() {
    // Shared by planes and anchors of all runtimes, so the two do not get equal ids. Incrementing
    // first makes 1 the first value handed out.
    static std::uint64_t next = 0;
    return TrackableId{++next};
}

}  // namespace Engine::AR
