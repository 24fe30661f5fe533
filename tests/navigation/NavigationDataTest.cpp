// A level written in data as authors write it: colliders to walk on, a surface that
// builds the mesh at start and an agent, with their settings checked on load.

#include <gmock/gmock.h>

#include "engine/data/AssetDatabase.hpp"
#include "engine/data/Instantiate.hpp"
#include "navigation/NavigationFixture.hpp"

namespace engine::testing {
namespace {

// Puts small pieces of component JSON into a fixed level, loads it as a template and makes its
// objects in the test's world.
class NavigationDataTest : public NavigationFixture {
protected:
    NavigationDataTest() {
        // The registry has to know the types before Load runs, because the database is made with
        // it and looks up names such as "BoxCollider" there.
        RegisterCoreTypes(types);
        RegisterDataTypes(types);
        RegisterPhysicsTypes(types);
        RegisterNavigationTypes(types);
    }
    // The surface text goes on the root object and the agent text on its child Runner, each as one
    // entry of a components array. Returns null when the template does not load, with the reasons
    // in problems; otherwise the world owns the new object.
    SceneObject* Load(const std::string& surface, const std::string& agent,
                      std::vector<std::string>& problems) {
        auto files = std::make_unique<MemoryAssetFiles>();
        files->Set("templates/Level.template.json",
                    R"({"kind": "template", "root": {"name": "Level", "components": [)" + surface +
                        R"(], "children": [
                {"name": "Floor", "position": [0, -0.5, 0],
                 "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
                {"name": "Runner", "position": [-5, 0, -5], "components": [)" +
                        agent + "]}]}}");
        // Kept in a member so that the database lives on after Load returns. A second Load
        // replaces it, and with it the templates of the first.
        db_ = std::make_unique<AssetDatabase>(std::move(files), types);
        const ObjectTemplate* t = db_->LoadTemplate("templates/Level", &problems);
        return t ? &Instantiate(GetWorld(), *t) : nullptr;
    }

    // Declared before db_, so it is destroyed after the database that was made with it.
    TypeRegistry types;

private:
    std::unique_ptr<AssetDatabase> db_;
};

TEST_F(NavigationDataTest, ALevelInDataBuildsItsMeshAtStartAndItsAgentWalksIt) {
    std::vector<std::string> problems;
    SceneObject* level = Load(
        R"({"type": "NavMeshSurface", "useGeometry": "PhysicsColliders",
            "settings": {"agentRadius": 0.3, "cellSize": 0.2, "maxSlope": 30}})",
        R"({"type": "NavMeshAgent", "speed": 6, "stoppingDistance": 0.5})", problems);
    ASSERT_NE(level, nullptr) << ::testing::PrintToString(problems);
    // Loading only makes the objects; the surface builds its mesh in the first frame, and the
    // agent needs that mesh before it can take a destination.
    StepFrames(1);
    ASSERT_TRUE(Mesh().IsBuilt());
    EXPECT_FLOAT_EQ(Mesh().Settings().agentRadius, 0.3f);
    EXPECT_FLOAT_EQ(Mesh().Settings().maxSlope, 30);

    auto* agent = GetWorld().FindObject("Level/Runner")->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_FLOAT_EQ(agent->speed, 6);
    EXPECT_TRUE(agent->IsOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({5, 0, 5}));
    // The way round the wall's end is about 17 m, less the 0.5 m stopping distance. At 6 m/s, 3 s
    // covers up to 18 m, so there is little time to spare.
    StepSeconds(3);
    EXPECT_FALSE(agent->HasPath());
    // The agent halts about its stopping distance from the goal, not on it.
    EXPECT_NEAR(Vector3::Distance(agent->GetTransform().Position(), {5, 0, 5}), 0.5f, 0.15f);
}

struct BadField {
    const char* surface;
    const char* agent;
    const char* names;  // a part of the problem line
};

// Each row has one bad value, in the surface or in the agent. The load must fail as a whole and
// name the field, instead of making the level with a default in its place.
TEST_F(NavigationDataTest, SettingsThatMakeNoSenseAreRefusedOnLoad) {
    const BadField cases[] = {
        {R"({"type": "NavMeshSurface", "settings": {"maxSlope": 120}})", R"({"type": "NavMeshAgent"})",
         "maxSlope"},
        {R"({"type": "NavMeshSurface", "settings": {"cellSize": 0}})", R"({"type": "NavMeshAgent"})",
         "cellSize"},
        {R"({"type": "NavMeshSurface", "useGeometry": "Sprites"})", R"({"type": "NavMeshAgent"})",
         "useGeometry"},
        {R"({"type": "NavMeshSurface"})", R"({"type": "NavMeshAgent", "speed": -1})", "speed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        ResetWorld();
        std::vector<std::string> problems;
        // Null shows that no object was made from the refused template.
        EXPECT_EQ(Load(c.surface, c.agent, problems), nullptr);
        EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr(c.names)));
    }
}

}  // namespace
}  // namespace engine::testing
