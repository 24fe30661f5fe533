#pragma once
/// Resources by path: data assets that code loads by a fixed path (the logger settings
/// at "Mirefold/InternalLoggerSetting", for example) rather than through a field. The
/// asset database installs itself as the provider at start-up; until one is installed,
/// or when nothing is stored at the path, Load returns null and callers use defaults.
/// Returned assets are owned by the provider and live for the whole run.

#include "engine/core/Asset.hpp"

#include <functional>
#include <string_view>

namespace engine {

class Resources {
public:
    /// Finds the asset at `path` whose type is `type` or derives from it, or null.
    using Provider = std::function<Asset*(std::string_view path, const TypeDescription& type)>;

    static void SetProvider(Provider provider);
    static bool HasProvider();
    static Asset* Load(std::string_view path, const TypeDescription& type);
    template <typename T>
    static T* Load(std::string_view path) {
        return static_cast<T*>(Load(path, T::StaticType()));
    }
};

}  // namespace engine
