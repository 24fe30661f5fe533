// References a type cannot work without (`.Required()`): a value that leaves one empty is
// refused by the loader and by validate alike, with the file, line, object and field; an
// instance that inherits the reference from its template is fine.

#include "DataFixture.hpp"

namespace engine::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Shoots only with someone at the controls.
class Turret : public Component {
    WHIRL_TYPE(Turret, Component)

public:
    static void Describe(TypeBuilder<Turret>& t) {
        t.Field("gunner", &Turret::gunner).Required();
        t.Field("shots", &Turret::shots);
    }
    Ref<Health> gunner;
    int shots = 0;
};

struct Stop {
    WHIRL_RECORD(Stop)
    Ref<Transform> at;
    float wait = 0;
    static void Describe(TypeBuilder<Stop>& t) {
        t.Field("at", &Stop::at).Required();
        t.Field("wait", &Stop::wait);
    }
};

/// Required references of the other kinds: a list, an asset, and one inside a record.
class Beacon : public Component {
    WHIRL_TYPE(Beacon, Component)

public:
    static void Describe(TypeBuilder<Beacon>& t) {
        t.Field("posts", &Beacon::posts).Required();
        t.Field("bell", &Beacon::bell).Required();
        t.Field("stops", &Beacon::stops);
    }
    std::vector<Ref<SceneObject>> posts;
    Ref<SoundClip> bell;
    std::vector<Stop> stops;
};

class Setlist : public Asset {
    WHIRL_TYPE(Setlist, Asset)

public:
    static void Describe(TypeBuilder<Setlist>& t) { t.Field("opener", &Setlist::opener).Required(); }
    AssetLink<SoundClip> opener;
};

const std::string kTurretTemplate = R"({"kind": "template", "root": {"name": "Tower", "children": [
  {"name": "Crew", "components": [{"type": "Health"}]},
  {"name": "Top", "components": [{"type": "Turret", "gunner": {"object": "Crew"}}]}]}})";

class RequiredReferenceTest : public DataFixture {
protected:
    RequiredReferenceTest() {
        types.Add<Turret>();
        types.Add<Beacon>();
        types.Add<Setlist>();
        Both("templates/Tower.template.json", kTurretTemplate);
        Both("sounds/Bell.asset.json", R"({"kind": "asset", "type": "SoundClip"})");
    }

    /// A file for the loader and for validate.
    void Both(const std::string& path, const std::string& text) {
        Put(path, text);
        validated_->Set(path, text);
    }
    std::vector<std::string> Validate() {
        return ValidateAssetFiles(std::move(validated_), {}, types);
    }

    /// The problems of loading a file that must be refused, whatever its kind.
    std::vector<std::string> Refused(const std::string& file) {
        std::vector<std::string> problems;
        const std::string stem = file.substr(0, file.find('.'));
        if (file.ends_with(".scene.json")) {
            EXPECT_EQ(LoadScene(GetWorld(), Db(), stem, &problems), nullptr);
            EXPECT_EQ(GetWorld().MainScene().RootCount(), 0) << "nothing of it was made";
        } else {
            EXPECT_EQ(Db().Load(stem, &problems), nullptr);
        }
        EXPECT_EQ(Db().Find(stem), nullptr) << "nor kept";
        return problems;
    }

private:
    std::unique_ptr<MemoryAssetFiles> validated_ = std::make_unique<MemoryAssetFiles>();
};

TEST_F(RequiredReferenceTest, PresentLoadsAndPointsAtTheInstancesOwnObject) {
    SceneObject& tower = Spawn("templates/Tower");
    EXPECT_EQ(Get<Turret>(tower, "Top").gunner.Get(), &Get<Health>(tower, "Crew"));
}

// An instance that does not touch a required reference keeps its template's, which was
// checked when the template loaded; overriding the component's other fields is fine too.
TEST_F(RequiredReferenceTest, AnInstanceInheritsItFromItsTemplate) {
    Both("templates/Keep.template.json", R"({"kind": "template", "root": {"name": "Keep",
  "children": [{"instance": "templates/Tower", "overrides": {"Top": {"Turret": {"shots": 3}}}},
               {"instance": "templates/Tower", "name": "East"}]}})");
    Both("scenes/Siege.scene.json", R"({"kind": "scene", "objects": [
  {"instance": "templates/Keep"},
  {"name": "Wall", "components": [{"type": "Health"}, {"type": "Turret", "gunner": {"object": "Wall"}},
    {"type": "Beacon", "posts": [{"object": "Keep/Tower"}], "bell": {"asset": "sounds/Bell"},
     "stops": [{"at": {"object": "Keep/East/Top"}, "wait": 1}]}]}]})");
    Both("data/Songs.asset.json",
         R"({"kind": "asset", "type": "Setlist", "fields": {"opener": {"asset": "sounds/Bell"}}})");
    EXPECT_THAT(Validate(), IsEmpty());

    std::vector<std::string> problems;
    Scene* scene = LoadScene(GetWorld(), Db(), "scenes/Siege", &problems);
    ASSERT_TRUE(scene) << ::testing::PrintToString(problems);
    SceneObject& keep = scene->Root(0);
    const Turret& top = Get<Turret>(keep, "Tower/Top");
    EXPECT_EQ(top.shots, 3);
    EXPECT_EQ(top.gunner.Get(), &Get<Health>(keep, "Tower/Crew"));
    EXPECT_EQ(Get<Turret>(keep, "East/Top").gunner.Get(), &Get<Health>(keep, "East/Crew"));
}

