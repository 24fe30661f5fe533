/*
 * Draws the Bezier on the same object as a polyline by sampling each segment at even parameter
 * steps and writing the samples into the LineRenderer. Rebuild does all the work and runs on
 * start, after an edit, on request as an operation, and every frame with autoUpdate. It looks up
 * both components first and leaves the line untouched if either is absent.
 */
#include "template/utils/BezierLineRenderer.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace Mirefold {

void BezierLineRenderer::Describe(engine::TypeBuilder<BezierLineRenderer>& t) {
    t.Field("segmentCount", &BezierLineRenderer::segmentCount, "samples per segment, at least 1");
    t.Field("autoUpdate", &BezierLineRenderer::autoUpdate, "rebuild every frame");
    t.Operation("Rebuild", &BezierLineRenderer::Rebuild);
}

// A reference already found is kept; an empty one is looked up again at each call, so a component
// added later is picked up by the next Rebuild.
bool BezierLineRenderer::FindParts() {
    if (!bezier_) bezier_ = Owner().GetComponent<Bezier>();
    if (!line_) line_ = Owner().GetComponent<engine::LineRenderer>();
    if (bezier_ && line_) return true;
    engine::Log::Errorf("BezierLineRenderer", "'{}' needs a Bezier and a LineRenderer on the same object",
                        Owner().Name());
    return false;
}

void BezierLineRenderer::Rebuild() {
    if (!FindParts()) return;
    const std::vector<Bezier::Point>& points = bezier_->controlPoints;
    const int n = static_cast<int>(points.size());
    const int samples = SegmentCount() + 1;
    const bool loop = bezier_->loop;
    // The test for 0 keeps an empty open path from giving -1 segments and a negative position
    // count.
    const int segments = n == 0 ? 0 : (loop ? n : n - 1);

    // The samples come straight from the control points, which are in the object's own space.
    line_->useWorldSpace = false;
    line_->loop = loop;
    // Each segment writes both of its ends, so joints appear twice: 3 open points with a
    // SegmentCount() of 4 give 2 * 5 = 10 positions, and positions 4 and 5 coincide.
    line_->SetPositionCount(segments * samples);
    for (int i = 0; i < segments; ++i) {
        const Bezier::Point& from = points[i];
        const Bezier::Point& to = points[(i + 1) % n];
        for (int j = 0; j < samples; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(SegmentCount());
            line_->SetPosition(j + i * samples, Bezier::BezierPathCalculation(from.position, from.outTangentHandle,
                                                                             to.inTangentHandle, to.position, t));
        }
    }
}

// There is no edit mode at run time: a path is drawn once when it starts and again
// whenever a tool edits it; autoUpdate follows paths changed by code.
void BezierLineRenderer::OnStart() { Rebuild(); }
void BezierLineRenderer::OnEdited() {
    if (IsActiveAndEnabled()) Rebuild();
}
void BezierLineRenderer::OnUpdate() {
    if (autoUpdate) Rebuild();
}

}  // namespace Mirefold
