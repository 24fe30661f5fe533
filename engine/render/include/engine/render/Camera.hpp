#pragma once
/// Camera: renders the scene from its object's pose into the screen or a RenderTexture.
/// The camera looks along its transform's forward (+z), x right, y up; the view space
/// is left-handed like the world. Screen points are pixels with the origin at the
/// bottom left of the camera's target; viewport points are the same in [0, 1].
/// A component: its object owns it. "The main camera" is the first enabled camera
/// (in the order cameras were enabled) on an object tagged "MainCamera".

#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Ray.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/RenderTexture.hpp"

namespace engine {

class RenderModule;
class World;

enum class CameraClear {
    Sky,         ///< the environment's gradient sky
    SolidColor,  ///< backgroundColor
    DepthOnly,   ///< keep the colour below (overlays of a second camera)
    Nothing,
};

/// Extra per-camera outputs that effects and tools may ask for, as bits. In data: a name,
/// a list of names (["Depth", "DepthNormals"]) or the number of the bits.
enum class DepthTextureFlags {
    None = 0,
    Depth = 1,
    DepthNormals = 2,
    DepthAndNormals = 3,  ///< the two above together
    MotionVectors = 4,
};
constexpr DepthTextureFlags operator|(DepthTextureFlags a, DepthTextureFlags b) {
    return static_cast<DepthTextureFlags>(static_cast<int>(a) | static_cast<int>(b));
}
/// True when every bit of `wanted` is set in `flags`.
constexpr bool HasFlags(DepthTextureFlags flags, DepthTextureFlags wanted) {
    return (static_cast<int>(flags) & static_cast<int>(wanted)) == static_cast<int>(wanted);
}

class Camera final : public Component {
    WHIRL_TYPE(Camera, Component)

public:
    static void Describe(TypeBuilder<Camera>& t);
    static constexpr const char* kMainCameraTag = "MainCamera";

    /// The first enabled camera on an object tagged "MainCamera", or null.
    static Camera* Main(const World& world);

    float fieldOfView = 60.0f;  ///< vertical, degrees (perspective)
    float nearClip = 0.3f;      ///< metres, > 0
    float farClip = 1000.0f;    ///< metres, > nearClip
    bool orthographic = false;
    float orthographicSize = 5.0f;  ///< half the view height in metres (orthographic)
    /// Width / height below which the view widens instead of narrowing: on a narrower
    /// target the vertical view grows so the horizontal one stays as at this aspect (a
    /// scene framed for 9:16 keeps its sides on a 9:21 phone). 0: the vertical view is fixed.
    float minAspect = 0;
    CameraClear clear = CameraClear::Sky;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    /// Cameras render in increasing depth; cameras into textures before screen ones.
    int depth = 0;
    /// Null renders to the screen.
    Ref<RenderTexture> targetTexture;
    DepthTextureFlags depthTextures = DepthTextureFlags::None;
    /// Bit n set: objects on layer n are drawn.
    int cullingMask = -1;

    // The target.
    int PixelWidth() const;
    int PixelHeight() const;
    /// Width / height of the target (the texture, else the screen).
    float Aspect() const;
    /// The vertical field of view (degrees) and half height (metres) drawn on this target:
    /// fieldOfView and orthographicSize, widened by minAspect.
    float EffectiveFieldOfView() const;
    float EffectiveOrthographicSize() const;

    // Matrices. The view matrix maps world to camera space (no scale).
    Matrix4x4 ProjectionMatrix() const;
    Matrix4x4 ViewMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;
    Matrix4x4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    // Conversions. Rays start on the near plane and are unit length.
    Ray ScreenPointToRay(Vector2 pixels) const;
    Ray ViewportPointToRay(Vector2 viewport) const;
    /// x, y in pixels; z is the distance in front of the camera along its forward (negative
    /// behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    /// The inverse of WorldToScreenPoint: z is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& pixelsAndDepth) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewportAndDepth) const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class RenderRegistry;
    Vector3 ViewportToCameraPoint(Vector2 viewport, float distance) const;
    float Widening() const;  // how much minAspect grows the vertical view on this target
    float TanHalfFieldOfView() const;
    size_t registryIndex_ = 0;
};

}  // namespace engine

WHIRL_ENUM(engine::CameraClear, {"Sky", engine::CameraClear::Sky},
           {"SolidColor", engine::CameraClear::SolidColor},
           {"DepthOnly", engine::CameraClear::DepthOnly}, {"Nothing", engine::CameraClear::Nothing})
WHIRL_FLAGS(engine::DepthTextureFlags, {"None", engine::DepthTextureFlags::None},
            {"Depth", engine::DepthTextureFlags::Depth},
            {"DepthNormals", engine::DepthTextureFlags::DepthNormals},
            {"DepthAndNormals", engine::DepthTextureFlags::DepthAndNormals},
            {"MotionVectors", engine::DepthTextureFlags::MotionVectors})
