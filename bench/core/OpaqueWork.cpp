/*
 * Holds the concrete classes behind the opaque interfaces, along with the functions that create
 * them. The classes sit in an unnamed namespace, so callers can reach them only through the
 * returned interface pointers or through the world's own dispatch.
 */
#include "OpaqueWork.hpp"

#include "engine/core/Core.hpp"

namespace bench {
namespace {

using namespace engine;

class Ticker final : public Component, public Ticking {
    WHIRL_TYPE(Ticker, Component)

public:
    static void Describe(TypeBuilder<Ticker>&) {}
    void Tick() override { ++ticks_; }
    int Ticks() const override { return ticks_; }

protected:
    // Does the same work as Tick, so dispatch by the world and a direct virtual call can be
    // compared on equal terms.
    void OnUpdate() override { ++ticks_; }

private:
    int ticks_ = 0;
};

class Mover final : public Component {
    WHIRL_TYPE(Mover, Component)

public:
    static void Describe(TypeBuilder<Mover>&) {}

protected:
    void OnUpdate() override {
        const float dt = DeltaTime();
        elapsed_ += dt;
        Transform& t = GetTransform();
        // The position is copied out, changed and set back, so each update pays for a read and a
        // write through the transform.
        Vector3 p = t.LocalPosition();
        p.x += dt;
        t.SetLocalPosition(p);
    }

private:
    float elapsed_ = 0;
};

class RawMover final : public Moving {
public:
    void Move(float deltaSeconds) override {
        elapsed_ += deltaSeconds;
        position_.x += deltaSeconds;
    }
    // Adds both fields so that neither write in Move is without a reader: after moves totalling
    // 0.5 it returns 1.
    float Elapsed() const override { return elapsed_ + position_.x; }

private:
    float elapsed_ = 0;
    Vector3 position_;
};

}  // namespace

std::vector<Ticking*> AddTickers(World& world, int count) {
    std::vector<Ticking*> tickers;
    for (int i = 0; i < count; ++i)
        tickers.push_back(&world.CreateObject("Ticker").AddComponent<Ticker>());
    return tickers;
}

void AddMovers(World& world, int count) {
    for (int i = 0; i < count; ++i) world.CreateObject("Mover").AddComponent<Mover>();
}

std::vector<std::unique_ptr<Moving>> MakeRawMovers(int count) {
    std::vector<std::unique_ptr<Moving>> movers;
    for (int i = 0; i < count; ++i) movers.push_back(std::make_unique<RawMover>());
    return movers;
}

}  // namespace bench
