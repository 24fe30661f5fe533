#pragma once
// The character rig plus the things that touch track objects: each toucher is moved
// onto the object's trigger and two physics steps run.

#include "game/player/CharacterRig.hpp"
#include "game/track/Battery.hpp"
#include "game/track/BrickWall.hpp"
#include "game/track/CollectableWeapon.hpp"
#include "game/track/DeadlyObstacle.hpp"
#include "game/weapons/Projectile.hpp"

namespace game::testing {

enum class Toucher { Character, CharacterBlade, LooseBlade, Projectile, Fighter, Scenery };

inline const char* ToString(Toucher t) {
    switch (t) {
        case Toucher::Character: return "Character";
        case Toucher::CharacterBlade: return "CharacterBlade";
        case Toucher::LooseBlade: return "LooseBlade";
        case Toucher::Projectile: return "Projectile";
        case Toucher::Fighter: return "Fighter";
        case Toucher::Scenery: return "Scenery";
    }
    return "?";
}

class TrackFixture : public CharacterRig {
protected:
    void SetUp() override {
        Build(false, {0, 0, -20});
        armHolders[0]->Owner().Child(0).SetActive(true);  // the left arm carries a blade,
        armHolders[0]->GetTransform().SetLocalPosition({4, 1, 0});  // well clear of the body
        StepFrames(1);
    }

    /// The object that touches: made (or taken from the rig) and parked away from z = 0.
    engine::SceneObject& MakeToucher(Toucher kind) {
        switch (kind) {
            case Toucher::Character: return character->Owner();
            case Toucher::CharacterBlade: return armHolders[0]->Owner().Child(0);
            case Toucher::LooseBlade: {
                auto& holder = Holder("Loose", {"BladeA"}, 0);
                holder.GetTransform().SetPosition({0, 0, 30});
                return holder.Owner().Child(0);
            }
            case Toucher::Projectile: {
                auto& ball = At("Ball", {0, 0, 30});
                ball.AddComponent<engine::SphereCollider>().SetTrigger(true);
                ball.AddComponent<engine::RigidBody>().SetKinematic(true);
                ball.AddComponent<Projectile>().speed = 0;
                return ball;
            }
            case Toucher::Fighter: {
                auto& robot = Fighter("Robot", {0, 0, 30});
                robot.Owner().AddComponent<engine::BoxCollider>();
                return robot.Owner();
            }
            case Toucher::Scenery: {
                auto& rock = At("Rock", {0, 0, 30});
                rock.AddComponent<engine::BoxCollider>();
                return rock;
            }
        }
        throw std::logic_error("unknown toucher");
    }
    /// Moves the toucher's top (the object that moves as a whole) onto `target`.
    void Touch(engine::SceneObject& toucher, engine::SceneObject& target) {
        StepFrames(1, 0.02f);
        auto* mover = &toucher.GetTransform();
        // A blade moves with its holder; the character's with the character.
        if (toucher.GetComponent<LethalWeapon>()) mover = mover->Parent();
        if (mover->IsChildOf(character->GetTransform())) mover = &character->GetTransform();
        const auto offset = mover->Position() - toucher.GetTransform().Position();
        mover->SetPosition(target.GetTransform().Position() + offset);
        StepFrames(2, 0.02f);
    }
    /// A trigger volume at the origin, or at `at`.
    engine::SceneObject& TriggerAt(std::string name, Vector3 at = {0, 0, 0}, Vector3 size = {2, 3, 2}) {
        auto& o = At(std::move(name), at);
        auto& box = o.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(true);
        return o;
    }
};

}  // namespace game::testing
