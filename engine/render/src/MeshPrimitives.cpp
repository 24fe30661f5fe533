// The built-in primitive meshes. Flat-shaded where the shape has edges (cube, cylinder
// and cone caps), smooth where it is round, with uvs and tangents so textured materials
// work. Shapes that a scale stretches evenly are built at their standard size and then
// scaled; capsules, tori and rounded boxes are built to their size, so their round parts
// stay round.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Mesh.hpp"
#include "engine/render/PrimitiveShape.hpp"

namespace engine {

void PrimitiveShape::Describe(TypeBuilder<PrimitiveShape>& t) {
    t.Field("primitive", &PrimitiveShape::primitive, "None: no built-in shape");
    t.Field("size", &PrimitiveShape::size, "metres; 0 keeps the standard size on that axis")
        .Range(0, 10000);
    t.Field("cornerRadius", &PrimitiveShape::cornerRadius, "metres, RoundedBox only")
        .Range(0, 5000);
    t.Field("segments", &PrimitiveShape::segments, "steps around round shapes").Range(3, 128);
}

Vector3 StandardPrimitiveSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::None:
            return Vector3::Zero();
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder:
            return {1, 2, 1};
        case PrimitiveType::Torus:
            return {1, 0.25f, 1};
        case PrimitiveType::Plane:
            return {10, 0, 10};
        case PrimitiveType::Quad:
            return {1, 1, 0};
        case PrimitiveType::Cube:
        case PrimitiveType::Sphere:
        case PrimitiveType::Cone:
        case PrimitiveType::RoundedBox:
            return {1, 1, 1};
    }
    return Vector3::Zero();
}

PrimitiveShape PrimitiveShape::Normalized() const {
    PrimitiveShape n;
    n.primitive = primitive;
    if (primitive == PrimitiveType::None) return n;
    const Vector3 standard = StandardPrimitiveSize(primitive);
    for (int axis = 0; axis < 3; ++axis) {
        // Axes a shape does not use stay 0, so they cannot tell equal shapes apart.
        const float given = size[axis];
        n.size[axis] = standard[axis] == 0 ? 0
                       : given > 0         ? std::clamp(given, 1e-4f, 1e5f)
                                           : standard[axis];
    }
    const bool flat = primitive == PrimitiveType::Cube || primitive == PrimitiveType::Plane ||
                      primitive == PrimitiveType::Quad;
    n.segments = flat ? 0 : std::clamp(segments, 3, 128);
    n.cornerRadius = 0;
    if (primitive == PrimitiveType::RoundedBox) {
        const float shortest = std::min({n.size.x, n.size.y, n.size.z});
        n.cornerRadius = std::isfinite(cornerRadius) ? std::clamp(cornerRadius, 0.0f, shortest * 0.5f)
                                                     : 0.0f;
    }
    return n;
}

namespace {

struct Builder {
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;

    uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<uint32_t>(positions.size() - 1);
    }
    // a b c d clockwise as seen from the front.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        indices.insert(indices.end(), {a, b, c, a, c, d});
    }
    // Stretches the shape; normals take the inverse scale so slopes stay perpendicular.
    void Scale(Vector3 s) {
        for (Vector3& p : positions) p = Vector3::Scale(p, s);
        for (Vector3& n : normals) n = Vector3{n.x / s.x, n.y / s.y, n.z / s.z}.Normalized();
    }

    std::unique_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_unique<Mesh>();
        mesh->SetIdentity(std::string("builtin/") + name, name);
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetUVs(std::move(uvs));
        mesh->SetTriangles(std::move(indices));
        mesh->RecalculateTangents();
        mesh->RecalculateBounds();
        return mesh;
    }
};

// The size a shape built at its standard size is stretched by; unused axes stay 1.
Vector3 StretchOf(const PrimitiveShape& shape) {
    const Vector3 standard = StandardPrimitiveSize(shape.primitive);
    Vector3 s = Vector3::One();
    for (int axis = 0; axis < 3; ++axis)
        if (standard[axis] > 0) s[axis] = shape.size[axis] / standard[axis];
    return s;
}

