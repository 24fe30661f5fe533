/*
 * Copies the points of a PolyPath into the LineRenderer on the same object: on request, after an
 * edit, or on each OnUpdate while autoUpdate is set.
 */
#include "template/behaviour/PolyPathLineRenderer.hpp"

#include "engine/core/SceneObject.hpp"

namespace Mirefold {

void PolyPathLineRenderer::Describe(engine::TypeBuilder<PolyPathLineRenderer>& t) {
    t.Field("autoUpdate", &PolyPathLineRenderer::autoUpdate,
            "rebuild the line every frame while playing");
    t.Operation("Rebuild", &PolyPathLineRenderer::Rebuild);
}

void PolyPathLineRenderer::Rebuild() {
    // Looked up only while empty, so a component added later is found by the next Rebuild.
    if (!polyPath_) polyPath_ = Owner().GetComponent<PolyPath>();
    if (!lineRenderer_) lineRenderer_ = Owner().GetComponent<engine::LineRenderer>();
    if (!polyPath_ || !lineRenderer_) return;
    const std::vector<PolyPath::Point>& points = polyPath_->points;
    lineRenderer_->SetPositionCount(static_cast<int>(points.size()));
    // The positions go in unconverted, so the line reads them relative to its own object.
    lineRenderer_->useWorldSpace = false;
    for (size_t i = 0; i < points.size(); ++i)
        lineRenderer_->SetPosition(static_cast<int>(i), points[i].position);
}

void PolyPathLineRenderer::OnUpdate() {
    if (autoUpdate) Rebuild();
}

// Outside play, tools are the only thing that changes the path, and they report it here.
void PolyPathLineRenderer::OnEdited() {
    Rebuild();
}

}  // namespace Mirefold
