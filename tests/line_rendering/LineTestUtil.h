#pragma once
// A runtime on a stepped clock with one scene, and an object to put line renderers on.
#include <gtest/gtest.h>

#include <memory>

#include "line_rendering/LineRenderingTypes.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Renderer.h"
#include "tests/platform/math/MathTestUtil.h"

namespace LineTest {

class LineFixture : public ::testing::Test {
protected:
    explicit LineFixture(double step = 0.1)
        : runtime(std::make_unique<Engine::SteppedClock>(step)) {
        LineRendering::RegisterLineRenderingTypes(runtime.types());
        Engine::Scene* scene = runtime.scenes().CreateScene("Main");
        runtime.scenes().SetActiveScene(scene);
    }
    Engine::SceneObject* Object(const char* name = "Line") {
        return Engine::SceneObject::Create(name);
    }
    const Engine::Mesh& MeshOf(Engine::SceneObject* o) {
        return *o->GetComponent<Engine::MeshFilter>()->sharedMesh();
    }
    Engine::Runtime runtime;
};

}  // namespace LineTest