// A grid over one face: corner + right * us[i] + up * vs[j], facing `normal`.
// `right` x `up` = -`normal` in a left-handed system, which is clockwise from the front.
void GridFace(Builder& b, Vector3 center, Vector3 right, Vector3 up, Vector3 normal,
              const std::vector<float>& us, const std::vector<float>& vs) {
    const uint32_t base = static_cast<uint32_t>(b.positions.size());
    const float lastU = static_cast<float>(us.size() - 1), lastV = static_cast<float>(vs.size() - 1);
    for (size_t j = 0; j < vs.size(); ++j)
        for (size_t i = 0; i < us.size(); ++i)
            b.Vertex(center + right * us[i] + up * vs[j], normal,
                     {static_cast<float>(i) / lastU, static_cast<float>(j) / lastV});
    const uint32_t row = static_cast<uint32_t>(us.size());
    for (uint32_t j = 0; j + 1 < vs.size(); ++j) {
        for (uint32_t i = 0; i + 1 < us.size(); ++i) {
            const uint32_t bl = base + j * row + i;
            // bottom-left, top-left, top-right, bottom-right: clockwise seen from the front
            b.Quad(bl, bl + row, bl + row + 1, bl + 1);
        }
    }
}

std::vector<float> EvenSteps(float half, int cells) {
    std::vector<float> steps;
    for (int i = 0; i <= cells; ++i)
        steps.push_back(-half + 2.0f * half * static_cast<float>(i) / static_cast<float>(cells));
    return steps;
}

struct BoxFace {
    Vector3 normal, right, up;
};
// The orientation of each face of a box, clockwise from outside.
constexpr BoxFace kBoxFaces[6] = {
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
};

float Along(Vector3 axis, Vector3 halfSize) {
    return std::abs(axis.x) * halfSize.x + std::abs(axis.y) * halfSize.y +
           std::abs(axis.z) * halfSize.z;
}

std::unique_ptr<Mesh> MakeCube(const PrimitiveShape& shape) {
    Builder b;
    const Vector3 half = shape.size * 0.5f;
    for (const BoxFace& f : kBoxFaces)
        GridFace(b, f.normal * Along(f.normal, half), f.right, f.up, f.normal,
                 EvenSteps(Along(f.right, half), 1), EvenSteps(Along(f.up, half), 1));
    return b.Finish("Cube");
}

// Along one face axis of a rounded box: the corner band sampled at even angles (the
// tangent spacing makes each step turn the surface by the same angle), then the flat
// middle as one cell.
std::vector<float> RoundedSteps(float half, float radius, int cornerSteps) {
    std::vector<float> steps;
    const float flat = half - radius;
    for (int i = cornerSteps; i >= 0; --i)
        steps.push_back(-flat - radius * std::tan(Mathf::Pi * 0.25f * static_cast<float>(i) /
                                                  static_cast<float>(cornerSteps)));
    for (int i = 0; i <= cornerSteps; ++i)
        steps.push_back(flat + radius * std::tan(Mathf::Pi * 0.25f * static_cast<float>(i) /
                                                 static_cast<float>(cornerSteps)));
    return steps;
}

std::unique_ptr<Mesh> MakeRoundedBox(const PrimitiveShape& shape) {
    const float radius = shape.cornerRadius;
    if (radius <= 0) return MakeCube(shape);
    Builder b;
    const Vector3 half = shape.size * 0.5f;
    const Vector3 inner = half - Vector3::One() * radius;
    const int cornerSteps = std::max(1, shape.segments / 4);
    for (const BoxFace& f : kBoxFaces) {
        const size_t first = b.positions.size();
        GridFace(b, f.normal * Along(f.normal, half), f.right, f.up, f.normal,
                 RoundedSteps(Along(f.right, half), radius, cornerSteps),
                 RoundedSteps(Along(f.up, half), radius, cornerSteps));
        // Each grid point moves onto the sphere of `radius` around the nearest point of
        // the inner box: flat in the middle, round at edges and corners.
        for (size_t i = first; i < b.positions.size(); ++i) {
            const Vector3 p = b.positions[i];
            const Vector3 core{std::clamp(p.x, -inner.x, inner.x), std::clamp(p.y, -inner.y, inner.y),
                               std::clamp(p.z, -inner.z, inner.z)};
            const Vector3 n = (p - core).Normalized();
            b.positions[i] = core + n * radius;
            b.normals[i] = n;
        }
    }
    return b.Finish("RoundedBox");
}

