// Animation data that reads fine but links to nothing: transitions to unknown states,
// conditions on unknown or mistyped parameters, curves and events that bind to nothing
// on the animator's objects. The loader and validate refuse each, naming where and what.

#include <gmock/gmock.h>

#include "AnimationTestSupport.hpp"
#include "engine/animation/Animation.hpp"
#include "engine/data/Data.hpp"

namespace engine::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The sound clip. Its curve scales the Arm child, and its event passes an int to Fire, which the
// EventRecorder on the robot's root answers. Both must keep matching kRobot, or the good set stops
// loading.
const char* const kClip = R"({"kind": "asset", "type": "AnimationClip", "fields": {
  "length": 1,
  "curves": [{"binding": {"path": "Arm", "component": "Transform", "field": "localScale"},
              "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [2, 2, 2]}]}],
  "events": [{"time": 0.5, "operation": "Fire", "argument": "Int", "intValue": 1}]}})";

std::string Controller(const std::string& transition, const std::string& clip = "anim/Wave") {
    return R"({"kind": "asset", "type": "AnimatorController", "fields": {
  "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Grounded", "type": "Bool"}],
  "layers": [{"name": "Base", "states": [
    {"name": "Idle", "clip": {"asset": ")" +
           clip + R"("}, "transitions": [)" + transition + R"(]},
    {"name": "Run"}]}]}})";
}

const char* const kRobot = R"({"kind": "template", "root": {"name": "Robot",
  "components": [{"type": "Animator", "controller": {"asset": "anim/Ctl"}},
                 {"type": "EventRecorder"}],
  "children": [{"name": "Arm"}]}})";

struct Broken {
    std::string name;
    std::string file;  // replaced in the good set
    std::string text;
    // Compared in full, unless it starts with '~': then the rest need only occur somewhere within
    // a problem.
    std::string message;
};

// GoogleTest finds this by overload lookup when it prints a parameter; without it the struct would
// be shown as raw bytes.
void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.name;
}

// The paths serve both as keys into the in-memory files and as the start of expected messages.
// Controllers and templates refer to the same assets without the suffix, as "anim/Ctl" and
// "anim/Wave".
const std::string kCtl = "anim/Ctl.asset.json";
const std::string kWave = "anim/Wave.asset.json";
// Greater fits Speed because that is a Float; the same mode on the Bool parameter Grounded is one
// of the broken cases.
const std::string kGood =
    R"({"to": "Run", "conditions": [{"parameter": "Speed", "mode": "Greater"}]})";

