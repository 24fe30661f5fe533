#include "engine/core/SceneObject.hpp"

#include "engine/core/Scene.hpp"
#include "engine/core/World.hpp"

#include "TransformPool.hpp"

#include <algorithm>

namespace engine {

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world),
      transform_(&world.transformPool_->Make(*this)),
      name_(std::move(name)) {}

// Children and components go first, deepest first, so that nothing outlives the
// object it hangs from while references to it are being invalidated.
SceneObject::~SceneObject() {
    while (!children_.empty()) children_.pop_back();
    while (!components_.empty()) components_.pop_back();
    // The world's moved lists hold plain pointers, so a listed transform has to leave them before
    // its memory returns to the pool.
    if (transform_->listedMask_) world_->ForgetMoved(*transform_);
    world_->transformPool_->Release(*transform_);
}

void SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
    children_.push_back(std::move(child));
    transform_->hasChildren_ = true;
    // A quiet subtree's next move would not reach the newcomer.
    transform_->MarkSeen();
}

// The child must be a direct child of this object; the search result is used without a test.
// Ownership passes to the caller, so dropping the result destroys the child.
std::unique_ptr<SceneObject> SceneObject::RemoveChild(SceneObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& p) { return p.get() == &child; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    children_.erase(it);
    transform_->hasChildren_ = !children_.empty();
    return owned;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Errorf("core", "object '{}': layer {} is outside 0-31", name_, layer);
        layer = layer < 0 ? 0 : 31;
    }
    if (layer_ == layer) return;
    layer_ = layer;
    // A new layer is reported through the same lists as a move, but only if some watching channel
    // has not listed this transform yet.
    if (transform_->watchMask_ & ~transform_->listedMask_) transform_->NoteMoved();
}

// Climbs to the root because only a root's scene_ is relied on; reparenting does not update the
// field on children.
Scene& SceneObject::GetScene() const {
    const SceneObject* root = this;
    while (root->transform_->Parent()) root = &root->transform_->Parent()->Owner();
    return *root->scene_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->UpdateActivity(*this);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    c.transform_ = transform_;
    c.time_ = &world_->time_;
    components_.push_back(std::move(component));
    componentHooks_ |= c.Type().hooks;
    world_->Register(c);
    return c;
}

// A pending destroy on any object above counts too, since it will take the component with it.
bool SceneObject::SurvivedCreation(const Component& c) {
    if (!Object::IsAlive(c.Id()) || c.IsDestroyPending()) return false;
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
        if (t->Owner().IsDestroyPending()) return false;
    return true;
}

Component* SceneObject::AddComponent(const TypeDescription& type) {
    if (!type.IsComponent() || !type.create) {
        Log::Errorf("core", "object '{}': '{}' is not a component type that can be made", name_,
                    type.name);
        return nullptr;
    }
    std::unique_ptr<Object> made = type.create();
    auto* component = dynamic_cast<Component*>(made.get());
    if (!component) return nullptr;
    // Ownership moves over only after the cast has succeeded; on failure made still deletes the
    // object.
    made.release();
    return &Attach(std::unique_ptr<Component>(component));
}

// Returns how many components ran the operation. Those lacking it, or refusing the argument, are
// passed over silently, and the enabled flag is not consulted.
int SceneObject::SendMessageHere(std::string_view operation, const OperationArgument& argument) {
    if (!activeInHierarchy_) return 0;
    int called = 0;
    // Receivers may add or destroy components; walk the list as it was.
    std::vector<ObjectId> ids;
    ids.reserve(components_.size());
    for (const auto& c : components_) ids.push_back(c->Id());
    for (ObjectId id : ids) {
        auto* c = static_cast<Component*>(Object::Find(id));
        // Gone since the list was taken: destroyed by an earlier receiver.
        if (!c) continue;
        const OperationDescription* op = c->Type().FindOperation(operation);
        if (op && CallOperation(*c, *op, argument)) ++called;
    }
    return called;
}

int SceneObject::SendMessage(std::string_view operation, const OperationArgument& argument) {
    const int called = SendMessageHere(operation, argument);
    if (called == 0)
        Log::Errorf("core", "message '{}' sent to '{}' has no receiver", operation, name_);
    return called;
}

// Collects the whole subtree first, parents before their children. An object destroyed on the way
// is skipped, and one switched off by an earlier receiver gets nothing, as activity is tested on
// delivery.
int SceneObject::BroadcastMessage(std::string_view operation, const OperationArgument& argument) {
    int called = 0;
    std::vector<ObjectId> order;
    const auto collect = [&order](auto& self, const SceneObject& o) -> void {
        order.push_back(o.Id());
        for (const auto& child : o.children_) self(self, *child);
    };
    collect(collect, *this);
    for (ObjectId id : order)
        if (auto* o = static_cast<SceneObject*>(Object::Find(id))) called += o->SendMessageHere(operation, argument);
    if (called == 0)
        Log::Errorf("core", "message '{}' broadcast to '{}' has no receiver", operation, name_);
    return called;
}

SceneObject* Scene::Find(std::string_view nameOrPath) const {
    const size_t slash = nameOrPath.find('/');
    const std::string_view head = nameOrPath.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->Name() != head) continue;
        if (slash == std::string_view::npos) return root.get();
        // For "Room/Door/Lock" the root is "Room" and the search goes on with "Door/Lock". If it
        // fails, a later root with the same name still gets its turn.
        if (Transform* t = root->GetTransform().Find(nameOrPath.substr(slash + 1))) return &t->Owner();
    }
    return nullptr;
}

}  // namespace engine
