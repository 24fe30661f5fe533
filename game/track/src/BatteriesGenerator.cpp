#include "game/track/BatteriesGenerator.hpp"

#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "game/player/Level.hpp"

using engine::Vector3;

void BatteriesGenerator::Describe(engine::TypeBuilder<BatteriesGenerator>& t) {
    t.Field("batteryPrefab", &BatteriesGenerator::batteryPrefab, "the battery template").Required();
    t.Field("leftMost", &BatteriesGenerator::leftMost, "one end marker; batteries start at the midpoint").Required();
    t.Field("rightMost", &BatteriesGenerator::rightMost, "the other end marker").Required();
    t.Field("maxHeight", &BatteriesGenerator::maxHeight, "largest random height above the midpoint");
    t.Field("maxHorizontalOffset", &BatteriesGenerator::maxHorizontalOffset, "largest random offset along z");
    t.Field("minDelay", &BatteriesGenerator::minDelay, "shortest pause before a battery, seconds");
    t.Field("maxDelay", &BatteriesGenerator::maxDelay, "longest pause before a battery, seconds");
    t.Operation("StartGenerating", &BatteriesGenerator::StartGenerating);
}

void BatteriesGenerator::StartGenerating() { StartRoutine(CRRepeatedlyGenerate()); }

engine::Routine BatteriesGenerator::CRRepeatedlyGenerate() {
    engine::Ref<Level> level = GetWorld().FindObjectOfType<Level>();
    // A gone level counts as ended: nothing is left to drop batteries for.
    while (level && !level->isEnded) {
        co_await engine::WaitSeconds(GetWorld().GetRandom().Range(minDelay, maxDelay));
        Generate();
    }
}

// Height and offset are drawn around the midpoint of the markers: with ends at z = -2 and z = 4
// and a horizontal offset of 1.5, z lies between -0.5 and 2.5. Does nothing if the template or a
// marker is missing.
void BatteriesGenerator::Generate() {
    if (!batteryPrefab || !leftMost || !rightMost) return;
    const Vector3 base = (leftMost->Position() + rightMost->Position()) * 0.5f;
    auto& random = GetWorld().GetRandom();
    const float offset = random.Range(-maxHorizontalOffset, maxHorizontalOffset);
    const float height = random.Range(0.0f, maxHeight);
    auto& spawned = engine::Instantiate(GetWorld(), *batteryPrefab, {base.x, base.y + height, base.z + offset},
                                        engine::Quaternion::LookRotation({-1, 0, 0}), &GetTransform());
    battery = &spawned;
    // Starts at zero scale so the battery isn't seen at full size before OnUpdate first scales it.
    spawned.GetTransform().SetLocalScale(Vector3::Zero());
    t = 0;
}

void BatteriesGenerator::OnUpdate() {
    if (t < 0) return;
    // The factor 2 makes the growth last half a second.
    t += 2.0f * DeltaTime();
    // A battery collected while still growing is gone here, so the clock is simply switched off.
    if (battery) {
        battery->GetTransform().SetLocalScale(Vector3::Lerp(Vector3::Zero(), Vector3::One(), t));
        if (t < 1) return;
    }
    t = -1;
}