std::unique_ptr<Mesh> MakePlane(const PrimitiveShape& shape) {
    Builder b;
    GridFace(b, Vector3::Zero(), Vector3::Right(), Vector3::Forward(), Vector3::Up(),
             EvenSteps(5, 10), EvenSteps(5, 10));
    b.Scale(StretchOf(shape));
    return b.Finish("Plane");
}

std::unique_ptr<Mesh> MakeQuad(const PrimitiveShape& shape) {
    Builder b;
    GridFace(b, Vector3::Zero(), Vector3::Right(), Vector3::Up(), Vector3::Back(),
             EvenSteps(0.5f, 1), EvenSteps(0.5f, 1));
    b.Scale(StretchOf(shape));
    return b.Finish("Quad");
}

// A surface of revolution about y: rings from bottom to top given as (radius, y, normal
// in the xy half-plane), smooth around.
struct Ring {
    float radius, y;
    Vector2 normal;  // (outward, up)
    float v;
};

void Lathe(Builder& b, const std::vector<Ring>& rings, int segments) {
    const uint32_t base = static_cast<uint32_t>(b.positions.size());
    for (const Ring& r : rings) {
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = u * 2.0f * Mathf::Pi;
            const float c = std::cos(a), sn = std::sin(a);
            b.Vertex({r.radius * c, r.y, r.radius * sn},
                     Vector3{r.normal.x * c, r.normal.y, r.normal.x * sn}.Normalized(), {u, r.v});
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t j = 0; j + 1 < rings.size(); ++j) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t lo = base + j * row + s, hi = lo + row;
            // Going around in +angle runs from +x towards +z, which seen from outside
            // is to the right: (lo, hi, hi+1, lo+1) is bottom-left, top-left, top-right,
            // bottom-right, clockwise.
            b.Quad(lo, hi, hi + 1, lo + 1);
        }
    }
}

void Cap(Builder& b, float y, float radius, bool top, int segments) {
    const Vector3 n = top ? Vector3::Up() : Vector3::Down();
    const uint32_t center = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(b.positions.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * Mathf::Pi;
        b.Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n,
                 {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        if (top)
            b.indices.insert(b.indices.end(), {center, first + s + 1, first + s});
        else
            b.indices.insert(b.indices.end(), {center, first + s, first + s + 1});
    }
}

int StacksFor(int segments) {
    return std::max(3, segments * 3 / 5);
}

std::unique_ptr<Mesh> MakeSphere(const PrimitiveShape& shape) {
    Builder b;
    std::vector<Ring> rings;
    const int stacks = StacksFor(shape.segments);
    for (int j = 0; j <= stacks; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(stacks);
        const float phi = -Mathf::Pi * 0.5f + t * Mathf::Pi;
        rings.push_back(
            {0.5f * std::cos(phi), 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}, t});
    }
    Lathe(b, rings, shape.segments);
    b.Scale(StretchOf(shape));
    return b.Finish("Sphere");
}

std::unique_ptr<Mesh> MakeCapsule(const PrimitiveShape& shape) {
    // Built 1 across, then stretched by the mean diameter in y too, so the caps stay
    // round when x and z agree; the straight part takes up the rest of the height.
    const float across = (shape.size.x + shape.size.z) * 0.5f;
    const float height = std::max(shape.size.y / across, 1.0f);
    const float r = 0.5f, centre = height * 0.5f - r;
    Builder b;
    std::vector<Ring> rings;
    const int half = std::max(2, StacksFor(shape.segments) / 2);
    for (int j = 0; j <= half; ++j) {  // bottom hemisphere
        const float phi =
            -Mathf::Pi * 0.5f + static_cast<float>(j) / static_cast<float>(half) * Mathf::Pi * 0.5f;
        const float y = -centre + r * std::sin(phi);
        rings.push_back({r * std::cos(phi), y, {std::cos(phi), std::sin(phi)}, y / height + 0.5f});
    }
    for (int j = 0; j <= half; ++j) {  // top hemisphere
        const float phi = static_cast<float>(j) / static_cast<float>(half) * Mathf::Pi * 0.5f;
        const float y = centre + r * std::sin(phi);
        rings.push_back({r * std::cos(phi), y, {std::cos(phi), std::sin(phi)}, y / height + 0.5f});
    }
    Lathe(b, rings, shape.segments);
    b.Scale({shape.size.x, across, shape.size.z});
    return b.Finish("Capsule");
}

