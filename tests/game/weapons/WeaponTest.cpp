// Weapon holders: which type they show, their size, the flight onto an arm and the
// drop at death.

#include "game/GameFixture.hpp"

#include <gmock/gmock.h>

#include <limits>

namespace game::testing {
namespace {

class WeaponTest : public GameFixture {};

TEST_F(WeaponTest, TheFirstActiveChildIsTheTypeAndItsBladeGunAndTrailsAreFound) {
    auto& holder = Holder("Arm", {"Plain", "BladeGun", "GunOnly"}, 1);
    // A type that is both blade and gun: add a gun to the blade type.
    holder.Owner().Child(1).AddComponent<Gun>();
    // The gun is added before this first frame, in which the holder looks at its active child and
    // collects blade, gun and trails.
    StepFrames(1);
    EXPECT_EQ(holder.index, 1);
    EXPECT_EQ(holder.weaponType.Get(), &holder.Owner().Child(1).GetTransform());
    EXPECT_TRUE(holder.lethal);
    EXPECT_TRUE(holder.gun);
    EXPECT_TRUE(holder.isRanged);
    EXPECT_EQ(holder.trails.size(), 1u);
}

TEST_F(WeaponTest, AHolderWithNoActiveChildShowsNothingAndIgnoresEveryRequest) {
    auto& holder = Holder("Arm", {"BladeA", "GunB"}, -1);
    StepFrames(1);
    EXPECT_FALSE(holder.weaponType);
    EXPECT_TRUE(holder.trails.empty());
    holder.SetTrailEnable(true);
    holder.Fire({0, 0, 1});
    holder.UnArmed();
    StepFrames(1);
    // Still two children: UnArmed detached nothing.
    EXPECT_EQ(holder.Owner().ChildCount(), 2);
}

struct SizeCase {
    const char* name;
    float minSize, maxSize;
    bool startMinSize;
    std::vector<float> changes;
    // Expected `currentSize`, a factor on the holder's own scale rather than the scale itself.
    float size;
};

class WeaponSizes : public WeaponTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WeaponSizes, StayWithinTheirBoundsAndScaleTheHolder) {
    const auto& c = GetParam();
    auto& holder = Holder("Arm", {"BladeA"}, 0);
    // A base scale other than 1 shows that the size multiplies it: size 1.5 must give 3, not 1.5.
    holder.GetTransform().SetLocalScale({2, 2, 2});
    holder.minSize = c.minSize;
    holder.maxSize = c.maxSize;
    // Bounds and start choice are set before the first frame, since the starting size is worked
    // out then: `minSize` when true, otherwise 1 clamped to the bounds.
    holder.startMinSize = c.startMinSize;
    StepFrames(1);
    // Clamping follows each change, not just the last. With bounds 0.5 to 2, {5, -0.5} goes from
    // 0.5 to 5.5, held at 2, then to 1.5; summing first would end at 2. {-3, 0.25} goes from 1 to
    // -2, held at 0.5, then to 0.75.
    for (float change : c.changes) holder.ChangeSize(change);
    EXPECT_FLOAT_EQ(holder.currentSize, c.size);
    EXPECT_FLOAT_EQ(holder.GetTransform().LocalScale().x, 2 * c.size);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WeaponSizes,
    ::testing::Values(SizeCase{"StartsAtMinimum", 0.5f, 2, true, {}, 0.5f},
                      SizeCase{"StartsAtOne", 0.5f, 2, false, {}, 1},
                      SizeCase{"StartAtOneClampedUpToMinimum", 1.5f, 3, false, {}, 1.5f},
                      SizeCase{"GrowthStopsAtMaximum", 0.5f, 2, true, {5}, 2},
                      SizeCase{"ShrinkingStartsFromTheBoundNotTheSum", 0.5f, 2, true, {5, -0.5f}, 1.5f},
                      SizeCase{"ShrinkingStopsAtMinimum", 0.5f, 2, false, {-3, 0.25f}, 0.75f}),
    CaseName());

TEST_F(WeaponTest, ASizeThatIsNotFiniteIsRefusedAndTheSizeStays) {
    auto& holder = Holder("Arm", {"BladeA"}, 0);
    holder.minSize = 0.5f;
    holder.maxSize = 2;
    StepFrames(1);
    holder.ChangeSize(0.5f);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        holder.ChangeSize(bad);
        holder.SetSize(-bad);
    }
    EXPECT_FLOAT_EQ(holder.currentSize, 1);
    EXPECT_FLOAT_EQ(holder.GetTransform().LocalScale().x, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Weapon.ChangeSize: amount is NaN"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Weapon.SetSize: size is -inf"), 1);
    holder.ChangeSize(-0.25f);  // and later changes still work from there
    EXPECT_FLOAT_EQ(holder.currentSize, 0.75f);
}

