#pragma once
/// ParticleSystem: emits camera-facing particles from a sphere or a cone, at a constant
/// rate over time and in timed bursts, and moves them until their lifetime ends. It
/// simulates in its update whether or not anything is drawn, so headless runs see the
/// same particle counts. Randomness comes from a generator seeded once from the world's
/// random generator (or from `seed`), so a run with the same world seed repeats exactly.
/// A component: its object owns it and its particles. Units: metres, seconds.

#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Random.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Gradient.hpp"

namespace engine {

enum class ParticleShape {
    Sphere,  ///< from inside a sphere of `radius`, outwards
    Cone,    ///< from a disc of `radius` facing forward, within `coneAngle` of forward
};

enum class SimulationSpace {
    Local,  ///< particles move with the object
    World,  ///< particles stay where they were emitted
};

/// The most particles one system holds or emits at once, and the bound data gives rates.
inline constexpr int kMaxParticleCount = 100000;

struct ParticleBurst {
    WHIRL_RECORD(ParticleBurst)
    float time = 0;  ///< seconds into each cycle of `duration`
    int count = 10;
    static void Describe(TypeBuilder<ParticleBurst>& t) {
        t.Field("time", &ParticleBurst::time, "seconds into each cycle").Range(0, 3600);
        t.Field("count", &ParticleBurst::count).Range(0, kMaxParticleCount);
    }
};

class ParticleSystem final : public Component {
    WHIRL_TYPE(ParticleSystem, Component)

public:
    static void Describe(TypeBuilder<ParticleSystem>& t);

    struct Particle {
        Vector3 position;  ///< in the simulation space
        Vector3 velocity;  ///< metres per second, in the simulation space
        float age = 0;
        float lifetime = 1;
    };

    // Emission.
    bool playOnCreate = true;
    bool looping = true;
    float duration = 5.0f;       ///< one cycle; bursts repeat every cycle when looping
    float emissionRate = 10.0f;  ///< particles per second while playing
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;
    /// 0 draws the seed from the world's generator when the system is created.
    int seed = 0;

    // Each particle.
    float startLifetime = 2.0f;
    float startSpeed = 3.0f;
    float startSize = 0.3f;     ///< metres across
    float endSizeScale = 1.0f;  ///< size multiplier reached at the end of life
    Color startColor = Color::White();
    Gradient colorOverLifetime{Color::White(), Color::White()};
    /// Multiplies 9.81 m/s² downwards in world space.
    float gravityScale = 0.0f;

    // Shape and space.
    ParticleShape shape = ParticleShape::Cone;
    float radius = 0.25f;
    float coneAngle = 25.0f;  ///< degrees from forward
    SimulationSpace simulationSpace = SimulationSpace::Local;
    bool additive = false;  ///< blend by adding light (sparks) instead of by alpha

    /// Starts emitting from the beginning of a cycle (again, if it had stopped).
    void Play();
    /// Stops emitting; particles alive keep moving until their lifetime ends.
    void Stop();
    /// Removes every live particle at once (emission state unchanged).
    void Clear();
    /// Emits `count` particles now, playing or not; only as many as maxParticles leaves
    /// room for (a negative count emits none).
    void Emit(int count);

    /// Emitting: played and neither stopped nor past the end of a non-looping cycle.
    bool IsPlaying() const { return playing_; }
    /// Playing or still showing particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    float CycleTime() const { return static_cast<float>(cycleTime_); }
    const std::vector<Particle>& Particles() const { return particles_; }
    /// A particle's position in world space, whatever the simulation space.
    Vector3 WorldPosition(const Particle& p) const;
    /// Size and colour a particle has now (for drawing).
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    /// Advances the simulation by `seconds` (the update calls this with the frame delta).
    void Simulate(float seconds);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnUpdate() override;

private:
    friend class RenderRegistry;
    int Room() const;
    void EmitOne();
    void EmitOverInterval(double from, double to);
    size_t registryIndex_ = 0;
    std::vector<Particle> particles_;
    Random random_;
    int seeded_ = 0;           // the seed field the generator was last seeded from
    bool controlled_ = false;  // Play or Stop was called: playOnCreate no longer decides
    bool playing_ = false;
    double cycleTime_ = 0;
    double rateCarry_ = 0;
};

}  // namespace engine

WHIRL_ENUM(engine::ParticleShape, {"Sphere", engine::ParticleShape::Sphere},
           {"Cone", engine::ParticleShape::Cone})
WHIRL_ENUM(engine::SimulationSpace, {"Local", engine::SimulationSpace::Local},
           {"World", engine::SimulationSpace::World})