std::vector<Broken> Cases() {
    const auto clipWith = [](std::string curve, std::string event) {
        return R"({"kind": "asset", "type": "AnimationClip", "fields": {"length": 1,
  "curves": [)" +
               curve + R"(], "events": [)" + event + "]}}";
    };
    const std::string key = R"("keys": [{"time": 0, "value": [1, 1, 1]}])";
    // The first four cases can be judged from one asset file, so their messages give that file and
    // the path to the value. The others come to light when the clip is matched with the robot's
    // objects.
    return {
        {"TransitionToUnknownState", kCtl, Controller(R"({"to": "Jmp", "hasExitTime": true})"),
         kCtl + ":4 - AnimatorController.layers[0].states[0].transitions[0].to: the transition "
                "leads to unknown state 'Jmp'"},
        {"ConditionOnUnknownParameter", kCtl,
         Controller(R"({"to": "Run", "conditions": [{"parameter": "Sped", "mode": "Greater"}]})"),
         kCtl + ":4 - AnimatorController.layers[0].states[0].transitions[0].conditions[0]."
                "parameter: the transition names unknown parameter 'Sped'"},
        {"ConditionOfTheWrongType", kCtl,
         Controller(
             R"({"to": "Run", "conditions": [{"parameter": "Grounded", "mode": "Greater"}]})"),
         kCtl + ":4 - AnimatorController.layers[0].states[0].transitions[0].conditions[0].mode: "
                "the transition tests parameter 'Grounded' with Greater, which does not fit its "
                "type"},
        {"UnknownTransformChannel", kWave,
         clipWith(R"({"binding": {"path": "Arm", "field": "localPos"}, )" + key + "}", ""),
         kWave + ":2 - AnimationClip.curves[0].binding.field: Transform has no channel "
                 "'localPos' (localPosition, localRotation, localEulerAngles, localScale)"},
        {"CurvePathBindsToNothing", kWave,
         clipWith(R"({"binding": {"path": "Body/Arm", "field": "localScale"}, )" + key + "}", ""),
         "templates/Robot.template.json:2 - Robot: Animator.controller: clip 'anim/Wave' animates "
         "'Body/Arm' Transform.localScale, but no object at that path"},
        {"CurveComponentMissing", kWave,
         clipWith(R"({"binding": {"path": "Arm", "component": "EventRecorder", "field": "x"}, )"
                  R"("keys": [{"time": 0, "value": [1]}]})",
                  ""),
         "~clip 'anim/Wave' animates 'Arm' EventRecorder.x, but the object has no such component"},
        {"CurveFieldMissing", kWave,
         clipWith(R"({"binding": {"path": "", "component": "Animator", "field": "sped"}, )"
                  R"("keys": [{"time": 0, "value": [1]}]})",
                  ""),
         "~clip 'anim/Wave' animates '' Animator.sped, but the component has no such field"},
        {"EventWithUnknownOperation", kWave, clipWith("", R"({"time": 0.5, "operation": "Fier"})"),
         "~Robot: Animator.controller: clip 'anim/Wave', event at 0.5 s: no component of this "
         "object has an operation 'Fier'"},
        {"EventWithTheWrongArgument", kWave,
         clipWith("", R"({"time": 0.5, "operation": "Fire", "argument": "String"})"),
         "~event at 0.5 s: 'Fire' takes an int, not the argument the event passes"},
    };
}

class AnimationDataCheckTest : public AnimationTest, public ::testing::WithParamInterface<Broken> {
protected:
    // The template names its components by type, so EventRecorder has to be registered beside the
    // engine's types. The good set is stored here, and a broken case then overwrites one file of
    // it.
    AnimationDataCheckTest() {
        RegisterCoreTypes(types);
        RegisterDataTypes(types);
        RegisterAnimationTypes(types);
        types.Add<EventRecorder>();
        files->Set(kCtl, Controller(kGood));
        files->Set(kWave, kClip);
        files->Set("templates/Robot.template.json", kRobot);
    }

    // Hands the files over to a database that lives for this call. Changes through files must
    // therefore come before it, and it can run once per test.
    std::vector<std::string> Problems() {
        AssetDatabase db(std::move(owned), types);
        std::vector<std::string> problems;
        db.LoadTemplate("templates/Robot", &problems);
        return problems;
    }

    TypeRegistry types;
    std::unique_ptr<MemoryAssetFiles> owned = std::make_unique<MemoryAssetFiles>();
    // Points into owned, which has to be declared first because members are initialised in order
    // of declaration.
    MemoryAssetFiles* files = owned.get();
};

// Guards the table: if the good set had a problem of its own, a broken case could pass for the
// wrong reason. As a TEST_F on a parameterised fixture it has no parameter and must not call
// GetParam.
TEST_F(AnimationDataCheckTest, TheGoodSetLoads) {
    EXPECT_THAT(Problems(), IsEmpty());
}

TEST_P(AnimationDataCheckTest, IsRefusedNamingWhereAndWhat) {
    const Broken& b = GetParam();
    files->Set(b.file, b.text);
    const std::vector<std::string> problems = Problems();
    // The marker is cut off before the search. Contains accepts further problems beside the
    // expected one.
    if (b.message.starts_with('~'))
        EXPECT_THAT(problems, Contains(HasSubstr(b.message.substr(1))));
    else
        EXPECT_THAT(problems, Contains(b.message));
}

// The case names become part of the test names, so GoogleTest needs them to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, AnimationDataCheckTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Broken>& p) { return p.param.name; });

}  // namespace
}  // namespace engine::testing
