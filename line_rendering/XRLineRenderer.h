#pragma once
// A mesh-chain line through a fixed list of positions, optionally closed into a loop,
// with the base's width curve and colour gradient laid along it.
//
// Elements for n points: element 2i is the point element on point i, element 2i+1 the
// pipe from point i to point i+1, and with a loop element 2n-1 the closing pipe from the
// last point back to the first: E = max(2n - 1 + L, 0) elements, L = 1 for a loop. Point i
// lies at t_i = i x step, step = 1 / max(n - 1 + L, 1) (1 for an empty line), reached by
// adding the step once per point; the closing pipe ends at n x step.
//
// Whether the positions are world or local coordinates is the material's shader's choice;
// the line mirrors the material's "_WorldData" float in useWorldSpace. A write that keeps
// the element count rewrites only the channel it changes; any change of the count is a
// full rebuild (Initialize). The upload happens once, after the frame.
#include <span>
#include <vector>

#include "line_rendering/MeshChainRenderer.h"

namespace LineRendering {

class XRLineRenderer final : public MeshChainRenderer {
public:
    static void DeclareFields(Engine::FieldSet<XRLineRenderer>& f) {
        f("m_Positions", &XRLineRenderer::m_Positions);
        // Scene data written before the field was renamed.
        f("m_UseWorldSpace", &XRLineRenderer::m_UseWorldSpace)("m_WorldSpaceData",
                                                               &XRLineRenderer::m_UseWorldSpace);
        f("m_Loop", &XRLineRenderer::m_Loop);
    }

    bool loop() const { return m_Loop; }
    void SetLoop(bool value);
    bool useWorldSpace() const { return m_UseWorldSpace; }

    // Material writes also re-read "_WorldData".
    void SetMaterial(std::shared_ptr<Engine::Material> value) override;
    void SetMaterials(std::vector<std::shared_ptr<Engine::Material>> value) override;
    void SetSharedMaterial(std::shared_ptr<Engine::Material> value) override;
    void SetSharedMaterials(std::vector<std::shared_ptr<Engine::Material>> value) override;

    // Point `index`; an index out of range is logged and gives the origin.
    Engine::Vector3 GetPosition(int index) const;
    // Moves point `index` and rewrites the elements that touch it; an index out of range
    // is logged and ignored.
    void SetPosition(int index, const Engine::Vector3& position);
    // Copies the points into `positions` from its start, as many as fit; returns how many
    // were copied.
    int GetPositions(std::span<Engine::Vector3> positions) const;
    // Adopts the points. With the same count only the positions are rewritten (sizes and
    // colours stay: every point keeps its t); with another count the line is rebuilt, with
    // the warning "New positions does not match size of existing array.  Adjusting vertex
    // count as well" unless knownSizeChange.
    void SetPositions(std::vector<Engine::Vector3> newPositions, bool knownSizeChange = false);
    // Resizes the point list (new points at the origin, a negative count is 0) and rebuilds.
    void SetVertexCount(int count);
    int GetVertexCount() const { return static_cast<int>(m_Positions.size()); }
    std::span<const Engine::Vector3> positions() const { return m_Positions; }

    void Initialize() override;
    bool NeedsReinitialize() override;

protected:
    void UpdateColors() override;
    void UpdateWidth() override;

private:
    int ElementCount() const;
    void CopyWorldSpaceDataFromMaterial();
    void MarkChanged(MeshRefreshFlag channels);
    void SetChainBounds(const Engine::Vector3& min, const Engine::Vector3& max);

    std::vector<Engine::Vector3> m_Positions;
    bool m_UseWorldSpace = false;
    bool m_Loop = false;
};

}  // namespace LineRendering
