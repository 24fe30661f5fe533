#include "template/utils/BezierLoft.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

#include <algorithm>

namespace Mirefold {

using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;

namespace {
// A quarter turn counter-clockwise about z.
Vector2 Rot90(Vector2 v) { return {-v.y, v.x}; }
}  // namespace

void BezierLoft::Describe(engine::TypeBuilder<BezierLoft>& t) {
    t.Field("profile", &BezierLoft::profile, "cross-section in the ring frame's x and y");
    t.Field("profilePath", &BezierLoft::profilePath, "when set, its points' x and y replace the profile at each build");
    t.Field("thickness", &BezierLoft::thickness, "offset of the returning copy with duplicationClose");
    t.Field("duplicationClose", &BezierLoft::duplicationClose);
    t.Field("close", &BezierLoft::close, "join the last profile vertex back to the first");
    t.Field("subCount", &BezierLoft::subCount, "rings per segment").Range(1, 100000);
    t.Field("autoUpdate", &BezierLoft::autoUpdate, "rebuild every frame");
    t.Operation("Build", &BezierLoft::Build);
}

std::vector<Vector2> BezierLoft::WorkingProfile() const {
    if (!duplicationClose) return profile;
    const size_t m = profile.size();
    std::vector<Vector2> outline(2 * m);
    for (size_t i = 0; i < m; ++i) {
        Vector2 normal{0, 0};
        if (i + 1 < m) normal = Rot90(profile[i + 1] - profile[i]);
        if (i > 0) normal = normal + Rot90(profile[i] - profile[i - 1]);
        normal = normal.Normalized();
        outline[i] = profile[i];
        outline[2 * m - 1 - i] = profile[i] + normal * thickness;
    }
    return outline;
}

bool BezierLoft::FindBezier() {
    if (!bezier_) bezier_ = Owner().GetComponent<Bezier>();
    if (bezier_) return true;
    engine::Log::Errorf("BezierLoft", "'{}' has no Bezier on the same object to loft along", Owner().Name());
    return false;
}

void BezierLoft::AddRing(const Matrix4x4& frame, const std::vector<Vector2>& outline, float v) {
    const int length = static_cast<int>(outline.size());
    const auto base = static_cast<uint32_t>(vertices_.size());
    // One vertex more than the outline: the last repeats the first with u = 1, so the
    // texture does not wrap backwards across the seam.
    for (int j = 0; j <= length; ++j) {
        const Vector2 p = outline[j % length];
        vertices_.push_back(frame.MultiplyPoint3x4({p.x, p.y, 0}));
        uvs_.push_back({static_cast<float>(j) / static_cast<float>(length), v});
    }
    if (base == 0) return;
    const uint32_t stride = static_cast<uint32_t>(length) + 1;
    const int quads = close ? length : length - 1;
    for (int c = 0; c < quads; ++c) {
        const uint32_t here = base + static_cast<uint32_t>(c);
        triangles_.insert(triangles_.end(), {here, here - stride, here - stride + 1});
        triangles_.insert(triangles_.end(), {here, here - stride + 1, here + 1});
    }
}

engine::Mesh* BezierLoft::GenerateMesh() {
    if (profilePath) {
        profile.clear();
        for (const PolyPath::Point& point : profilePath->points) profile.push_back({point.position.x, point.position.y});
    }
    if (profile.size() < 2 || !FindBezier()) return mesh_.get();
    const std::vector<Vector2> outline = WorkingProfile();
    const int pointCount = bezier_->PointCount();
    const int rings = std::max(subCount, 1);
    // A one-point loop is a single closing segment; keep its v finite.
    const float vSpan = static_cast<float>(rings * std::max(pointCount - 1, 1));
    vertices_.clear();
    uvs_.clear();
    triangles_.clear();
    for (int s = 0; s < pointCount; ++s) {
        // The last open segment also gets a ring at its far end.
        const int segmentRings = rings + (s == pointCount - 2 ? 1 : 0);
        for (int k = 0; k < segmentRings; ++k) {
            Matrix4x4 frame;
            if (!bezier_->LocalEvaluate(s, static_cast<float>(k) / static_cast<float>(rings), frame)) continue;
            AddRing(frame, outline, static_cast<float>(rings * s + k) / vSpan);
        }
    }

    if (!mesh_) {
        mesh_ = std::make_unique<engine::Mesh>();
        mesh_->MarkDynamic();
    }
    // Emptied first so every attribute list matches the new vertex count at each step.
    mesh_->SetTriangles({});
    mesh_->SetUVs({});
    mesh_->SetNormals({});
    mesh_->SetTangents({});
    mesh_->SetVertices(vertices_);
    mesh_->SetTriangles(triangles_);
    mesh_->SetUVs(uvs_);
    mesh_->RecalculateNormals();
    mesh_->RecalculateTangents();
    mesh_->RecalculateBounds();
    return mesh_.get();
}

void BezierLoft::Build() {
    engine::Mesh* mesh = GenerateMesh();
    if (!renderer_) renderer_ = Owner().GetComponent<engine::MeshRenderer>();
    if (!renderer_) {
        engine::Log::Errorf("BezierLoft", "'{}' has no MeshRenderer to show the loft", Owner().Name());
        return;
    }
    renderer_->mesh = mesh;
}

// There is no edit mode at run time: the mesh is built once when the loft starts;
// autoUpdate follows curves changed by code.
void BezierLoft::OnStart() { Build(); }

void BezierLoft::OnUpdate() {
    if (autoUpdate) Build();
}

}  // namespace Mirefold
