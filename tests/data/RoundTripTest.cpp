// Saving live trees and loading the text again gives the same objects and fields (the
// comparison walks every described field); what a file cannot express is a problem.

#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "DataFixture.hpp"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A canonical text of a tree: every object property, every described field, references
// as positions inside the tree. Two trees with the same text are the same.
class TreeText {
public:
    // Two passes are needed because a reference may point forward, to a later child or another
    // root. Index must have labelled the objects and components of all roots before Write looks a
    // target up, or a forward reference would print as "outside".
    explicit TreeText(const std::vector<SceneObject*>& roots) {
        for (SceneObject* r : roots) Index(*r);
        for (SceneObject* o : order_) Write(*o);
    }
    std::string text;

private:
    void Index(SceneObject& o) {
        index_[&o] = "#" + std::to_string(order_.size());
        order_.push_back(&o);
        for (size_t i = 0; i < o.Components().size(); ++i)
            index_[o.Components()[i].get()] = index_[&o] + "." + std::to_string(i);
        for (int i = 0; i < o.ChildCount(); ++i) Index(o.Child(i));
    }
    static std::string F(float f) { return fmt::format("{:a}", f); }
    void Write(SceneObject& o) {
        const Transform& t = o.GetTransform();
        const Vector3 p = t.LocalPosition(), s = t.LocalScale();
        const Quaternion q = t.LocalRotation();
        text += fmt::format(
            "{} {} parent={} tag={} layer={} active={} p={},{},{} q={},{},{},{} s={},{},{}\n",
            index_[&o], o.Name(), t.Parent() ? index_[&t.Parent()->Owner()] : "-", o.Tag(),
            o.Layer(), o.IsActiveSelf(), F(p.x), F(p.y), F(p.z), F(q.x), F(q.y), F(q.z), F(q.w),
            F(s.x), F(s.y), F(s.z));
        for (const auto& c : o.Components()) {
            text += "  " + c->Type().name + ":";
            for (const FieldDescription* f : c->Type().AllFields())
                text += " " + f->name + "=" + Value(*f->type, FieldAddress(*c, *f));
            text += "\n";
        }
    }
    std::string Value(const FieldType& type, void* at) {
        switch (type.kind) {
            case FieldKind::Bool:
                return *static_cast<bool*>(at) ? "true" : "false";
            case FieldKind::Int:
                return std::to_string(*static_cast<int*>(at));
            case FieldKind::Float:
                return F(*static_cast<float*>(at));
            case FieldKind::String:
                return "'" + *static_cast<std::string*>(at) + "'";
            case FieldKind::Enum:
                return std::to_string(type.getEnum(at));
            case FieldKind::Vector2:
            case FieldKind::Vector3:
            case FieldKind::Vector4:
            case FieldKind::Quaternion:
            case FieldKind::Color: {
                const int n = type.kind == FieldKind::Vector2   ? 2
                              : type.kind == FieldKind::Vector3 ? 3
                                                                : 4;
                std::string out = "(";
                for (int i = 0; i < n; ++i) out += F(static_cast<float*>(at)[i]) + ",";
                return out + ")";
            }
            case FieldKind::ObjectRef:
            case FieldKind::TransformRef:
            case FieldKind::ComponentRef:
            case FieldKind::AssetRef: {
                Object* target = type.getRef(at);
                if (!target) return "null";
                if (auto* asset = dynamic_cast<Asset*>(target)) return "asset:" + asset->Path();
                auto it = index_.find(target);
                return it == index_.end() ? "outside" : it->second;
            }
            case FieldKind::AssetLink:
                return "link:" + type.link(at)->Path();
            case FieldKind::List: {
                std::string out = "[";
                for (size_t i = 0; i < type.size(at); ++i)
                    out += Value(*type.element, type.at(at, i)) + ",";
                return out + "]";
            }
            case FieldKind::Record: {
                std::string out = "{";
                for (const FieldDescription* f : type.target()->AllFields())
                    out += f->name + "=" + Value(*f->type, f->access(at)) + ",";
                return out + "}";
            }
        }
        return "?";
    }
    std::unordered_map<const Object*, std::string> index_;
    std::vector<SceneObject*> order_;
};

std::string Text(SceneObject& root) {
    return TreeText({&root}).text;
}
// Puts the roots into one TreeText, so numbering runs on from root to root and references between
// roots are compared as well.
std::string Text(const Scene& scene) {
    std::vector<SceneObject*> roots;
    for (int i = 0; i < scene.RootCount(); ++i) roots.push_back(&scene.Root(i));
    return TreeText(roots).text;
}

