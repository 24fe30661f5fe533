#pragma once
/// PolyPathLineRenderer: copies the PolyPath on its object into the LineRenderer on the
/// same object, in the object's local space. A component; both peers are looked up on
/// first use and held as Refs, so either may be destroyed first (nothing is drawn then).

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/LineRenderer.hpp"
#include "template/utils/PolyPath.hpp"

namespace Mirefold {

class PolyPathLineRenderer : public engine::Component {
    WHIRL_TYPE(PolyPathLineRenderer, engine::Component)

public:
    static void Describe(engine::TypeBuilder<PolyPathLineRenderer>& t);

    /// Rebuild every frame while the game runs; edits by tools always rebuild.
    bool autoUpdate = false;

    /// One line point per path point, at the point's local position. Does nothing when
    /// either peer is missing.
    void Rebuild();

protected:
    void OnUpdate() override;
    void OnEdited() override;

private:
    engine::Ref<PolyPath> polyPath_;
    engine::Ref<engine::LineRenderer> lineRenderer_;
};

}  // namespace Mirefold
