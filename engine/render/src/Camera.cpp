#include "engine/render/Camera.hpp"

#include <cmath>

#include "RenderRegistry.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/RenderModule.hpp"

namespace engine {

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView, "vertical, degrees").Range(0.01, 179);
    t.Field("minAspect", &Camera::minAspect,
            "width/height below which the view widens to keep its sides (0: off; 0.5625 keeps 9:16)")
        .Range(0, 10);
    t.Field("nearClip", &Camera::nearClip, "metres").Positive(1e6);
    t.Field("farClip", &Camera::farClip, "metres").Positive(1e7);
    t.Field("orthographic", &Camera::orthographic);
    t.Field("orthographicSize", &Camera::orthographicSize, "half the view height, metres")
        .Positive(1e6);
    t.Field("clear", &Camera::clear);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("depth", &Camera::depth, "cameras render in increasing depth");
    t.Field("targetTexture", &Camera::targetTexture);
    t.Field("depthTextures", &Camera::depthTextures, "Depth, DepthNormals, MotionVectors");
    t.Field("cullingMask", &Camera::cullingMask, "bit n draws layer n");
}

Camera* Camera::Main(const World& world) {
    RenderModule* module = RenderModule::Find(world);
    if (!module) return nullptr;
    // The first match in the registry's order wins, whatever its depth.
    for (Camera* c : module->Registry().cameras)
        if (c->IsActiveAndEnabled() && c->Owner().CompareTag(kMainCameraTag)) return c;
    return nullptr;
}

void Camera::OnEnabled() {
    JoinRenderer(*this);
}
void Camera::OnDisabled() {
    LeaveRenderer(*this);
}

int Camera::PixelWidth() const {
    if (const RenderTexture* t = targetTexture.Get()) return t->Width();
    const RenderModule* m = RenderModule::Find(GetWorld());
    // A target texture decides the size first, then the module's screen. Without either, a fixed
    // 540 by 960 still gives a usable aspect.
    return m ? m->ScreenWidth() : 540;
}

int Camera::PixelHeight() const {
    if (const RenderTexture* t = targetTexture.Get()) return t->Height();
    const RenderModule* m = RenderModule::Find(GetWorld());
    return m ? m->ScreenHeight() : 960;
}

float Camera::Aspect() const {
    const int h = PixelHeight();
    // A height of zero gives a square aspect instead of a division by zero.
    return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

float Camera::Widening() const {
    const float aspect = Aspect();
    return minAspect > 0 && aspect > 0 && aspect < minAspect ? minAspect / aspect : 1.0f;
}

float Camera::TanHalfFieldOfView() const {
    return std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * Widening();
}

float Camera::EffectiveFieldOfView() const {
    return 2.0f * std::atan(TanHalfFieldOfView()) * Mathf::Rad2Deg;
}

float Camera::EffectiveOrthographicSize() const {
    return orthographicSize * Widening();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    const float nearPlane = std::max(nearClip, 1e-4f);
    const float farPlane = std::max(farClip, nearPlane * 1.001f);
    if (orthographic) {
        const float h = EffectiveOrthographicSize();
        return Matrix4x4::Orthographic(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
    }
    return Matrix4x4::Perspective(EffectiveFieldOfView(), aspect, nearPlane, farPlane);
}

Matrix4x4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // The object's scale is left out on purpose of the matrix, so scaling the object does not
    // stretch the picture. CameraToWorldMatrix does the same and stays its inverse.
    return Matrix4x4::InverseTRS(t.Position(), t.Rotation(), Vector3::One());
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    const Transform& t = GetTransform();
    return Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One());
}

Vector3 Camera::ViewportToCameraPoint(Vector2 viewport, float distance) const {
    const float ndcX = viewport.x * 2.0f - 1.0f, ndcY = viewport.y * 2.0f - 1.0f;
    if (orthographic) {
        const float h = EffectiveOrthographicSize();
        return {ndcX * h * Aspect(), ndcY * h, distance};
    }
    const float tanHalf = TanHalfFieldOfView();
    return {ndcX * tanHalf * Aspect() * distance, ndcY * tanHalf * distance, distance};
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
    const Transform& t = GetTransform();
    const Vector3 onNear = ViewportToCameraPoint(viewport, nearClip);
    const Vector3 origin = t.Position() + t.Rotation() * onNear;
    // Orthographic rays are parallel and differ only in origin. Perspective rays fan out, so their
    // direction runs from the eye through the viewport point at distance 1.
    if (orthographic) return Ray(origin, t.Forward());
    return Ray(origin, t.Rotation() * ViewportToCameraPoint(viewport, 1.0f));
}

Ray Camera::ScreenPointToRay(Vector2 pixels) const {
    return ViewportPointToRay({pixels.x / static_cast<float>(PixelWidth()),
                               pixels.y / static_cast<float>(PixelHeight())});
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = GetTransform();
    const Vector3 p = Quaternion::Inverse(t.Rotation()) * (world - t.Position());
    float x, y;
    if (orthographic) {
        const float h = EffectiveOrthographicSize();
        x = p.x / (h * Aspect());
        y = p.y / h;
    } else {
        const float tanHalf = TanHalfFieldOfView();
        // A point in the camera's own plane has no projection; keep it finite.
        const float z = std::abs(p.z) < 1e-6f ? (p.z < 0 ? -1e-6f : 1e-6f) : p.z;
        x = p.x / (z * tanHalf * Aspect());
        y = p.y / (z * tanHalf);
    }
    return {x * 0.5f + 0.5f, y * 0.5f + 0.5f, p.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewportAndDepth) const {
    const Transform& t = GetTransform();
    return t.Position() +
           t.Rotation() *
               ViewportToCameraPoint({viewportAndDepth.x, viewportAndDepth.y}, viewportAndDepth.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& pixelsAndDepth) const {
    return ViewportToWorldPoint({pixelsAndDepth.x / static_cast<float>(PixelWidth()),
                                 pixelsAndDepth.y / static_cast<float>(PixelHeight()),
                                 pixelsAndDepth.z});
}

}  // namespace engine
