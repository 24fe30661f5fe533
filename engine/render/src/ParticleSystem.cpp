#include "engine/render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

#include "RenderRegistry.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"

namespace engine {

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    // Bounds keep a typing slip in data from hanging or flooding the game.
    t.Field("playOnCreate", &ParticleSystem::playOnCreate);
    t.Field("looping", &ParticleSystem::looping);
    t.Field("duration", &ParticleSystem::duration, "seconds per cycle").Positive(3600);
    t.Field("emissionRate", &ParticleSystem::emissionRate, "particles per second")
        .Range(0, kMaxParticleCount);
    t.Field("bursts", &ParticleSystem::bursts);
    t.Field("maxParticles", &ParticleSystem::maxParticles).Range(0, kMaxParticleCount);
    t.Field("seed", &ParticleSystem::seed, "0: drawn from the world's generator");
    t.Field("startLifetime", &ParticleSystem::startLifetime, "seconds").Positive(3600);
    t.Field("startSpeed", &ParticleSystem::startSpeed, "metres per second").Range(-10000, 10000);
    t.Field("startSize", &ParticleSystem::startSize, "metres").Range(0, 10000);
    t.Field("endSizeScale", &ParticleSystem::endSizeScale).Range(0, 10000);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    t.Field("gravityScale", &ParticleSystem::gravityScale).Range(-1000, 1000);
    t.Field("shape", &ParticleSystem::shape);
    t.Field("radius", &ParticleSystem::radius, "metres").Range(0, 10000);
    t.Field("coneAngle", &ParticleSystem::coneAngle, "degrees").Range(0, 90);
    t.Field("simulationSpace", &ParticleSystem::simulationSpace);
    t.Field("additive", &ParticleSystem::additive);
    t.Operation("Play", &ParticleSystem::Play);
    t.Operation("Stop", &ParticleSystem::Stop);
    t.Operation("Clear", &ParticleSystem::Clear);
    t.Operation("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::OnCreate() {
    // The draw from the world's generator happens here, at a fixed point of the run,
    // so the same world seed gives every system the same particles.
    random_.Seed(seed != 0 ? static_cast<uint64_t>(static_cast<uint32_t>(seed))
                           : GetWorld().GetRandom().NextUInt());
    seeded_ = seed;
}

void ParticleSystem::OnStart() {
    if (seed != seeded_ && seed != 0)
        random_.Seed(static_cast<uint64_t>(static_cast<uint32_t>(seed)));
    seeded_ = seed;
    // Decided at the first update rather than at creation, so code that sets
    // playOnCreate = false straight after adding the component is obeyed.
    if (playOnCreate && !controlled_) Play();
}

void ParticleSystem::OnEnabled() {
    JoinRenderer(*this);
}
void ParticleSystem::OnDisabled() {
    LeaveRenderer(*this);
}
void ParticleSystem::OnUpdate() {
    Simulate(DeltaTime());
}

void ParticleSystem::Play() {
    controlled_ = true;
    playing_ = true;
    cycleTime_ = 0;
    rateCarry_ = 0;
}

void ParticleSystem::Stop() {
    controlled_ = true;
    playing_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

int ParticleSystem::Room() const {
    return std::max(0, maxParticles - ParticleCount());
}

void ParticleSystem::Emit(int count) {
    // Only as many as fit: a huge count must cost no more than filling up.
    const int n = std::min(std::max(count, 0), Room());
    for (int i = 0; i < n; ++i) EmitOne();
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.position
                                                     : GetTransform().TransformPoint(p.position);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = Mathf::Clamp01(p.age / p.lifetime);
    return startSize * (1.0f + (endSizeScale - 1.0f) * t);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return startColor * colorOverLifetime.Evaluate(p.age / p.lifetime);
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0) return;
    Vector3 gravity = Vector3::Down() * (9.81f * gravityScale);
    if (simulationSpace == SimulationSpace::Local && gravityScale != 0)
        gravity = GetTransform().InverseTransformVector(gravity);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            p = particles_.back();  // order carries no meaning; removal stays O(1)
            particles_.pop_back();
            continue;
        }
        p.velocity += gravity * seconds;
        p.position += p.velocity * seconds;
        ++i;
    }
    if (!playing_) return;

    const double rate = std::isfinite(emissionRate) ? std::max(emissionRate, 0.0f) : 0.0;
    rateCarry_ += rate * static_cast<double>(seconds);
    // The small allowance keeps 60 frames of rate/60 from summing to 9.9999 particles.
    const double due = std::floor(rateCarry_ + 1e-6);
    // Particles beyond the cap are dropped, not owed: a full system does not burst later.
    rateCarry_ = std::max(0.0, rateCarry_ - due);
    Emit(static_cast<int>(std::min(due, static_cast<double>(Room()))));
    EmitOverInterval(cycleTime_, cycleTime_ + seconds);
}

// Bursts due in [from, to) of cycle time, wrapping into new cycles when looping.
void ParticleSystem::EmitOverInterval(double from, double to) {
    const double cycle =
        std::isfinite(duration) ? std::max(static_cast<double>(duration), 1e-3) : 3600.0;
    for (int wraps = 0; wraps < 1000; ++wraps) {
        const double end = std::min(to, cycle);
        for (const ParticleBurst& b : bursts)
            if (b.time >= from && b.time < end) Emit(b.count);
        if (to < cycle) {
            cycleTime_ = to;
            return;
        }
        if (!looping) {
            cycleTime_ = cycle;
            playing_ = false;
            return;
        }
        to -= cycle;
        from = 0;
    }
    cycleTime_ = 0;
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Vector3 position, direction;
    if (shape == ParticleShape::Sphere) {
        const Vector3 u = random_.InsideUnitSphere();
        position = u * radius;
        direction = u.Normalized();
        if (direction == Vector3::Zero()) direction = random_.OnUnitSphere();
    } else {
        const Vector2 d = random_.InsideUnitCircle();
        const float spread = std::tan(Mathf::Clamp(coneAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
        position = {d.x * radius, d.y * radius, 0};
        direction = Vector3{d.x * spread, d.y * spread, 1.0f}.Normalized();
    }
    Particle p;
    p.lifetime = std::max(startLifetime, 1e-4f);
    if (simulationSpace == SimulationSpace::World) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(position);
        p.velocity = t.TransformDirection(direction) * startSpeed;
    } else {
        p.position = position;
        p.velocity = direction * startSpeed;
    }
    particles_.push_back(p);
}

}  // namespace engine
