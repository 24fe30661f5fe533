// The render types as a level designer writes them: built-in shapes, material assets,
// depth-texture flags by name, and the bounds that keep particle data from hanging the
// game.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/Data.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderModule.hpp"
#include "support/WorldFixture.hpp"

namespace engine {
namespace {

using ::testing::HasSubstr;

class RenderDataTest : public testing::WorldFixture {
protected:
    RenderDataTest() {
        RegisterCoreTypes(types_);
        RegisterDataTypes(types_);
        RegisterRenderTypes(types_);
    }
    // The world goes first: it must not outlive the assets its objects refer to.
    ~RenderDataTest() override { ResetWorld(); }

    void File(std::string path, std::string contents) { files_->Set(std::move(path), std::move(contents)); }
    /// A scene of one object "Thing" with `components` (a JSON array's inside).
    void Scene(const std::string& components) {
        File("scenes/Test.scene.json",
             R"({"kind": "scene", "objects": [{"name": "Thing", "components": [)" + components +
                 "]}]}");
    }
    engine::Scene* Load() {
        if (!db_) db_ = std::make_unique<AssetDatabase>(std::move(files_), types_);
        problems_.clear();
        return LoadScene(GetWorld(), *db_, "scenes/Test", &problems_);
    }
    /// The component of "Thing" once the scene has loaded; null (with the problems
    /// reported) when it has not.
    template <typename T>
    T* Loaded() {
        engine::Scene* scene = Load();
        EXPECT_TRUE(scene) << Problems();
        SceneObject* thing = scene && scene->RootCount() > 0 ? &scene->Root(0) : nullptr;
        return thing ? thing->GetComponent<T>() : nullptr;
    }
    std::string Problems() const {
        std::string all;
        for (const std::string& p : problems_) all += p + "\n";
        return all;
    }

    TypeRegistry types_;
    std::unique_ptr<MemoryAssetFiles> files_ = std::make_unique<MemoryAssetFiles>();
    std::unique_ptr<AssetDatabase> db_;
    std::vector<std::string> problems_;
};

TEST_F(RenderDataTest, ShapesAndMaterialsComeFromData) {
    File("materials/Glow.asset.json",
         R"({"kind": "asset", "type": "Material", "fields": {"color": "#FFD21E",
             "emission": [0.5, 0.4, 0], "blend": "Transparent", "castShadows": false}})");
    Scene(R"({"type": "MeshRenderer", "shape": {"primitive": "Torus", "size": [2, 0.5, 2]},
              "material": {"asset": "materials/Glow"}})");
    MeshRenderer* loaded = Loaded<MeshRenderer>();
    ASSERT_TRUE(loaded);
    MeshRenderer& r = *loaded;
    ASSERT_TRUE(r.DrawnMesh());
    const Vector3 size = r.DrawnMesh()->GetBounds().Size();
    EXPECT_NEAR(size.x, 2, 1e-3f);
    EXPECT_NEAR(size.y, 0.5f, 1e-3f);
    const Material* m = r.material.Get();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->blend, BlendMode::Transparent);
    EXPECT_FALSE(m->castShadows);
    EXPECT_TRUE(m->receiveShadows);
    EXPECT_NEAR(m->color.g, 210.0f / 255.0f, 1e-3f);
    EXPECT_NEAR(m->emission.r, 0.5f, 1e-6f);
}

// A mesh written by hand: a one-triangle ramp. Normals left out are made from the
// winding; broken lists are refused with the place named.
TEST_F(RenderDataTest, MeshAssetsAreWrittenByHandAndCheckedOnLoad) {
    File("meshes/Ramp.asset.json",
         R"({"kind": "asset", "type": "Mesh", "fields": {
             "vertices": [[0, 0, 0], [0, 1, 1], [1, 0, 0]], "triangles": [0, 1, 2]}})");
    Scene(R"({"type": "MeshRenderer", "mesh": {"asset": "meshes/Ramp"}})");
    MeshRenderer* r = Loaded<MeshRenderer>();
    ASSERT_TRUE(r);
    const Mesh* mesh = r->DrawnMesh();
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->IsValid());
    EXPECT_EQ(mesh->TriangleCount(), 1);
    ASSERT_EQ(mesh->Normals().size(), 3u);
    // Clockwise seen from above-behind: the ramp faces up and back (-z).
    EXPECT_GT(mesh->Normals()[0].y, 0.5f);
    EXPECT_LT(mesh->Normals()[0].z, -0.5f);
    EXPECT_NEAR(mesh->GetBounds().Size().z, 1, 1e-6f);

    struct Case {
        const char* fields;
        const char* expected;
    } broken[] = {
        {R"("vertices": [[0, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2])", "triangles[2]"},
        {R"("vertices": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "triangles": [0, 1])",
         "three indices per triangle"},
        {R"("vertices": [[0, 0, 0]], "uvs": [[0, 0], [1, 1]])", "uvs"},
        {R"("vertices": [[0, 0, 0]], "triangles": [-1, 0, 0])", "triangles"},
    };
    for (const Case& c : broken) {
        SCOPED_TRACE(c.fields);
        files_ = std::make_unique<MemoryAssetFiles>();
        db_.reset();
        File("meshes/Bad.asset.json",
             std::string(R"({"kind": "asset", "type": "Mesh", "fields": {)") + c.fields + "}}");
        Scene(R"({"type": "MeshRenderer", "mesh": {"asset": "meshes/Bad"}})");
        EXPECT_FALSE(Load());
        EXPECT_THAT(Problems(), HasSubstr(c.expected));
        EXPECT_THAT(Problems(), HasSubstr("meshes/Bad"));
    }
}