std::unique_ptr<Mesh> MakeCylinder(const PrimitiveShape& shape) {
    Builder b;
    Lathe(b, {{0.5f, -1.0f, {1, 0}, 0.0f}, {0.5f, 1.0f, {1, 0}, 1.0f}}, shape.segments);
    Cap(b, 1.0f, 0.5f, true, shape.segments);
    Cap(b, -1.0f, 0.5f, false, shape.segments);
    b.Scale(StretchOf(shape));
    return b.Finish("Cylinder");
}

std::unique_ptr<Mesh> MakeCone(const PrimitiveShape& shape) {
    Builder b;
    // A side 1 high over a radius of 0.5 faces outwards twice as much as upwards. The tip
    // ring has one vertex per segment so each side strip keeps its own normal.
    const Vector2 side{1.0f, 0.5f};
    Lathe(b, {{0.5f, -0.5f, side, 0.0f}, {0.0f, 0.5f, side, 1.0f}}, shape.segments);
    Cap(b, -0.5f, 0.5f, false, shape.segments);
    b.Scale(StretchOf(shape));
    return b.Finish("Cone");
}

std::unique_ptr<Mesh> MakeTorus(const PrimitiveShape& shape) {
    // Built 1 across and stretched like the capsule: the tube's thickness is size.y.
    const float across = (shape.size.x + shape.size.z) * 0.5f;
    const float tube = std::clamp(shape.size.y * 0.5f / across, 1e-4f, 0.5f);
    const float ring = 0.5f - tube;
    const int around = shape.segments, rounds = StacksFor(shape.segments);
    Builder b;
    // Rows go round the tube (outer equator, then up over the top); columns go round y
    // from +x towards +z, to the right seen from outside: the lathe's winding.
    for (int j = 0; j <= rounds; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(rounds);
        const float bAngle = v * 2.0f * Mathf::Pi;
        for (int i = 0; i <= around; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(around);
            const float a = u * 2.0f * Mathf::Pi;
            const Vector3 n{std::cos(bAngle) * std::cos(a), std::sin(bAngle),
                            std::cos(bAngle) * std::sin(a)};
            b.Vertex(Vector3{ring * std::cos(a), 0, ring * std::sin(a)} + n * tube, n, {u, v});
        }
    }
    const uint32_t row = static_cast<uint32_t>(around + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(rounds); ++j) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(around); ++i) {
            const uint32_t lo = j * row + i;
            b.Quad(lo, lo + row, lo + row + 1, lo + 1);
        }
    }
    b.Scale({shape.size.x, across, shape.size.z});
    return b.Finish("Torus");
}

}  // namespace

std::unique_ptr<Mesh> BuildPrimitiveMesh(const PrimitiveShape& given) {
    const PrimitiveShape shape = given.Normalized();
    switch (shape.primitive) {
        case PrimitiveType::None:
            return nullptr;
        case PrimitiveType::Cube:
            return MakeCube(shape);
        case PrimitiveType::Sphere:
            return MakeSphere(shape);
        case PrimitiveType::Capsule:
            return MakeCapsule(shape);
        case PrimitiveType::Cylinder:
            return MakeCylinder(shape);
        case PrimitiveType::Plane:
            return MakePlane(shape);
        case PrimitiveType::Quad:
            return MakeQuad(shape);
        case PrimitiveType::Cone:
            return MakeCone(shape);
        case PrimitiveType::Torus:
            return MakeTorus(shape);
        case PrimitiveType::RoundedBox:
            return MakeRoundedBox(shape);
    }
    return nullptr;
}

}  // namespace engine
