#pragma once
// The feature-point display: a point cloud object and the manager that switches
// feature-point detection on and off (its enabled flag).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine::AR {

class PointCloud : public Component {
public:
    std::vector<Vector3> positions;  // feature points in the cloud's space
    static void DeclareFields(FieldSet<PointCloud>& f) { f("positions", &PointCloud::positions); }
};

class PointCloudManager : public Component {
public:
    // The cloud the manager shows; may be none.
    Ref<PointCloud> pointCloud;
    static void DeclareFields(FieldSet<PointCloudManager>& f) {
        f("pointCloud", &PointCloudManager::pointCloud);
    }
};

}  // namespace Engine::AR
