#pragma once
/// AnimationClip: a data asset of keyframed curves and timed events. The asset database
/// owns clips for the whole run; animators read them through their controller. Times are
/// seconds, rotations degrees (Euler) or unit quaternions, positions metres.
///
/// Every curve names what it drives with a binding relative to the animator's object:
/// `{path: "Body/ArmL", component: "Transform", field: "localRotation"}` for the built-in
/// transform channels (localPosition, localRotation as a quaternion x,y,z,w,
/// localEulerAngles in degrees, localScale), or any described float, Vector2, Vector3,
/// Vector4, Color or Quaternion field of a component type:
/// `{path: "Panel", component: "CanvasGroup", field: "alpha"}`.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.hpp"

namespace engine {

enum class CurveInterpolation {
    Linear,    ///< straight lines between keys
    Smooth,    ///< cubic Hermite, tangents from the neighbours (flat at ends and extremes)
    Constant,  ///< each key holds until the next one
};

enum class EventArgumentKind { None, Int, Float, String };

}  // namespace engine

WHIRL_ENUM(engine::CurveInterpolation, {"Linear", engine::CurveInterpolation::Linear},
           {"Smooth", engine::CurveInterpolation::Smooth},
           {"Constant", engine::CurveInterpolation::Constant})
WHIRL_ENUM(engine::EventArgumentKind, {"None", engine::EventArgumentKind::None},
           {"Int", engine::EventArgumentKind::Int}, {"Float", engine::EventArgumentKind::Float},
           {"String", engine::EventArgumentKind::String})

namespace engine {

/// What a curve drives: an object by path from the animator's object ("" is the object
/// itself), a component type by name (base type names match too) and one of its fields.
struct AnimationBinding {
    WHIRL_RECORD(AnimationBinding)
    std::string path;
    std::string component = "Transform";
    std::string field;
    static void Describe(TypeBuilder<AnimationBinding>& t);
};

/// One key: its time in seconds and its value (1 to 4 numbers, as many as the field has).
struct AnimationKey {
    WHIRL_RECORD(AnimationKey)
    float time = 0;
    std::vector<float> value;
    static void Describe(TypeBuilder<AnimationKey>& t);
};

struct AnimationCurve {
    WHIRL_RECORD(AnimationCurve)
    AnimationBinding binding;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    std::vector<AnimationKey> keys;
    static void Describe(TypeBuilder<AnimationCurve>& t);
};

/// A named operation called on the components of the animator's object when playback
/// passes `time` (seconds from the start of the clip).
struct AnimationEvent {
    WHIRL_RECORD(AnimationEvent)
    float time = 0;
    std::string operation;
    EventArgumentKind argument = EventArgumentKind::None;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    static void Describe(TypeBuilder<AnimationEvent>& t);
};

namespace animation {
struct CompiledClip;
}

class AnimationClip : public Asset {
    WHIRL_TYPE(AnimationClip, Asset)

public:
    static void Describe(TypeBuilder<AnimationClip>& t);
    AnimationClip();
    ~AnimationClip() override;

    /// Seconds; 0 or less takes the time of the last key or event.
    float length = 0;
    /// Whether states playing this clip repeat it (a state may override).
    bool loop = true;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;

    /// Checks and prepares the data for playback; problems go to the log, naming the clip.
    /// Call after editing the fields of a clip that is already in use; animators pick up
    /// the new data on their next frame.
    void OnEnabled() override;

    /// The prepared form (made on first use). Shared so that animators playing the old
    /// form keep it valid until they rebind.
    std::shared_ptr<const animation::CompiledClip> Compiled() const;
    /// The clip's name for log lines: its path, its name or "(unnamed clip)".
    std::string DisplayName() const;

private:
    mutable std::shared_ptr<const animation::CompiledClip> compiled_;
};

}  // namespace engine