// The glow reference is a path starting below the template's root, so it must still lead to the
// instance's own child when another template brings the Battery in.
constexpr const char* kBattery = R"({"kind": "template", "root": {
  "name": "Battery", "position": [0, 1, 0], "rotation": [10, 20, 30],
  "components": [{"type": "Battery", "amount": 2, "glow": {"object": "Glow"}}],
  "children": [{"name": "Glow", "layer": 4, "components": [{"type": "Light", )"
                                 R"("intensity": 0.1}]}]}})";

// Gathers values that are hard to carry through text: 0.1 has no exact float, 1e-7 and 3.4e38 need
// an exponent, -0 needs its sign, and the label holds an accented letter and a line break. The
// references reach the root by an empty path, a child by name, a child of an instance by
// "B1/Glow", and one of two Health components by "Health#1". The instance B1 also overrides a
// field inside the template it comes from.
constexpr const char* kRobot = R"({"kind": "template", "root": {
  "name": "Robot", "tag": "Enemy", "scale": [1, 2, 3], "rotation": {"x": 0.1, "y": 0.2, )"
                               R"("z": 0.3, "w": 0.9},
  "components": [
    {"type": "Everything", "flag": true, "count": 7, "ratio": 0.1, "label": "\u00e9\n", )"
                               R"("mood": "Angry",
     "v2": [0.3, 0.7], "v3": [1e-7, -0, 3.4e38], "v4": [1, 2, 3, 4], "turn": [33, 44, 55], )"
                               R"("tint": "#123456",
     "object": {"object": "Body"}, "transform": {"object": "B1/Glow"},
     "health": {"object": "", "component": "Health#1"}, "clip": {"asset": "sounds/Hit"},
     "counts": [1, -1], "ratios": [0.5], "labels": ["x"], "moods": ["Angry", "Calm"],
     "points": [[1, 2, 3]], "turns": [[0, 270, 0]], "tints": [[0.1, 0.2, 0.3, 0.4]],
     "objects": [{"object": "Body"}, null], "transforms": [{"object": ""}],
     "healths": [{"object": "Body", "component": "ArmoredHealth"}], )"
                               R"("clips": [{"asset": "sounds/Hit"}],
     "waypoint": {"point": [1, 1, 1], "watchers": [{"object": "B1"}]},
     "route": [{"wait": 1, "lookAt": {"object": "Body"}}, {}], "grid": [[1], []]},
    {"type": "Health", "hitPoints": 1},
    {"type": "Health", "hitPoints": 2, "enabled": false, "target": {"object": "Body"}}],
  "children": [
    {"name": "Body", "active": false, "components": [{"type": "ArmoredHealth", "armor": 0.5}]},
    {"instance": "templates/Battery", "name": "B1", )"
                               R"("overrides": {"Glow": {"Light": {"color": [1, 0, 0, 1]}}}}]}})";

class RoundTripTest : public DataFixture {
protected:
    // Robot brings in both the sound and the Battery, so all three files must be there before a
    // test spawns it.
    void SetUp() override {
        Put("sounds/Hit.asset.json", R"({"kind": "asset", "type": "SoundClip"})");
        Put("templates/Battery.template.json", kBattery);
        Put("templates/Robot.template.json", kRobot);
    }
};

TEST_F(RoundTripTest, ATemplateSavedAndLoadedAgainIsTheSame) {
    SceneObject& first = Spawn("templates/Robot");
    const SavedText saved = SaveTemplate(first);
    // Stops here when saving had problems, since comparing the trees after that would tell nothing
    // more.
    ASSERT_TRUE(saved.Ok()) << ::testing::PrintToString(saved.problems);
    Put("templates/Saved.template.json", saved.text);
    SceneObject& second = Spawn("templates/Saved");
    EXPECT_EQ(Text(first), Text(second)) << saved.text;
    // Saving the reloaded tree must give the very same text. A value that shifted a little with
    // each save and load would show up here.
    EXPECT_EQ(SaveTemplate(second).text, saved.text) << "saving is stable";
}

TEST_F(RoundTripTest, ASceneSavedAndLoadedAgainIsTheSame) {
    // Ground comes first but refers to Player and to Player's child Body, both made from a later
    // entry, so paths have to be resolved across the whole scene. The second instance gives no
    // name of its own.
    Put("scenes/Level.scene.json", R"({"kind": "scene", "objects": [
      {"name": "Ground", "components": [{"type": "Everything", "object": {"object": "Player/Body"},
                                          "health": {"object": "Player"}}]},
      {"instance": "templates/Robot", "name": "Player", "position": [0, 0, 9]},
      {"instance": "templates/Battery"}]})");
    std::vector<std::string> problems;
    Scene* scene = LoadScene(GetWorld(), Db(), "scenes/Level", &problems);
    ASSERT_TRUE(scene) << ::testing::PrintToString(problems);
    const SavedText saved = SaveScene(*scene);
    ASSERT_TRUE(saved.Ok()) << ::testing::PrintToString(saved.problems);
    // Taken before the next load, because that load replaces this scene as the main scene. From
    // here on the text is compared, not the old objects.
    const std::string before = Text(*scene);
    Put("scenes/Again.scene.json", saved.text);
    Scene* again = LoadScene(GetWorld(), Db(), "scenes/Again", &problems);
    ASSERT_TRUE(again) << ::testing::PrintToString(problems);
    EXPECT_EQ(Text(*again), before);
}