TEST_F(WeaponTest, SetIndexShowsTheNewTypeAndLeavesTheOldOneAsItWas) {
    auto& holder = Holder("Arm", {"BladeA", "GunB"}, 0);
    StepFrames(1);
    holder.SetIndex(1);
    // The old child is not switched off; `index`, `lethal` and `gun` follow the new child alone,
    // so a caller that wants one visible model must hide the old one itself.
    EXPECT_TRUE(holder.Owner().Child(0).IsActiveSelf());
    EXPECT_TRUE(holder.Owner().Child(1).IsActiveSelf());
    EXPECT_EQ(holder.index, 1);
    EXPECT_FALSE(holder.lethal);
    EXPECT_TRUE(holder.gun);
    holder.SetIndex(7);  // not a child of this holder: nothing changes
    EXPECT_EQ(holder.index, 1);
}

class WeaponFlight : public WeaponTest {
protected:
    WeaponFlight() {
        auto& fighter = At("Fighter", {0, 0, 0});
        fighter.SetLayer(3);
        // The arm holder hangs from this pivot and the flying weapon joins it too, so their local
        // positions can be compared directly.
        pivot = &Create("Pivot", &fighter.GetTransform());
        arm = &Holder("ArmHolder", {"BladeA", "GunB"}, -1, &pivot->GetTransform());
        arm->Owner().SetLayer(3);
        arm->GetTransform().SetLocalPosition({1, 2, 0});
        arm->Owner().Child(1).GetTransform().SetLocalPosition({0, 0.5f, 0});
        flying = &Holder("Pickup", {"BladeA", "GunB"}, 1);
        flying->GetTransform().SetPosition({0, 0, 10});
        flying->showTrailWhenSnap = true;
    }
    engine::SceneObject* pivot = nullptr;
    Weapon* arm = nullptr;
    Weapon* flying = nullptr;
};

TEST_F(WeaponFlight, TakesHalfASecondThenHandsItsTypeToTheArmAndVanishes) {
    StepFrames(1);
    flying->Snap(arm->GetTransform());
    EXPECT_EQ(flying->GetTransform().Parent(), &pivot->GetTransform());
    // Even the inactive child takes layer 3, the layer of the fighter and the arm.
    EXPECT_EQ(flying->Owner().Child(0).Layer(), 3);
    // 29 frames of 1/60 s are 0.483 s, still in flight with `t` at 0 or more; the 30th completes
    // 0.5 s, and `t` becomes -1.
    StepFrames(29);
    EXPECT_GE(flying->t, 0);
    EXPECT_FALSE(arm->weaponType);
    StepFrames(1);
    EXPECT_EQ(flying->t, -1);
    EXPECT_TRUE(flying->isSnapped);
    EXPECT_EQ(arm->index, 1);
    EXPECT_TRUE(arm->gun);
    EXPECT_TRUE(engine::Vector3::Distance(flying->GetTransform().LocalPosition(), {1, 2, 0}) < 1e-4f);
    // The landed weapon shrinks to nothing at once, but its object goes about a second later: it
    // is still there after 0.95 s and gone after 1.05 s.
    EXPECT_EQ(flying->GetTransform().LocalScale(), engine::Vector3::Zero());
    engine::Ref<engine::SceneObject> gone = &flying->Owner();
    StepSeconds(0.95f);
    EXPECT_TRUE(gone);
    StepSeconds(0.1f);
    EXPECT_FALSE(gone);
}