// What code builds saves as data: a built-in shape is written as its shape (not as a
// mesh made by code, which no file could name), and a mesh made by code keeps its
// triangles in its asset file.
TEST_F(RenderDataTest, ShapesAndMeshesMadeByCodeSaveAsData) {
    SceneObject& root = Create("Platform");
    MeshRenderer& r = root.AddComponent<MeshRenderer>();
    r.SetPrimitive(PrimitiveType::RoundedBox);
    r.shape.size = {4, 0.5f, 1};
    const SavedText saved = SaveTemplate(root);
    EXPECT_TRUE(saved.Ok()) << ::testing::PrintToString(saved.problems);
    EXPECT_THAT(saved.text, HasSubstr(R"("primitive": "RoundedBox")"));
    EXPECT_THAT(saved.text, ::testing::Not(HasSubstr(R"("mesh")")));

    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}));
    const SavedText asset = SaveAsset(mesh);
    EXPECT_TRUE(asset.Ok()) << ::testing::PrintToString(asset.problems);
    EXPECT_THAT(asset.text, HasSubstr(R"("triangles")"));
    File("meshes/Saved.asset.json", asset.text);
    db_ = std::make_unique<AssetDatabase>(std::move(files_), types_);
    const Mesh* loaded = db_->Load<Mesh>("meshes/Saved");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Triangles(), mesh.Triangles());
    EXPECT_EQ(loaded->Vertices(), mesh.Vertices());
}

TEST_F(RenderDataTest, DepthTextureFlagsAreWrittenByName) {
    struct Case {
        const char* json;
        DepthTextureFlags expected;
    } cases[] = {
        {R"("Depth")", DepthTextureFlags::Depth},
        {R"(["Depth", "DepthNormals"])", DepthTextureFlags::DepthAndNormals},
        {R"(["Depth", "MotionVectors"])", DepthTextureFlags::Depth | DepthTextureFlags::MotionVectors},
        {"3", DepthTextureFlags::DepthAndNormals},
        {"[]", DepthTextureFlags::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        files_ = std::make_unique<MemoryAssetFiles>();
        db_.reset();
        Scene(std::string(R"({"type": "Camera", "depthTextures": )") + c.json + "}");
        const Camera* camera = Loaded<Camera>();
        ASSERT_TRUE(camera);
        EXPECT_EQ(camera->depthTextures, c.expected);
    }
    files_ = std::make_unique<MemoryAssetFiles>();
    db_.reset();
    Scene(R"({"type": "Camera", "depthTextures": ["Depth", "Normals"]})");
    EXPECT_FALSE(Load());
    EXPECT_THAT(Problems(), HasSubstr("Normals"));
}

// Numbers that would hang or flood the game are refused at load, naming the field and the
// allowed range, and nothing of the scene is built.
TEST_F(RenderDataTest, ParticleNumbersOutOfRangeAreRefused) {
    struct Case {
        const char* fields;
        const char* field;
    } cases[] = {
        {R"("bursts": [{"time": 0, "count": 2147483647}])", "count"},
        {R"("bursts": [{"time": 0, "count": -1}])", "count"},
        {R"("emissionRate": 3e38)", "emissionRate"},
        {R"("maxParticles": -4)", "maxParticles"},
        {R"("duration": 0)", "duration"},
        {R"("startLifetime": -1)", "startLifetime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        files_ = std::make_unique<MemoryAssetFiles>();
        db_.reset();
        Scene(std::string(R"({"type": "ParticleSystem", )") + c.fields + "}");
        EXPECT_FALSE(Load());
        EXPECT_THAT(Problems(), HasSubstr(c.field));
        EXPECT_THAT(Problems(), HasSubstr("expected a number"));
        EXPECT_EQ(GetWorld().MainScene().RootCount(), 0);
    }
}

}  // namespace
}  // namespace engine
