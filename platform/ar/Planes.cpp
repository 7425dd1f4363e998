/*
 * Turns the framework's plane changes into scene objects and answers geometric questions about
 * each plane's boundary polygon. A step takes the pending changes, applies them in order to the
 * manager's list while collecting what was added, updated and removed, then raises the events and
 * lastly destroys the removed objects. The list holds references that become null when a plane's
 * object is destroyed elsewhere, so the lookups skip null entries. The manager writes a plane's
 * id, state and boundary directly; other code only reads them.
 */
#include "platform/ar/Planes.h"

#include <algorithm>
#include <cmath>

#include "platform/ar/Session.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Renderer.h"

namespace Engine::AR {

// ---- Plane ----------------------------------------------------------------------------

TrackingState Plane::trackingState() const {
    // The stored state stays as detected, so the plane reads as Tracking again as soon as the
    // session does, without a new plane change.
    if (state_ == TrackingState::Tracking && Framework().State() != SystemState::SessionTracking)
        return TrackingState::Limited;
    return state_;
}

Pose Plane::pose() const {
    return Pose{transform().Position(), transform().Rotation()};
}
Vector3 Plane::normal() const {
    return transform().Up();
}

Vector2 Plane::size() const {
    if (boundary_.empty()) return Vector2(0.0f);
    Vector2 mn = boundary_.front();
    Vector2 mx = mn;
    for (const Vector2& p : boundary_) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return mx - mn;
}

// Counts the polygon edges crossed by a ray from the point towards +x; an odd count means inside.
// For the square from -0.5 to 0.5 and the point (0, 0), the edge at x = -0.5 lies behind and the
// one at x = 0.5 is crossed, giving one crossing and true.
bool Plane::PolygonContains(const Vector2& point) const {
    bool inside = false;
    const std::size_t n = boundary_.size();
    // j trails i by one, starting at the last corner so that the closing edge is tested too. With
    // no corners n - 1 wraps around, but the loop body never runs and the result is false.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2& a = boundary_[i];
        const Vector2& b = boundary_[j];
        if ((a.y > point.y) != (b.y > point.y)) {
            // The ends of the edge lie on different sides of point.y, so b.y - a.y cannot be zero
            // here.
            const float x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (point.x < x) inside = !inside;
        }
    }
    return inside;
}

// Points on the rectangle's edge count as inside.
bool Plane::BoundsContain(const Vector2& point) const {
    if (boundary_.empty()) return false;
    Vector2 mn = boundary_.front();
    Vector2 mx = mn;
    for (const Vector2& p : boundary_) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return point.x >= mn.x && point.x <= mx.x && point.y >= mn.y && point.y <= mx.y;
}

void Plane::SetBoundary(std::vector<Vector2> boundary) {
    // A plane reported without a polygon gets a square of 1 by 1 around its origin, so after this
    // call the boundary is never empty and front() below is valid.
    if (boundary.empty()) boundary = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    boundary_ = std::move(boundary);
    // The renderers' bounds follow the polygon, so that the planes' visibility is right.
    Vector2 mn = boundary_.front();
    Vector2 mx = mn;
    for (const Vector2& p : boundary_) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    // Centre and full size of the rectangle: corners (0, 0) and (2, 4) give centre (1, 2) and size
    // (2, 4), placed in x and z with no height.
    const Vector2 c = (mn + mx) * 0.5f;
    const Vector2 s = mx - mn;
    for (Renderer* r : sceneObject()->GetComponents<Renderer>()) {
        r->SetLocalBounds(Bounds(Vector3(c.x, 0.0f, c.y), Vector3(s.x, 0.0f, s.y)));
    }
}

// ---- PlaneManager ---------------------------------------------------------------------

PlaneManager::~PlaneManager() {
    Framework().Leave(*this);
}

// Without a template there is no template object, and MakePlane then leaves the materials as they
// are.
void PlaneManager::OnCreate() {
    if (!planePrefab) return;
    SceneObject* proto = Instantiate(planePrefab, &transform());
    if (proto == nullptr) return;
    proto->SetActive(false);
    proto->SetName(proto->name() + " (template)");
    prototype_.Reset(proto);
}

void PlaneManager::OnEnable() {
    Framework().Enlist(*this);
}
void PlaneManager::OnDisable() {
    Framework().Leave(*this);
}

// Counts live planes only, since entries of destroyed planes stay in the list until a step with
// changes clears them out.
std::size_t PlaneManager::trackableCount() const {
    return static_cast<std::size_t>(std::count_if(
        planes_.begin(), planes_.end(), [](const Ref<Plane>& p) { return p != nullptr; }));
}

std::vector<Plane*> PlaneManager::trackables() const {
    std::vector<Plane*> out;
    GetPlanes(out);
    return out;
}

void PlaneManager::GetPlanes(std::vector<Plane*>& out) const {
    out.clear();
    for (const Ref<Plane>& p : planes_) {
        if (Plane* plane = p.get()) out.push_back(plane);
    }
}

