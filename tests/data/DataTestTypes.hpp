#pragma once
// Small component and asset types for the data tests: one of every field kind, hooks that
// record what they saw, and assets that count their OnEnabled calls.

#include <string>
#include <vector>

#include "engine/core/Core.hpp"
#include "engine/data/Data.hpp"

namespace engine::testing {

// Angry is 5 although it is the second name in the list below, so code that took a name's position
// for its value would yield 1 and be noticed.
enum class Mood { Calm = 0, Angry = 5 };

}  // namespace engine::testing

// Stands outside the namespace, so the enum and its values are spelled in full. The strings are
// the words a file uses, as in "mood": "Angry".
WHIRL_ENUM(engine::testing::Mood, {"Calm", engine::testing::Mood::Calm},
           {"Angry", engine::testing::Mood::Angry})

namespace engine::testing {

class SoundClip;
class Health;

// Holders keep this record by value, alone or in a vector, and it is not among the types added by
// RegisterDataTestTypes. Its references lie below the component's own fields, so loading and
// cloning must descend into records and lists to reach them.
struct Waypoint {
    WHIRL_RECORD(Waypoint)
    Vector3 point;
    // The default is not zero, so a test can tell a key that was left out (0.5) from a value that
    // was wiped to 0.
    float wait = 0.5f;
    Ref<Transform> lookAt;
    std::vector<Ref<SceneObject>> watchers;
    static void Describe(TypeBuilder<Waypoint>& t) {
        t.Field("point", &Waypoint::point);
        t.Field("wait", &Waypoint::wait);
        t.Field("lookAt", &Waypoint::lookAt);
        t.Field("watchers", &Waypoint::watchers);
    }
};

class SoundClip : public Asset {
    WHIRL_TYPE(SoundClip, Asset)

public:
    static void Describe(TypeBuilder<SoundClip>& t) { t.Field("volume", &SoundClip::volume); }
    float volume = 1;
    std::string importedBytes;  // set by the test importer
    int enabledCalls = 0;
    // Counts instead of setting a flag, so a repeated call on the same asset shows up as 2.
    void OnEnabled() override { ++enabledCalls; }
};

/// A level list whose assets may refer to each other (cycles included).
class LevelStorage : public Asset {
    WHIRL_TYPE(LevelStorage, Asset)

public:
    static void Describe(TypeBuilder<LevelStorage>& t) {
        t.Field("levels", &LevelStorage::levels);
        t.Field("next", &LevelStorage::next);
        t.Field("music", &LevelStorage::music);
        t.Field("robot", &LevelStorage::robot);
    }
    std::vector<std::string> levels;
    Ref<LevelStorage> next;
    Ref<SoundClip> music;
    Ref<ObjectTemplate> robot;

    int enabledCalls = 0;
    /// Order of OnEnabled calls across all level storages of a test.
    static std::vector<std::string>& EnableOrder() {
        // The list is created on the first call and handed out by reference, so callers append to
        // it and clear it in place.
        static std::vector<std::string> order;
        return order;
    }
    void OnEnabled() override {
        ++enabledCalls;
        // The name is recorded because the order matters across assets: where one level list
        // refers to the next, the list shows which of them was enabled first.
        EnableOrder().push_back(Name());
    }
};

/// What a run may need later: a stage and songs, named by path and loaded on first use.
class Playlist : public Asset {
    WHIRL_TYPE(Playlist, Asset)

public:
    static void Describe(TypeBuilder<Playlist>& t) {
        t.Field("stage", &Playlist::stage);
        t.Field("songs", &Playlist::songs);
    }
    AssetLink<ObjectTemplate> stage;
    std::vector<AssetLink<SoundClip>> songs;
};

class LoggerSetting : public Asset {
    WHIRL_TYPE(LoggerSetting, Asset)

public:
    static void Describe(TypeBuilder<LoggerSetting>& t) {
        t.Field("verbose", &LoggerSetting::verbose);
    }
    bool verbose = false;
};

/// An asset holding records with references to scene objects, which data cannot fill.
class RouteAsset : public Asset {
    WHIRL_TYPE(RouteAsset, Asset)

public:
    static void Describe(TypeBuilder<RouteAsset>& t) { t.Field("route", &RouteAsset::route); }
    std::vector<Waypoint> route;
};

class Health : public Component {
    WHIRL_TYPE(Health, Component)

public:
    static void Describe(TypeBuilder<Health>& t) {
        t.Field("hitPoints", &Health::hitPoints);
        t.Field("target", &Health::target);
        t.Field("clip", &Health::clip);
    }
    int hitPoints = 10;
    // Refers to its own type, so a chain or a loop of components can be built. An ArmoredHealth
    // fits here as well.
    Ref<Health> target;
    Ref<SoundClip> clip;
};

/// Health with more: a component reference may name the base type and find this one.
class ArmoredHealth : public Health {
    WHIRL_TYPE(ArmoredHealth, Health)

public:
    static void Describe(TypeBuilder<ArmoredHealth>& t) { t.Field("armor", &ArmoredHealth::armor); }
    float armor = 0;
};

class Light : public Component {
    WHIRL_TYPE(Light, Component)

public:
    static void Describe(TypeBuilder<Light>& t) {
        t.Field("intensity", &Light::intensity);
        t.Field("color", &Light::color);
    }
    float intensity = 1;
    Color color = Color::White();
};

class Battery : public Component {
    WHIRL_TYPE(Battery, Component)

public:
    static void Describe(TypeBuilder<Battery>& t) {
        t.Field("amount", &Battery::amount);
        t.Field("glow", &Battery::glow);
    }
    int amount = 1;
    // Usually names a component on another object, such as a child. When the file gives only the
    // object, the field's type decides that a Light is looked up there.
    Ref<Light> glow;
};

/// One field of every kind, lists of each (but bool: the core cannot describe
/// std::vector<bool>), and records.
class Everything : public Component {
    WHIRL_TYPE(Everything, Component)

public:
    // Keys match the member names, and the test files depend on that spelling. A member missing
    // from this list is neither filled from a file nor carried over to a clone.
    static void Describe(TypeBuilder<Everything>& t) {
        t.Field("flag", &Everything::flag);
        t.Field("count", &Everything::count);
        t.Field("ratio", &Everything::ratio);
        t.Field("label", &Everything::label);
        t.Field("mood", &Everything::mood);
        t.Field("v2", &Everything::v2);
        t.Field("v3", &Everything::v3);
        t.Field("v4", &Everything::v4);
        t.Field("turn", &Everything::turn);
        t.Field("tint", &Everything::tint);
        t.Field("object", &Everything::object);
        t.Field("transform", &Everything::transform);
        t.Field("health", &Everything::health);
        t.Field("clip", &Everything::clip);
        t.Field("counts", &Everything::counts);
        t.Field("ratios", &Everything::ratios);
        t.Field("labels", &Everything::labels);
        t.Field("moods", &Everything::moods);
        t.Field("points", &Everything::points);
        t.Field("turns", &Everything::turns);
        t.Field("tints", &Everything::tints);
        t.Field("objects", &Everything::objects);
        t.Field("transforms", &Everything::transforms);
        t.Field("healths", &Everything::healths);
        t.Field("clips", &Everything::clips);
        t.Field("waypoint", &Everything::waypoint);
        t.Field("route", &Everything::route);
        t.Field("grid", &Everything::grid);
    }
    bool flag = false;
    int count = 0;
    float ratio = 0;
    std::string label;
    Mood mood = Mood::Calm;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Quaternion turn;
    Color tint;
    Ref<SceneObject> object;
    Ref<Transform> transform;
    Ref<Health> health;
    Ref<SoundClip> clip;
    std::vector<int> counts;
    std::vector<float> ratios;
    std::vector<std::string> labels;
    std::vector<Mood> moods;
    std::vector<Vector3> points;
    std::vector<Quaternion> turns;
    std::vector<Color> tints;
    std::vector<Ref<SceneObject>> objects;
    std::vector<Ref<Transform>> transforms;
    std::vector<Ref<Health>> healths;
    std::vector<Ref<SoundClip>> clips;
    Waypoint waypoint;
    std::vector<Waypoint> route;
    // A list of lists, where an empty inner list has to survive as an element of its own.
    std::vector<std::vector<int>> grid;