struct Missing {
    std::string name;
    std::string file;
    std::string text;
    std::string message;
};

void PrintTo(const Missing& m, std::ostream* os) {
    *os << m.name;
}

const std::string kT = "templates/Bad.template.json";
const std::string kS = "scenes/Bad.scene.json";

// A template whose Top object holds `component` (written on line 4 and after).
std::string Top(const std::string& component) {
    return R"({"kind": "template", "root": {"name": "Tower", "children": [
  {"name": "Crew", "components": [{"type": "Health"}]},
  {"name": "Top", "components": [
    )" + component + "]}]}}";
}

const std::string kBeacon = R"({"type": "Beacon", "bell": {"asset": "sounds/Bell"},
     "posts": )";

std::vector<Missing> MissingCases() {
    return {
        {"LeftOut", kT, Top(R"({"type": "Turret", "shots": 2})"),
         kT + ":4 - Tower/Top: Turret.gunner: required"},
        {"Null", kT, Top(R"({"type": "Turret",
     "gunner": null})"),
         kT + ":5 - Tower/Top: Turret.gunner: required"},
        {"OverriddenToNull", kT, R"({"kind": "template", "root": {"name": "Keep", "children": [
  {"instance": "templates/Tower", "overrides": {"Top": {"Turret": {
    "gunner": null}}}}]}})",
         kT + ":3 - Keep/Tower/Top: Turret.gunner: required"},
        {"LeftOutInAScene", kS, R"({"kind": "scene", "objects": [
  {"name": "Crew", "components": [{"type": "Health"}]},
  {"name": "Top", "components": [{"type": "Turret"}]}]})",
         kS + ":3 - Top: Turret.gunner: required"},
        {"OverriddenToNullInAScene", kS, R"({"kind": "scene", "objects": [
  {"instance": "templates/Tower", "name": "West",
   "overrides": {"Top": {"Turret": {"gunner": null}}}}]})",
         kS + ":3 - West/Top: Turret.gunner: required"},
        {"EmptyList", kT, Top(kBeacon + "[]}"),
         kT + ":5 - Tower/Top: Beacon.posts: required: the list is empty"},
        {"NullInAList", kT, Top(kBeacon + R"([{"object": "Crew"},
       null]})"),
         kT + ":6 - Tower/Top: Beacon.posts[1]: required"},
        {"AssetLeftOut", kT, Top(R"({"type": "Beacon", "posts": [{"object": ""}]})"),
         kT + ":4 - Tower/Top: Beacon.bell: required"},
        {"InARecord", kT, Top(kBeacon + R"([{"object": ""}],
     "stops": [{"at": {"object": "Crew"}}, {"wait": 1}]})"),
         kT + ":6 - Tower/Top: Beacon.stops[1].at: required"},
        {"AssetLinkLeftOut", "data/Bad.asset.json",
         R"({"kind": "asset", "type": "Setlist", "fields": {}})",
         "data/Bad.asset.json:1 - Setlist.opener: required"},
    };
}

class MissingReferenceTest : public RequiredReferenceTest,
                             public ::testing::WithParamInterface<Missing> {};

TEST_P(MissingReferenceTest, IsRefusedByTheLoaderAndByValidate) {
    const Missing& m = GetParam();
    Both(m.file, m.text);
    EXPECT_THAT(Refused(m.file), ElementsAre(m.message));
    EXPECT_THAT(Validate(), ElementsAre(m.message));
}

INSTANTIATE_TEST_SUITE_P(Table, MissingReferenceTest, ::testing::ValuesIn(MissingCases()),
                         [](const ::testing::TestParamInfo<Missing>& p) { return p.param.name; });

// A template that holds a refused instance is refused as a whole, and so is a template
// instanced from it; nothing of either is kept.
TEST_F(RequiredReferenceTest, ATemplateInstancingARefusedOneIsRefused) {
    Both("templates/Bad.template.json", Top(R"({"type": "Turret"})"));
    Both("templates/Outer.template.json", R"({"kind": "template", "root": {"name": "Outer",
  "children": [{"instance": "templates/Bad"}]}})");
    EXPECT_THAT(Refused("templates/Outer.template.json"),
                Contains("templates/Bad.template.json:4 - Tower/Top: Turret.gunner: required"));
    EXPECT_EQ(Db().Find("templates/Bad"), nullptr);
}

struct MisusedRequired {
    WHIRL_RECORD(MisusedRequired)
    int count = 0;
    static void Describe(TypeBuilder<MisusedRequired>& t) {
        t.Field("count", &MisusedRequired::count).Required();
    }
};

TEST(RequiredReferenceDeathTest, OnAFieldThatCannotBeEmptyStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(MisusedRequired::StaticType(),
                 "type description of MisusedRequired: field count is of kind int; only "
                 "references and asset links can be required");
}

}  // namespace
}  // namespace engine::testing