Plane* PlaneManager::GetPlane(TrackableId id) const {
    for (const Ref<Plane>& p : planes_) {
        Plane* plane = p.get();
        if (plane != nullptr && plane->trackableId() == id) return plane;
    }
    return nullptr;
}

Transform* PlaneManager::PlaneParent() {
    if (SessionOrigin* origin = GetComponent<SessionOrigin>()) return origin->trackablesParent();
    return &transform();
}

// Builds the object for a newly reported plane. The caller adds it to the list.
Plane* PlaneManager::MakePlane(const PlaneData& data) {
    const TrackableId id = data.id;
    Transform* parent = PlaneParent();
    SceneObject* o = planePrefab ? Instantiate(planePrefab, parent) : nullptr;
    if (o == nullptr) o = SceneObject::Create("ARPlane", parent);
    // The template may itself be inactive, so the new object is switched on explicitly.
    o->SetActive(true);
    o->SetName("ARPlane " + std::to_string(id.value));
    Plane* plane = o->GetComponent<Plane>();
    // A template without a Plane component still works, as the component is added here.
    if (plane == nullptr) plane = o->AddComponent<Plane>();
    plane->id_ = id;
    plane->state_ = data.trackingState;
    o->transform().SetPositionAndRotation(data.pose.position, data.pose.rotation);
    // Share the template object's materials, renderer by renderer.
    if (SceneObject* proto = prototype_.get()) {
        // The two lists are paired by index, which relies on both objects being copies of the same
        // template with their renderers in the same order. Inactive children are included because
        // the template object is itself inactive. The shorter list sets the limit, so surplus
        // renderers keep their own material.
        const std::vector<Renderer*> from = proto->GetComponentsInChildren<Renderer>(true);
        const std::vector<Renderer*> to = o->GetComponentsInChildren<Renderer>(true);
        for (std::size_t i = 0; i < std::min(from.size(), to.size()); ++i) {
            to[i]->SetSharedMaterial(from[i]->sharedMaterial());
        }
    }
    plane->SetBoundary(data.boundary);
    return plane;
}

void PlaneManager::FrameworkStep() {
    std::vector<PlaneChange> changes = Framework().TakePlaneChanges(*this);
    // Steps without changes end here, so they raise no events.
    if (changes.empty()) return;
    PlaneList added;
    PlaneList updated;
    PlaneList removed;
    auto listed = [](const PlaneList& list, const Plane* plane) {
        return std::find(list.begin(), list.end(), plane) != list.end();
    };
    for (PlaneChange& c : changes) {
        // Looked up afresh for each change, because earlier changes in the same batch may have
        // added or erased entries.
        auto it = std::find_if(planes_.begin(), planes_.end(), [&](const Ref<Plane>& p) {
            return p && p->trackableId() == c.plane.id;
        });
        Plane* plane = it != planes_.end() ? it->get() : nullptr;
        switch (c.kind) {
            case PlaneChange::Kind::Added:
                if (plane != nullptr) break;  // held already
                if (Plane* made = MakePlane(c.plane)) {
                    planes_.emplace_back(made);
                    added.emplace_back(made);
                }
                break;
            case PlaneChange::Kind::Updated:
                if (plane == nullptr) break;
                plane->transform().SetPositionAndRotation(c.plane.pose.position,
                                                          c.plane.pose.rotation);
                // The polygon is moved out of the change, which is not read for it again.
                plane->SetBoundary(std::move(c.plane.boundary));
                plane->state_ = c.plane.trackingState;
                // Several updates of one plane in a batch are reported once, with the last one's
                // values already applied.
                if (!listed(added, plane) && !listed(updated, plane)) updated.emplace_back(plane);
                break;
            case PlaneChange::Kind::Removed:
                if (plane == nullptr) break;
                // The reference is copied before the erase, which invalidates the iterator. A
                // plane added and removed in one batch ends up in both the added and the removed
                // list.
                removed.push_back(*it);
                planes_.erase(it);
                break;
        }
    }
    std::erase_if(planes_, [](const Ref<Plane>& p) { return p == nullptr; });
    // The events are raised only after the whole batch is applied, so listeners that query the
    // manager see the final list. They receive the local lists, not planes_.
    if (!added.empty()) planesAdded.Invoke(added);
    if (!updated.empty()) planesUpdated.Invoke(updated);
    if (!removed.empty()) planesRemoved.Invoke(removed);
    for (const Ref<Plane>& r : removed) {
        Plane* plane = r.get();
        // Listeners may have destroyed the plane or its object in the meantime, so this is checked
        // again for each entry.
        if (plane == nullptr || plane->IsDestroyPending() ||
            plane->sceneObject()->IsDestroyPending())
            continue;
        if (!plane->destroyOnRemoval) continue;
        plane->sceneObject()->SetActive(false);
        Destroy(plane->sceneObject());
    }
}

}  // namespace Engine::AR
