#pragma once
/// Asset: the base of data assets (level lists, animator controllers, mixers, ...).
/// The asset database owns every asset and keeps it for the whole run; hold assets in
/// fields as Ref<T>.

#include "engine/core/Object.hpp"
#include "engine/core/TypeDescription.hpp"

#include <string>

namespace engine {

class Asset : public Object {
    WHIRL_TYPE(Asset, Object)

public:
    static void Describe(TypeBuilder<Asset>&) {}

    /// Path under assets/, without extension ("levels/LevelList"); empty for assets
    /// made by code.
    const std::string& Path() const { return path_; }
    const std::string& Name() const { return name_; }
    void SetIdentity(std::string path, std::string name) {
        path_ = std::move(path);
        name_ = std::move(name);
    }

    /// Called once the asset's data has been loaded (and again after a tool edits it).
    virtual void OnEnabled() {}

protected:
    Asset() = default;

private:
    std::string path_;
    std::string name_;
};

}  // namespace engine