TEST_F(RoundTripTest, SavedFilesAreShortAndReadable) {
    SceneObject& lamp = Create("Lamp");
    // The object holds a quaternion, yet the file must show the plain angles [0, -90, 0].
    lamp.GetTransform().SetLocalRotation(Quaternion::Euler(0, -90, 0));
    lamp.GetTransform().SetLocalPosition({0, 2.5f, 0});
    // The nearest float to 0.1 is not exactly 0.1. The saved text must use the short form 0.1, not
    // a long run of digits.
    lamp.AddComponent<Light>().intensity = 0.1f;
    Create("Bulb", &lamp.GetTransform()).SetActive(false);
    // Values left at their defaults are not written: Lamp shows no tag, layer or scale, and Bulb
    // has just its name and "active": false.
    EXPECT_EQ(SaveTemplate(lamp).text, R"({
    "kind": "template",
    "root": {
        "name": "Lamp",
        "position": [0, 2.5, 0],
        "rotation": [0, -90, 0],
        "components": [{"type": "Light", "intensity": 0.1}],
        "children": [{"name": "Bulb", "active": false}]
    }
}
)");
}

TEST_F(RoundTripTest, WhatAFileCannotExpressIsAProblem) {
    SceneObject& root = Create("Root");
    SceneObject& outside = Create("Outside");
    // The second child of the same name makes the path "Twin" ambiguous, so a reference to either
    // of them cannot be written.
    Create("Twin", &root.GetTransform());
    SceneObject& twin = Create("Twin", &root.GetTransform());
    auto& e = root.AddComponent<Everything>();
    e.object = outside;
    e.objects = {twin};
    // JSON has no way to write a number that is NaN.
    e.ratio = std::numeric_limits<float>::quiet_NaN();
    // Built here and not loaded from a file, so there is no asset path that a saved reference
    // could use.
    SoundClip madeByCode;
    e.clip = &madeByCode;
    const SavedText saved = SaveTemplate(root);
    // The problems do not follow the order of the assignments above: ratio was set third and is
    // reported first. Saving also goes on after a problem, so one attempt lists all four.
    EXPECT_THAT(
        saved.problems,
        ElementsAre(
            HasSubstr("Root: Everything.ratio: nan cannot be written"),
            HasSubstr("Root: Everything.object: refers to an object outside the saved objects"),
            HasSubstr("Root: Everything.clip: refers to an asset made by code"),
            HasSubstr(
                "Root: Everything.objects[0]: refers to \"Twin\", which no path names alone")));

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "whirlrun-data-save";
    // Clears what an earlier run may have left, so the checks on the folder's contents start from
    // nothing.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "Root.template.json";
    // The unnamed stream closes at the end of the statement, so the old contents are on disk
    // before WriteSaved runs.
    std::ofstream(file) << "old contents";
    std::vector<std::string> problems;
    EXPECT_FALSE(WriteSaved(saved, file, &problems));
    // WriteSaved hands on the four problems that came with the saved text.
    EXPECT_EQ(problems.size(), 4u);
    std::stringstream kept;
    kept << std::ifstream(file).rdbuf();
    EXPECT_EQ(kept.str(), "old contents") << "nothing is written while there are problems";

    // Undoes the four causes one by one. The two Twin children stay, since sharing a name is no
    // problem until something refers to one of them.
    e.object = nullptr;
    e.objects.clear();
    e.ratio = 1;
    e.clip = nullptr;
    const SavedText good = SaveTemplate(root);
    ASSERT_TRUE(good.Ok());
    EXPECT_TRUE(WriteSaved(good, file));
    std::stringstream written;
    written << std::ifstream(file).rdbuf();
    EXPECT_EQ(written.str(), good.text);
    // No file with the ending .saving may remain beside the target after a successful write.
    EXPECT_FALSE(std::filesystem::exists(dir / "Root.template.json.saving"));
    std::filesystem::remove_all(dir);
}

TEST_F(RoundTripTest, AnAssetSavesItsFields) {
    // The asset refers to itself through next, so loading it has to cope with a reference to an
    // asset that is still being loaded.
    Put("levels/A.asset.json", R"({"kind": "asset", "type": "LevelStorage",
      "fields": {"levels": ["one", "two"], "next": {"asset": "levels/A"}, )"
                               R"("robot": {"asset": "templates/Robot"}}})");
    auto* a = Db().Load<LevelStorage>("levels/A");
    ASSERT_TRUE(a);
    const SavedText saved = SaveAsset(*a);
    ASSERT_TRUE(saved.Ok());
    EXPECT_THAT(saved.text, HasSubstr(R"("next": {"asset": "levels/A"})"));
    Put("levels/B.asset.json", saved.text);
    auto* b = Db().Load<LevelStorage>("levels/B");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->levels, a->levels);
    // The reference was saved as the path levels/A, so the copy's next leads to A and not to B
    // itself.
    EXPECT_EQ(b->next.Get(), a);
    EXPECT_EQ(b->robot.Get(), a->robot.Get());
}

}  // namespace
}  // namespace engine::testing
