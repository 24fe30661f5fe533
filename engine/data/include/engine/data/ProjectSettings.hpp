#pragma once
/// ProjectSettings: the values of assets/project.settings.json — layer names and which
/// layers collide, tags, the physics step and gravity, and the frame delta of headless
/// runs. A plain value: the app loads it once and hands copies to the modules (the data
/// module does not depend on physics). Times are seconds, gravity metres per second².
///
///     {
///         "kind": "settings",
///         "layers": ["Default", "Player", "Robots", "Pickups"],
///         "ignoreCollisions": [["Pickups", "Pickups"], ["Robots", "Pickups"]],
///         "tags": ["Player", "Enemy"],
///         "physics": {"fixedDeltaTime": 0.02, "maxStepsPerFrame": 16, "gravity": [0, -9.81, 0],
///                     "killHeight": -20, "timeBeforeSleep": 0.5},
///         "headlessFrameDelta": 0.0166667,
///         "render": {"browser": {"msaaSamples": 0, "shadowMapSize": 1024,
///                                "shadowFilterTaps": 4, "renderScale": 0.75}}
///     }

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.hpp"

namespace engine {

/// What one platform turns down from the full picture (the renderer's RenderQuality);
/// the defaults turn nothing down. Sizes in texels; renderScale is the fraction of the
/// screen's width and height the 3D view is drawn at.
struct RenderQualitySettings {
    int msaaSamples = -1;  ///< -1: the renderer's own; 0 or 1: none
    int shadowMapSize = 4096;  ///< at most this many texels on a side
    int shadowFilterTaps = 16;  ///< 1, 4, 9 or 16
    float renderScale = 1.0f;  ///< 0.25 to 1

    bool operator==(const RenderQualitySettings&) const = default;
};

struct ProjectSettings {
    static constexpr int kLayerCount = 32;
    /// Bounds of the physics step length, seconds.
    static constexpr float kMinFixedDeltaTime = 0.001f;
    static constexpr float kMaxFixedDeltaTime = 0.1f;
    static constexpr int kMaxStepsPerFrameLimit = 1000;

    /// Index = layer number; an empty name is an unnamed layer. Layer 0 is "Default".
    std::array<std::string, kLayerCount> layerNames{"Default"};
    /// Bit b of collisionMasks[a] is set when layers a and b collide (always symmetric).
    std::array<uint32_t, kLayerCount> collisionMasks = AllLayersCollide();
    /// The tags objects may carry besides "Untagged". Empty: any tag is accepted.
    std::vector<std::string> tags;
    float fixedDeltaTime = 0.02f;
    /// At most this many physics steps in one frame (the rest of a long frame is dropped);
    /// 0 leaves the world's own default.
    int maxPhysicsStepsPerFrame = 0;
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    /// Metres: dynamic bodies that fall below it are deactivated. Left out: never.
    float killHeight = -std::numeric_limits<float>::infinity();
    /// Seconds under the sleep thresholds before a body sleeps.
    float timeBeforeSleep = 2.0f;
    float headlessFrameDelta = 1.0f / 60.0f;
    /// The browser build's render quality (`render.browser`); the desktop draws in full.
    RenderQualitySettings browserRender;

    /// False for layers outside 0-31.
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    /// The layer with this name, or -1.
    int LayerIndex(std::string_view name) const;
    bool HasTag(std::string_view tag) const;

    static constexpr std::array<uint32_t, kLayerCount> AllLayersCollide() {
        std::array<uint32_t, kLayerCount> masks{};
        for (uint32_t& m : masks) m = 0xFFFFFFFFu;
        return masks;
    }
};

/// Reads settings from JSON text; `fileName` names the file in messages. On any problem
/// `out` is left unchanged and false returned; the problems go to `problems`, or to the
/// log as errors when it is null.
bool ParseProjectSettings(std::string_view text, std::string_view fileName, ProjectSettings& out,
                          std::vector<std::string>* problems = nullptr);
/// The same from a file. A missing file is a problem too (the caller decides whether the
/// defaults will do).
bool LoadProjectSettings(const std::filesystem::path& file, ProjectSettings& out,
                         std::vector<std::string>* problems = nullptr);

}  // namespace engine