TEST_F(WeaponFlight, FollowsAnArmThatMovesDuringTheFlight) {
    StepFrames(1);
    flying->Snap(arm->GetTransform());
    StepFrames(10);
    arm->GetTransform().SetLocalPosition({-3, 1, 0});
    // 10 + 20 frames make the same half second; landing at the new place means the target is read
    // during the flight, not stored by Snap.
    StepFrames(20);
    EXPECT_TRUE(engine::Vector3::Distance(flying->GetTransform().LocalPosition(), {-3, 1, 0}) < 1e-4f);
}

TEST_F(WeaponFlight, ALongFirstFrameLandsAtOnce) {
    StepFrames(1);
    flying->Snap(arm->GetTransform());
    GetWorld().SetTimeScale(2);  // 0.3 s of real time is 0.6 s of game time
    StepFrames(1, 0.3f);
    // The step overshoots the half second, so landing has to happen on reaching or passing the
    // end, not on hitting it exactly.
    EXPECT_TRUE(flying->isSnapped);
    EXPECT_EQ(arm->index, 1);
}

TEST_F(WeaponFlight, TheArmsTrailsComeOnAtTheLandingOnlyWhenTheFlyingWeaponAsksForIt) {
    for (bool show : {false, true}) {
        auto& receiver = Holder(show ? "ShowingArm" : "PlainArm", {"BladeA"}, -1, &pivot->GetTransform());
        auto& pickup = Holder("BladePickup", {"BladeA"}, 0);
        pickup.showTrailWhenSnap = show;
        StepFrames(1);
        receiver.Owner().Child(0).Child(0).GetComponent<engine::TrailRenderer>()->emitting = false;
        pickup.Snap(receiver.GetTransform());
        StepSeconds(0.6f);
        ASSERT_EQ(receiver.trails.size(), 1u);
        EXPECT_EQ(receiver.trails[0]->emitting, show) << (show ? "asked for" : "not asked for");
    }
}

TEST_F(WeaponFlight, AWeaponLandingOnADeadFightersArmIsNotArmed) {
    auto& pickup = Holder("BladePickup", {"BladeA", "GunB"}, 0);
    pickup.GetTransform().SetPosition({0, 0, 10});
    StepFrames(1);
    pickup.Snap(arm->GetTransform());
    StepFrames(5);
    arm->UnArmed();  // its fighter died while the weapon was on its way
    StepSeconds(0.6f);
    EXPECT_TRUE(pickup.isSnapped);
    EXPECT_FALSE(arm->lethal);
    EXPECT_FALSE(arm->weaponType);
    EXPECT_FALSE(arm->Owner().Child(0).IsActiveSelf()) << "no blade shows on the corpse";
}

TEST_F(WeaponTest, ADroppedTypeGoesToTheLevelAsAFreeBodyWhoseBladeIsGone) {
    auto& level = Create("Level").AddComponent<Mirefold::LevelController>();
    auto& fighter = Create("Fighter", &level.GetTransform());
    auto& holder = Holder("Arm", {"BladeA"}, 0, &fighter.GetTransform());
    holder.torque = {0, 0, 50};
    StepFrames(1);
    EXPECT_EQ(holder.level.Get(), &level);
    auto& blade = holder.Owner().Child(0);
    // Watches the component alone: the blade object lives on in the level while its LethalWeapon
    // is destroyed.
    engine::Ref<LethalWeapon> cut = blade.GetComponent<LethalWeapon>();
    holder.UnArmed();
    EXPECT_EQ(blade.GetTransform().Parent(), &level.GetTransform());
    auto* body = blade.GetComponent<engine::RigidBody>();
    EXPECT_FALSE(body->IsKinematic());
    // Passes as well when the blade has no trail.
    EXPECT_FALSE(blade.GetComponent<engine::TrailRenderer>() ? blade.GetComponent<engine::TrailRenderer>()->emitting
                                                            : false);
    StepFrames(3, 0.02f);
    EXPECT_FALSE(cut);
    EXPECT_GT(body->Velocity().y, 0.5f);
    EXPECT_GT(std::abs(body->AngularVelocity().z), 0.1f);
    holder.UnArmed();  // a second drop finds nothing to drop
    EXPECT_FALSE(holder.weaponType);
}

}  // namespace
}  // namespace game::testing
