#pragma once
/// BatteriesGenerator: drops batteries into the boss arena at random intervals from
/// the boss stage until the level has ended (one more battery follows a wait during
/// which it ended). Each battery appears around the midpoint of two markers, as a child
/// of the generator, and grows from nothing to full size in 0.5 s.

#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/ObjectTemplate.hpp"

class BatteriesGenerator : public engine::Component {
    WHIRL_TYPE(BatteriesGenerator, engine::Component)

public:
    static void Describe(engine::TypeBuilder<BatteriesGenerator>& t);

    engine::Ref<engine::ObjectTemplate> batteryPrefab;
    engine::Ref<engine::Transform> leftMost;
    engine::Ref<engine::Transform> rightMost;
    float maxHeight = 2;            ///< units above the midpoint, at most
    float maxHorizontalOffset = 3;  ///< units either way along z
    float minDelay = 1;             ///< seconds
    float maxDelay = 3;
    engine::Ref<engine::SceneObject> battery;  ///< the latest battery
    float t = -1;                              ///< growth of `battery`; -1 when none runs

    void StartGenerating();
    /// The generation loop; the caller runs it on this component.
    engine::Routine CRRepeatedlyGenerate();

protected:
    void OnUpdate() override;

private:
    void Generate();
};
