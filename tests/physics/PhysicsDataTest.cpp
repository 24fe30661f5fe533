// Physics components and materials written in data files, as level authors write them:
// materials as assets, frozen axes by name, sleep settings on the body.

#include <gmock/gmock.h>

#include "PhysicsFixture.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/Instantiate.hpp"

namespace engine::testing {
namespace {

// Keeps the data files in memory and opens the database over them on the first load. `types` is
// declared before `db_`, so the registry is still alive when the database that was given it is
// destroyed.
class PhysicsDataTest : public PhysicsFixture {
protected:
    // Files are stored as plain text here and checked when something loads them, so the friction
    // of 20 in Sticky, which is out of range, does no harm to tests that do not refer to it.
    PhysicsDataTest() {
        RegisterCoreTypes(types);
        RegisterDataTypes(types);
        RegisterPhysicsTypes(types);
        Put("materials/Rubber.asset.json",
            R"({"kind": "asset", "type": "PhysicsMaterial", "fields": {
                "friction": 0.9, "restitution": 0.7, "restitutionCombine": "Maximum"}})");
        Put("materials/Sticky.asset.json",
            R"({"kind": "asset", "type": "PhysicsMaterial", "fields": {"friction": 20}})");
    }
    void Put(std::string path, std::string text) { files_->Set(std::move(path), std::move(text)); }
    // Built on first use. This moves `ownedFiles_` into the database and leaves that pointer null,
    // so later writes have to go through `files_`.
    AssetDatabase& Db() {
        if (!db_) db_ = std::make_unique<AssetDatabase>(std::move(ownedFiles_), types);
        return *db_;
    }
    // `body` is a comma-separated run of component objects, pasted into the component list of a
    // one-object template. A refused template gives null and leaves its reasons in `problems`; a
    // good one is placed in the world at y = 2.5.
    SceneObject* Load(const std::string& body, std::vector<std::string>& problems) {
        Put("templates/Ball.template.json",
            R"({"kind": "template", "root": {"name": "Ball", "position": [0, 2.5, 0], "components": [)" +
                body + "]}}");
        const ObjectTemplate* t = Db().LoadTemplate("templates/Ball", &problems);
        return t ? &Instantiate(GetWorld(), *t) : nullptr;
    }

    TypeRegistry types;

private:
    std::unique_ptr<MemoryAssetFiles> ownedFiles_ = std::make_unique<MemoryAssetFiles>();
    // A plain pointer to the same files, which stays usable after the database has taken
    // ownership. It is initialized from `ownedFiles_`, so it must be declared after it.
    MemoryAssetFiles* files_ = ownedFiles_.get();
    std::unique_ptr<AssetDatabase> db_;
};

TEST_F(PhysicsDataTest, AMaterialAndBodySettingsComeFromData) {
    std::vector<std::string> problems;
    SceneObject* ball = Load(R"(
        {"type": "SphereCollider", "radius": 0.5, "material": {"asset": "materials/Rubber"}},
        {"type": "RigidBody", "constraints": ["FreezePositionX", "FreezeRotation"],
         "sleepThreshold": 0.3, "sleepAngularThreshold": 0.4, "canSleep": false})",
                             problems);
    ASSERT_NE(ball, nullptr) << ::testing::PrintToString(problems);
    const Collider& collider = *ball->GetComponent<SphereCollider>();
    ASSERT_NE(collider.Material(), nullptr);
    EXPECT_FLOAT_EQ(collider.Material()->friction, 0.9f);
    EXPECT_EQ(collider.Material()->frictionCombine, PhysicsCombine::Average) << "the default";
    const RigidBody& body = *ball->GetComponent<RigidBody>();
    // The names in the list are combined into one set of flags, and a single name may stand for
    // several axes, as FreezeRotation does.
    EXPECT_EQ(body.Constraints(), kFreezePositionX | kFreezeRotation);
    EXPECT_FLOAT_EQ(body.SleepThreshold(), 0.3f);
    EXPECT_FLOAT_EQ(body.SleepAngularThreshold(), 0.4f);
    EXPECT_FALSE(body.CanSleep());

    // Rubber on a plain floor: restitution max(0.7, 0), so it bounces back up.
    Floor();
    float highest = 0;
    // 60 steps are 1.2 s. The ball lands after about 0.64 s at 6.3 m/s and leaves at about 0.7
    // times that, 4.4 m/s. While it falls its velocity is negative, so `highest` can rise above
    // zero on the rebound alone.
    for (int step = 0; step < 60; ++step) {
        StepPhysics();
        highest = std::max(highest, body.Velocity().y);
    }
    EXPECT_GT(highest, 3.0f);
}

struct BadField {
    // Also becomes the end of the test's name, so it may hold letters and digits but no spaces or
    // dashes.
    const char* name;
    const char* components;
    const char* file;      // where the problem line must say it is
    const char* mentions;  // and what it must name
};

class PhysicsBadDataTest : public PhysicsDataTest,
                           public ::testing::WithParamInterface<BadField> {};

TEST_P(PhysicsBadDataTest, IsRefusedWithTheFieldNamed) {
    std::vector<std::string> problems;
    EXPECT_EQ(Load(GetParam().components, problems), nullptr);
    // Stops the test here if nothing was reported, because `front()` on an empty vector is
    // undefined.
    ASSERT_FALSE(problems.empty());
    EXPECT_THAT(problems.front(), ::testing::HasSubstr(GetParam().mentions));
    EXPECT_THAT(problems.front(), ::testing::HasSubstr(GetParam().file));
}

// The expected file is the one that holds the mistake. A reference to a missing material is blamed
// on the template that makes it, while a friction out of range is blamed on the material file,
// although it comes to light through the template.
INSTANTIATE_TEST_SUITE_P(
    Fields, PhysicsBadDataTest,
    ::testing::Values(
        BadField{"UnknownAxisName", R"({"type": "RigidBody", "constraints": ["FreezeUp"]})",
                 "Ball.template.json", "FreezeUp"},
        BadField{"NegativeSleepThreshold", R"({"type": "RigidBody", "sleepThreshold": -1})",
                 "Ball.template.json", "sleepThreshold"},
        BadField{"MissingMaterial",
                 R"({"type": "BoxCollider", "material": {"asset": "materials/Nowhere"}})",
                 "Ball.template.json", "materials/Nowhere"},
        BadField{"FrictionOutOfRange",
                 R"({"type": "BoxCollider", "material": {"asset": "materials/Sticky"}})",
                 "Sticky.asset.json", "friction"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace engine::testing
