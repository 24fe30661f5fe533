#pragma once
// The render module's lists of enabled components. Components add themselves when
// enabled and leave when disabled; the lists hold plain pointers because a component
// always leaves before it is destroyed (world teardown destroys the module after the
// objects and never reads the lists again).

#include <algorithm>
#include <vector>

#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/TrailRenderer.hpp"

namespace engine {

class RenderRegistry {
public:
    // Cameras keep the order they were enabled in: "the main camera" is the first one.
    void Add(Camera& c) { AddOrdered(cameras, c); }
    void Remove(Camera& c) { RemoveOrdered(cameras, c); }
    void Add(Light& c) { AddOrdered(lights, c); }
    void Remove(Light& c) { RemoveOrdered(lights, c); }
    // The rest are unordered (the renderer sorts what it draws), so removal is O(1).
    void Add(MeshRenderer& c) { AddUnordered(meshRenderers, c); }
    void Remove(MeshRenderer& c) { RemoveUnordered(meshRenderers, c); }
    void Add(ParticleSystem& c) { AddUnordered(particleSystems, c); }
    void Remove(ParticleSystem& c) { RemoveUnordered(particleSystems, c); }
    void Add(TrailRenderer& c) { AddUnordered(trails, c); }
    void Remove(TrailRenderer& c) { RemoveUnordered(trails, c); }
    void Add(LineRenderer& c) { AddUnordered(lines, c); }
    void Remove(LineRenderer& c) { RemoveUnordered(lines, c); }

    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<TrailRenderer*> trails;
    std::vector<LineRenderer*> lines;

private:
    template <typename T>
    static void AddOrdered(std::vector<T*>& list, T& c) {
        if (std::find(list.begin(), list.end(), &c) == list.end()) list.push_back(&c);
    }
    template <typename T>
    static void RemoveOrdered(std::vector<T*>& list, T& c) {
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    }
    template <typename T>
    static void AddUnordered(std::vector<T*>& list, T& c) {
        if (c.registryIndex_ < list.size() && list[c.registryIndex_] == &c) return;
        c.registryIndex_ = list.size();
        list.push_back(&c);
    }
    template <typename T>
    static void RemoveUnordered(std::vector<T*>& list, T& c) {
        const size_t i = c.registryIndex_;
        if (i >= list.size() || list[i] != &c) return;
        list[i] = list.back();
        list[i]->registryIndex_ = i;
        list.pop_back();
    }
};

/// Adds the component to its world's render module (made on first use).
template <typename T>
void JoinRenderer(T& component);
/// Takes the component out again, if the module still exists.
template <typename T>
void LeaveRenderer(T& component);

}  // namespace engine

#include "engine/render/RenderModule.hpp"

namespace engine {

template <typename T>
void JoinRenderer(T& component) {
    RenderModule::For(component.GetWorld()).Registry().Add(component);
}
template <typename T>
void LeaveRenderer(T& component) {
    if (RenderModule* m = RenderModule::Find(component.GetWorld())) m->Registry().Remove(component);
}

}  // namespace engine
