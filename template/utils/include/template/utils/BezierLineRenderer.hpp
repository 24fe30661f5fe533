#pragma once
/// BezierLineRenderer: writes sampled positions of the Bezier on its own object into
/// the line renderer on the same object, in local space. Both are looked up on first
/// use and must live on this object; nothing else is kept.

#include "engine/core/Component.hpp"
#include "engine/render/LineRenderer.hpp"
#include "template/utils/Bezier.hpp"

namespace Mirefold {

class BezierLineRenderer : public engine::Component {
    WHIRL_TYPE(BezierLineRenderer, engine::Component)

public:
    static void Describe(engine::TypeBuilder<BezierLineRenderer>& t);

    /// Samples per segment; fewer than 1 counts as 1 (see SegmentCount).
    int segmentCount = 20;
    /// Rebuild every frame (paths moved by code or animation).
    bool autoUpdate = false;

    int SegmentCount() const { return segmentCount < 1 ? 1 : segmentCount; }

    /// Each segment gives SegmentCount() + 1 positions; a joint is written by both of
    /// the segments that meet there.
    void Rebuild();

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnEdited() override;

private:
    bool FindParts();

    engine::Ref<Bezier> bezier_;
    engine::Ref<engine::LineRenderer> line_;
};

}  // namespace Mirefold
