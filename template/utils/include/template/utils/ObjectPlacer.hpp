#pragma once
/// ObjectPlacer: fills a region with copies of an object template, made children of the
/// placer's own object. The copies belong to the world like any object and are replaced
/// or removed by the next UpdatePlacing or Clear; the template is shared, not owned.

#include "engine/core/Component.hpp"
#include "engine/data/ObjectTemplate.hpp"

#include <cstdint>

namespace Mirefold {

class ObjectPlacer : public engine::Component {
    WHIRL_TYPE(ObjectPlacer, engine::Component)

public:
    static void Describe(engine::TypeBuilder<ObjectPlacer>& t);

    /// Replaces the placer's children with a fresh set of copies.
    virtual void UpdatePlacing() = 0;
    /// Destroys every child of the placer (at the end of the frame).
    virtual void Clear() = 0;
    /// How many copies UpdatePlacing would make (64-bit: a grid's count outgrows int
    /// long before its sizes look large).
    virtual int64_t GetObjectCount() const = 0;

    void SetObjectTemplate(engine::ObjectTemplate* copied) { objectTemplate = copied; }

    /// Places once when the object starts: what an editor would have placed beforehand.
    bool placeOnStart = false;

protected:
    ObjectPlacer() = default;
    void OnStart() override;

    engine::Ref<engine::ObjectTemplate> objectTemplate;
};

}  // namespace Mirefold