    int runtimeCounter = 0;  // not described: a clone starts from the default
};

/// Records, at each hook, whether its references were already in place.
class HookProbe : public Component {
    WHIRL_TYPE(HookProbe, Component)

public:
    static void Describe(TypeBuilder<HookProbe>& t) {
        t.Field("partner", &HookProbe::partner);
        t.Field("sibling", &HookProbe::sibling);
        t.Field("multiplier", &HookProbe::multiplier);
    }
    Ref<HookProbe> partner;
    Ref<SceneObject> sibling;
    int multiplier = 1;

    static std::vector<std::string>& Events() {
        static std::vector<std::string> events;
        return events;
    }
    // These flags are taken inside OnCreate because a look at the references after the call would
    // not show whether they were already set when the hook ran.
    bool partnerSetAtCreate = false;
    bool partnerEditedAtCreate = false;
    bool siblingSetAtCreate = false;
    int derived = 0;  // computed from the fields in OnEdited
    int editedCalls = 0;

protected:
    void OnEdited() override {
        ++editedCalls;
        // Derived values are rebuilt from the described fields here: a multiplier of 3 gives 300,
        // and the default of 1 gives 100. Since derived is not described, a loaded or cloned probe
        // gets it only through this hook.
        derived = multiplier * 100;
        Events().push_back("edited " + Owner().Name());
    }
    void OnCreate() override {
        partnerSetAtCreate = static_cast<bool>(partner);
        // The null check comes first, so a probe without a partner records false. A count above 0
        // proves that the partner's OnEdited ran before this OnCreate.
        partnerEditedAtCreate = partner && partner->editedCalls > 0;
        siblingSetAtCreate = static_cast<bool>(sibling);
        Events().push_back("create " + Owner().Name());
    }
    void OnEnabled() override { Events().push_back("enabled " + Owner().Name()); }
};

/// Holds a template to make more of, as game code does.
class LaterSpawner : public Component {
    WHIRL_TYPE(LaterSpawner, Component)

public:
    static void Describe(TypeBuilder<LaterSpawner>& t) { t.Field("spawns", &LaterSpawner::spawns); }
    AssetLink<ObjectTemplate> spawns;
};

/// Holds a template to make more of, as game code does.
class Spawner : public Component {
    WHIRL_TYPE(Spawner, Component)

public:
    static void Describe(TypeBuilder<Spawner>& t) { t.Field("spawns", &Spawner::spawns); }
    Ref<ObjectTemplate> spawns;
};

inline void RegisterDataTestTypes(TypeRegistry& r) {
    RegisterCoreTypes(r);
    RegisterDataTypes(r);
    r.Add<SoundClip>();
    r.Add<LevelStorage>();
    r.Add<Playlist>();
    r.Add<LoggerSetting>();
    r.Add<RouteAsset>();
    r.Add<Health>();
    r.Add<ArmoredHealth>();
    r.Add<Light>();
    r.Add<Battery>();
    r.Add<Everything>();
    r.Add<HookProbe>();
    r.Add<Spawner>();
    r.Add<LaterSpawner>();
}

}  // namespace engine::testing
