#pragma once
// A headless world with physics, every described type registered, and an asset
// database over files held in memory, plus builders for the small fighters and weapon
// holders the game's tests share.

#include "support/WorldFixture.hpp"

#include "engine/animation/Animation.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/data/Data.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/RenderModule.hpp"
#include "engine/render/TrailRenderer.hpp"
#include "engine/ui/Ui.hpp"
#include "game/GameTypes.hpp"
#include "game/player/Health.hpp"
#include "game/weapons/Gun.hpp"
#include "game/weapons/LethalWeapon.hpp"
#include "game/weapons/Weapon.hpp"
#include "template/TemplateTypes.hpp"

#include <memory>
#include <string>
#include <vector>

namespace game::testing {

using engine::Vector3;

/// Answers "Die" and notes what the fighter looked like at that moment.
class DeathProbe : public engine::Component {
    WHIRL_TYPE(DeathProbe, engine::Component)

public:
    static void Describe(engine::TypeBuilder<DeathProbe>& t) { t.Operation("Die", &DeathProbe::Die); }
    void Die() {
        ++deaths;
        if (auto* health = Owner().GetComponent<Health>()) {
            for (auto& weapon : health->weapons) weaponsDroppedFirst = weaponsDroppedFirst && !weapon->weaponType;
            for (auto& body : health->ragdollRgbodies) ragdollStillHeld = ragdollStillHeld && body->IsKinematic();
        }
    }
    int deaths = 0;
    bool weaponsDroppedFirst = true;
    bool ragdollStillHeld = true;
};

/// Names parameterised cases after their `name` member.
struct CaseName {
    template <typename P>
    std::string operator()(const ::testing::TestParamInfo<P>& param) const {
        return param.param.name;
    }
};

class GameFixture : public engine::testing::WorldFixture {
protected:
    GameFixture() : physics(GetWorld().AddModule<engine::PhysicsWorld>()) {
        engine::RegisterCoreTypes(types);
        engine::RegisterDataTypes(types);
        engine::RegisterPhysicsTypes(types);
        engine::RegisterAnimationTypes(types);
        engine::RegisterRenderTypes(types);
        engine::RegisterUiTypes(types);
        engine::RegisterAudioTypes(types);
        Mirefold::RegisterTemplateTypes(types);
        RegisterGameTypes(types);
    }

    void Put(std::string path, std::string text) { files_->Set(std::move(path), std::move(text)); }
    engine::AssetDatabase& Db() {
        if (!db_) db_ = std::make_unique<engine::AssetDatabase>(std::move(ownedFiles_), types, settings);
        return *db_;
    }
    // Fields hold templates as mutable refs; the database keeps them for the whole run.
    engine::ObjectTemplate& Template(std::string_view path) {
        std::vector<std::string> problems;
        const auto* t = Db().LoadTemplate(path, &problems);
        EXPECT_TRUE(t) << ::testing::PrintToString(problems);
        if (!t) throw std::runtime_error("template did not load");
        return const_cast<engine::ObjectTemplate&>(*t);
    }

    engine::SceneObject& At(std::string name, Vector3 position, engine::Transform* parent = nullptr) {
        auto& o = Create(std::move(name), parent);
        o.GetTransform().SetPosition(position);
        return o;
    }

    /// A holder whose children are weapon types named after `types`; only the type at
    /// `shown` is active (none when -1). A type whose name starts with "Blade" carries
    /// a blade (trigger box, kinematic body); one starting with "Gun" a gun.
    Weapon& Holder(std::string name, const std::vector<std::string>& typeNames, int shown,
                   engine::Transform* parent = nullptr) {
        auto& holder = Create(std::move(name), parent);
        for (int i = 0; i < static_cast<int>(typeNames.size()); ++i) {
            auto& type = Create(typeNames[static_cast<size_t>(i)], &holder.GetTransform());
            const auto& n = typeNames[static_cast<size_t>(i)];
            if (n.rfind("Blade", 0) == 0) {
                auto& box = type.AddComponent<engine::BoxCollider>();
                box.SetTrigger(true);
                type.AddComponent<engine::RigidBody>().SetKinematic(true);
                type.AddComponent<LethalWeapon>().damage = 10;
                auto& tip = Create("Tip", &type.GetTransform());
                tip.GetTransform().SetLocalPosition({0, 1, 0});
                tip.AddComponent<engine::TrailRenderer>();
            }
            if (n.rfind("Gun", 0) == 0) type.AddComponent<Gun>();
            type.SetActive(i == shown);
        }
        return holder.AddComponent<Weapon>();
    }

    /// A fighter at `position` facing +z: Health on the root, the humanoid body as the
    /// first child with two limbs (body + box each), a health bar, and the given holders.
    Health& Fighter(std::string name, Vector3 position, float maxHealth = 100) {
        auto& root = At(std::move(name), position);
        auto& body = Create("Body", &root.GetTransform());
        auto& health = root.AddComponent<Health>();
        health.maxHealth = maxHealth;
        for (int i = 0; i < 2; ++i) {
            auto& limb = Create("Limb" + std::to_string(i), &body.GetTransform());
            limb.GetTransform().SetLocalPosition({0, 1.0f + static_cast<float>(i), 0});
            limb.AddComponent<engine::BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
            health.ragdollRgbodies.emplace_back(&limb.AddComponent<engine::RigidBody>());
        }
        auto& bar = Create("Bar", &root.GetTransform());
        health.healthBar = &bar;
        return health;
    }

    engine::TypeRegistry types;
    engine::ProjectSettings settings;
    engine::PhysicsWorld& physics;

private:
    std::unique_ptr<engine::MemoryAssetFiles> ownedFiles_ = std::make_unique<engine::MemoryAssetFiles>();
    engine::MemoryAssetFiles* files_ = ownedFiles_.get();
    std::unique_ptr<engine::AssetDatabase> db_;
};

}  // namespace game::testing
