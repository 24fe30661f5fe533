// The built-in primitive meshes. Flat-shaded where the shape has edges (cube, cylinder
// caps), smooth where it is round, with uvs and tangents so textured materials work.

#include <array>
#include <cmath>
#include <memory>

#include "engine/render/Mesh.hpp"

namespace engine {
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

// A grid on the face spanned by `right` and `up` around `center`, facing `normal`.
void Face(Builder& b, Vector3 center, Vector3 right, Vector3 up, Vector3 normal, int cells) {
    const uint32_t base = static_cast<uint32_t>(b.positions.size());
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(cells);
            const float v = static_cast<float>(j) / static_cast<float>(cells);
            b.Vertex(center + right * (u - 0.5f) * 2.0f + up * (v - 0.5f) * 2.0f, normal, {u, v});
        }
    }
    const uint32_t row = static_cast<uint32_t>(cells + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
            const uint32_t bl = base + j * row + i;
            // bottom-left, top-left, top-right, bottom-right: clockwise seen from the front
            b.Quad(bl, bl + row, bl + row + 1, bl + 1);
        }
    }
}

std::unique_ptr<Mesh> MakeCube() {
    Builder b;
    const float h = 0.5f;
    // right x up = -normal in a left-handed system means clockwise from the front.
    Face(b, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, Vector3::Back(), 1);
    Face(b, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, Vector3::Forward(), 1);
    Face(b, {h, 0, 0}, {0, 0, h}, {0, h, 0}, Vector3::Right(), 1);
    Face(b, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, Vector3::Left(), 1);
    Face(b, {0, h, 0}, {h, 0, 0}, {0, 0, h}, Vector3::Up(), 1);
    Face(b, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, Vector3::Down(), 1);
    return b.Finish("Cube");
}

std::unique_ptr<Mesh> MakePlane() {
    Builder b;
    Face(b, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, Vector3::Up(), 10);
    return b.Finish("Plane");
}

std::unique_ptr<Mesh> MakeQuad() {
    Builder b;
    Face(b, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, Vector3::Back(), 1);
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

std::unique_ptr<Mesh> MakeSphere() {
    Builder b;
    std::vector<Ring> rings;
    const int stacks = 12;
    for (int j = 0; j <= stacks; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(stacks);
        const float phi = -Mathf::Pi * 0.5f + t * Mathf::Pi;
        rings.push_back(
            {0.5f * std::cos(phi), 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}, t});
    }
    Lathe(b, rings, 20);
    return b.Finish("Sphere");
}

std::unique_ptr<Mesh> MakeCapsule() {
    Builder b;
    std::vector<Ring> rings;
    const int half = 6;
    const float r = 0.5f;
    for (int j = 0; j <= half; ++j) {  // bottom hemisphere, centred at y = -0.5
        const float phi =
            -Mathf::Pi * 0.5f + static_cast<float>(j) / static_cast<float>(half) * Mathf::Pi * 0.5f;
        const float y = -0.5f + r * std::sin(phi);
        rings.push_back({r * std::cos(phi), y, {std::cos(phi), std::sin(phi)}, (y + 1.0f) * 0.5f});
    }
    for (int j = 0; j <= half; ++j) {  // top hemisphere, centred at y = +0.5
        const float phi = static_cast<float>(j) / static_cast<float>(half) * Mathf::Pi * 0.5f;
        const float y = 0.5f + r * std::sin(phi);
        rings.push_back({r * std::cos(phi), y, {std::cos(phi), std::sin(phi)}, (y + 1.0f) * 0.5f});
    }
    Lathe(b, rings, 20);
    return b.Finish("Capsule");
}

std::unique_ptr<Mesh> MakeCylinder() {
    Builder b;
    Lathe(b, {{0.5f, -1.0f, {1, 0}, 0.0f}, {0.5f, 1.0f, {1, 0}, 1.0f}}, 20);
    Cap(b, 1.0f, 0.5f, true, 20);
    Cap(b, -1.0f, 0.5f, false, 20);
    return b.Finish("Cylinder");
}

}  // namespace

Mesh& Mesh::Primitive(PrimitiveType type) {
    // Made on first use and kept for the whole run.
    static std::array<std::unique_ptr<Mesh>, 6> meshes;
    auto& slot = meshes[static_cast<size_t>(type)];
    if (!slot) {
        switch (type) {
            case PrimitiveType::Cube:
                slot = MakeCube();
                break;
            case PrimitiveType::Sphere:
                slot = MakeSphere();
                break;
            case PrimitiveType::Capsule:
                slot = MakeCapsule();
                break;
            case PrimitiveType::Cylinder:
                slot = MakeCylinder();
                break;
            case PrimitiveType::Plane:
                slot = MakePlane();
                break;
            case PrimitiveType::Quad:
                slot = MakeQuad();
                break;
        }
    }
    return *slot;
}

Mesh* Mesh::FindPrimitive(std::string_view name) {
    for (const EnumEntry& e : EnumTraits<PrimitiveType>::Get().entries)
        if (e.name == name) return &Primitive(static_cast<PrimitiveType>(e.value));
    return nullptr;
}

}  // namespace engine
