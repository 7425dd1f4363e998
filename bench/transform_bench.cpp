// Cost of reading world values of transforms (run: build/<preset>/bench/transform_bench).
//   BM_SceneMatrixReads/N    world matrix and position of N renderer-like objects, as a
//                            frame's renderer reads them (objects 4 levels deep under a
//                            few groups), nothing moved since the last read
//   BM_SceneMovedRootReads/N the same after the scene's root moved (every value changes)
//   BM_DeepLeafRead/D        world matrix, position and rotation of the leaf of a chain
//                            of D transforms, nothing moved
//   BM_DeepLeafMovedRead/D   the same with the chain's root moved before each read
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/Transform.h"

namespace {

using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;

// root / 10 groups / 10 sub-groups / N/100 leaves each.
struct Scene {
    std::vector<std::unique_ptr<Transform>> all;
    std::vector<Transform*> leaves;
    Transform* root = nullptr;

    explicit Scene(int leafCount) {
        root = Add(nullptr, 0);
        const int perGroup = leafCount / 100;
        for (int g = 0; g < 10; ++g) {
            Transform* group = Add(root, g);
            for (int s = 0; s < 10; ++s) {
                Transform* sub = Add(group, s);
                for (int l = 0; l < perGroup; ++l) leaves.push_back(Add(sub, l));
            }
        }
    }
    Transform* Add(Transform* parent, int i) {
        all.push_back(std::make_unique<Transform>(nullptr));
        Transform* t = all.back().get();
        t->SetParent(parent, false);
        t->SetLocalPosition(Vector3(0.1f * static_cast<float>(i), 0.5f, -0.2f));
        t->SetLocalEulerAngles(Vector3(0.0f, 7.0f * static_cast<float>(i), 3.0f));
        t->SetLocalScale(Vector3(1.0f + 0.01f * static_cast<float>(i)));
        return t;
    }
};

void ReadAll(const Scene& scene) {
    for (const Transform* t : scene.leaves) {
        benchmark::DoNotOptimize(t->LocalToWorldMatrix());
        benchmark::DoNotOptimize(t->Position());
    }
}

void BM_SceneMatrixReads(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    ReadAll(scene);
    for (auto _ : state) ReadAll(scene);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(scene.leaves.size()));
}
BENCHMARK(BM_SceneMatrixReads)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SceneMovedRootReads(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.001f;
        scene.root->SetLocalPosition(Vector3(x, 0.0f, 0.0f));
        ReadAll(scene);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(scene.leaves.size()));
}
BENCHMARK(BM_SceneMovedRootReads)->Arg(1000)->Unit(benchmark::kMicrosecond);

struct Chain {
    std::vector<std::unique_ptr<Transform>> all;
    explicit Chain(int depth) {
        for (int i = 0; i < depth; ++i) {
            all.push_back(std::make_unique<Transform>(nullptr));
            Transform* t = all.back().get();
            if (i > 0) t->SetParent(all[static_cast<std::size_t>(i) - 1].get(), false);
            t->SetLocalPosition(Vector3(0.0f, 0.1f, 0.0f));
            t->SetLocalEulerAngles(Vector3(0.0f, 0.0f, 2.0f));
        }
    }
    Transform& root() { return *all.front(); }
    Transform& leaf() { return *all.back(); }
};

void ReadLeaf(const Transform& leaf) {
    benchmark::DoNotOptimize(leaf.LocalToWorldMatrix());
    benchmark::DoNotOptimize(leaf.Position());
    benchmark::DoNotOptimize(leaf.Rotation());
}

void BM_DeepLeafRead(benchmark::State& state) {
    Chain chain(static_cast<int>(state.range(0)));
    for (auto _ : state) ReadLeaf(chain.leaf());
}
BENCHMARK(BM_DeepLeafRead)->Arg(8)->Arg(32);

void BM_DeepLeafMovedRead(benchmark::State& state) {
    Chain chain(static_cast<int>(state.range(0)));
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.001f;
        chain.root().SetLocalPosition(Vector3(x, 0.0f, 0.0f));
        ReadLeaf(chain.leaf());
    }
}
BENCHMARK(BM_DeepLeafMovedRead)->Arg(8)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
