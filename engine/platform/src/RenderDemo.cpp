/*
 * Builds a showcase scene in code and animates its four orbiting shapes. BuildRenderDemoScene
 * creates the objects through two helpers: one hands a material to the world, the other makes an
 * object whose mesh renderer points at such a material. From then on DemoSpinner moves its own
 * object from the world's time, while a painter registered with the render module draws the
 * caption.
 */
#include "engine/platform/RenderDemo.hpp"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Render.hpp"

namespace engine {

void DemoSpinner::Describe(TypeBuilder<DemoSpinner>& t) {
    t.Field("spinDegreesPerSecond", &DemoSpinner::spinDegreesPerSecond);
    t.Field("orbitCenter", &DemoSpinner::orbitCenter);
    t.Field("orbitRadius", &DemoSpinner::orbitRadius, "metres");
    t.Field("orbitSpeed", &DemoSpinner::orbitSpeed, "radians per second");
    t.Field("orbitPhase", &DemoSpinner::orbitPhase, "radians");
    t.Field("bobHeight", &DemoSpinner::bobHeight, "metres");
    t.Field("height", &DemoSpinner::height, "metres");
}

void DemoSpinner::OnUpdate() {
    Transform& t = GetTransform();
    // The spin adds up frame by frame, but the position below is computed afresh from the absolute
    // time, so the orbit gathers no error and overwrites whatever position was set before.
    t.Rotate(spinDegreesPerSecond * DeltaTime());
    const float time = static_cast<float>(GetTime().time);
    const float a = orbitPhase + orbitSpeed * time;
    // The bob runs at 2 radians per second whatever the orbit speed. With height 1.1 and bobHeight
    // 0.35, y swings between 0.75 and 1.45 above orbitCenter.
    const float y = height + bobHeight * std::sin(time * 2.0f + orbitPhase);
    t.SetPosition(orbitCenter + Vector3{std::cos(a) * orbitRadius, y, std::sin(a) * orbitRadius});
}

namespace {

// The world keeps the demo's materials: they go after the renderers that draw with
// them and before the render module that holds their GPU state.
Material& MakeMaterial(World& world, Color color, Color emission = Color::Black(),
                       BlendMode blend = BlendMode::Opaque) {
    Material& material = world.Adopt(std::make_unique<Material>(color, blend));
    material.emission = emission;
    return material;
}

SceneObject& Block(World& world, const char* name, PrimitiveType shape, Vector3 position,
                   Vector3 scale, Material& material) {
    SceneObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetLocalScale(scale);
    auto& r = o.AddComponent<MeshRenderer>();
    r.SetPrimitive(shape);
    // Only the address is kept, so blocks given the same material share it and a later change to
    // it shows on all of them.
    r.material = &material;
    return o;
}

}  // namespace

SceneObject& BuildRenderDemoScene(World& world) {
    RenderModule& render = RenderModule::For(world);
    render.environment.fogDensity = 0.012f;
    // The far corners of the track, at z = 13, are about 23 metres from the camera, inside this
    // distance.
    render.environment.shadowDistance = 30.0f;

    SceneObject& cameraObject = world.CreateObject("Main Camera");
    // Camera::Main searches by this tag; without it pointer rays would not find this camera.
    cameraObject.SetTag(Camera::kMainCameraTag);
    cameraObject.GetTransform().SetPosition({0, 6.5f, -8.5f});
    // Must follow SetPosition, since the direction depends on where the camera stands: 6.5 down
    // over 12.5 forward is a pitch of about 27 degrees.
    cameraObject.GetTransform().LookAt({0, 0.0f, 4.0f});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 50.0f;

    SceneObject& sun = world.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles({52, -35, 0});
    auto& light = sun.AddComponent<Light>();
    light.color = {1.0f, 0.96f, 0.88f, 1};
    light.intensity = 0.8f;
    light.shadowStrength = 0.7f;

    // A floating track: a long slab with a rim and a few posts.
    Material& track = MakeMaterial(world, {0.55f, 0.8f, 0.66f, 1});
    Material& rim = MakeMaterial(world, {0.98f, 0.97f, 0.93f, 1});
    Material& under = MakeMaterial(world, {0.45f, 0.5f, 0.62f, 1});
    Block(world, "Track", PrimitiveType::Cube, {0, -0.25f, 3}, {9, 0.5f, 20}, track);
    Block(world, "Underside", PrimitiveType::Cube, {0, -1.0f, 3}, {7, 1.0f, 18}, under);
    Block(world, "Rim Left", PrimitiveType::Cube, {-4.6f, 0.1f, 3}, {0.3f, 0.3f, 20}, rim);
    Block(world, "Rim Right", PrimitiveType::Cube, {4.6f, 0.1f, 3}, {0.3f, 0.3f, 20}, rim);
    Material& post = MakeMaterial(world, {0.36f, 0.52f, 0.95f, 1});
    for (int i = 0; i < 4; ++i) {
        const float z = 6.0f + static_cast<float>(i) * 3.0f;
        Block(world, "Post", PrimitiveType::Cylinder, {-3.4f, 0.6f, z}, {0.5f, 0.6f, 0.5f}, post);
        Block(world, "Post", PrimitiveType::Cylinder, {3.4f, 0.6f, z}, {0.5f, 0.6f, 0.5f}, post);
    }

    // Spinning primitives circling the middle, each leaving a trail of its colour.
    struct Spinner {
        PrimitiveType shape;
        Color color;
        Vector3 scale;
    };
    const Spinner spinners[] = {
        {PrimitiveType::Cube, {1.0f, 0.45f, 0.3f, 1}, {1, 1, 1}},
        {PrimitiveType::Sphere, {1.0f, 0.4f, 0.7f, 1}, {1.1f, 1.1f, 1.1f}},
        {PrimitiveType::Capsule, {0.62f, 0.45f, 1.0f, 1}, {0.7f, 0.5f, 0.7f}},
        {PrimitiveType::Cylinder, {1.0f, 0.82f, 0.25f, 1}, {0.9f, 0.45f, 0.9f}},
    };
    // The bound must match the number of entries in spinners.
    for (int i = 0; i < 4; ++i) {
        const Spinner& s = spinners[i];
        // The empty position is a placeholder that DemoSpinner replaces on its first update.
        SceneObject& o = Block(world, "Spinner", s.shape, {}, s.scale, MakeMaterial(world, s.color));
        auto& spin = o.AddComponent<DemoSpinner>();
        spin.orbitCenter = {0, 0, 2.5f};
        spin.orbitRadius = 2.6f;
        spin.orbitSpeed = 0.9f;
        // Quarter turns: 0, 90, 180 and 270 degrees, which spaces the shapes evenly. The phase
        // also shifts the bob, so of two opposite shapes one rises while the other sinks.
        spin.orbitPhase = static_cast<float>(i) * Mathf::Pi * 0.5f;
        spin.height = 1.1f;
        spin.bobHeight = 0.35f;
        spin.spinDegreesPerSecond = {40.0f + 20.0f * static_cast<float>(i), 90, 25};
        auto& trail = o.AddComponent<TrailRenderer>();
        trail.time = 0.8f;
        trail.startWidth = 0.35f;
        // Both ends keep the same red, green and blue and only alpha falls to 0, so the trail
        // fades without changing hue.
        trail.color = Gradient({s.color.r, s.color.g, s.color.b, 0.85f},
                               {s.color.r, s.color.g, s.color.b, 0});
    }

    // A ring of line on the track around the spinners.
    SceneObject& ringObject = world.CreateObject("Ring");
    auto& ring = ringObject.AddComponent<LineRenderer>();
    // The last point lies at 47/48 of a turn, so the closing segment comes from this flag and not
    // from a repeated first point.
    ring.loop = true;
    ring.SetWidth(0.08f);
    ring.color = Gradient({1, 1, 1, 0.9f}, {1, 1, 1, 0.9f});
    const int points = 48;
    ring.SetPositionCount(points);
    for (int i = 0; i < points; ++i) {
        // The cast keeps the division in floating point; as integers, i / points would be 0 for
        // every i and the ring would collapse to one point.
        const float a = static_cast<float>(i) / points * 2.0f * Mathf::Pi;
        ring.SetPosition(i, {std::cos(a) * 3.4f, 0.03f, 2.5f + std::sin(a) * 3.4f});
    }

    // A glowing orb that bursts sparks every second and a half.
    Block(world, "Orb", PrimitiveType::Sphere, {0, 1.1f, 2.5f}, {0.6f, 0.6f, 0.6f},
          MakeMaterial(world, {1, 0.95f, 0.7f, 1}, {0.55f, 0.45f, 0.2f, 1}));
    SceneObject& burst = world.CreateObject("Burst");
    burst.GetTransform().SetPosition({0, 1.1f, 2.5f});
    auto& particles = burst.AddComponent<ParticleSystem>();
    particles.shape = ParticleShape::Sphere;
    particles.radius = 0.3f;
    particles.emissionRate = 6.0f;
    particles.duration = 1.5f;
    // Each 1.5 second cycle starts with 60 sparks, and the steady rate of 6 per second adds about
    // 9 more. A lifetime of 1.4 lets one burst die out just before the next.
    particles.bursts = {{0.0f, 60}};
    particles.startLifetime = 1.4f;
    particles.startSpeed = 3.5f;
    particles.startSize = 0.3f;
    particles.endSizeScale = 0.3f;
    particles.gravityScale = 0.35f;
    particles.colorOverLifetime = Gradient({1, 0.85f, 0.2f, 1}, {1, 0.35f, 0.15f, 0});

    // The painter runs after this function has returned, so it captures only the module, by
    // reference, and works out its layout from the screen size it is handed.
    render.AddPainter(PaintStage::Overlay, 0, [&render](DrawList& list, const PaintContext& context) {
        const float w = static_cast<float>(context.screenWidth),
                    h = static_cast<float>(context.screenHeight);
        // Rounded to whole pixels: a height of 1080 gives 34.56, hence 35.
        const float size = std::round(h * 0.032f);
        Font& font = render.Builtins().BoldFont();
        const char* caption = "Whirlrun renderer";
        const float textWidth = font.MeasureWidth(caption, size);
        // The origin is at the bottom left, so subtracting from h places the panel near the top.
        // At size 35 and height 1080 it spans y from 989 to 1052, with 24.5 pixels of padding on
        // either side of the text.
        const Rect panel{(w - textWidth) * 0.5f - size * 0.7f, h - size * 2.6f,
                         textWidth + size * 1.4f, size * 1.8f};
        list.AddRoundedRect(panel, size * 0.6f, {0.1f, 0.14f, 0.3f, 0.55f});
        list.AddText(font, caption, {(w - textWidth) * 0.5f, panel.y + size * 0.55f}, size,
                     Color::White());
    });
    return cameraObject;
}

}  // namespace engine
