#include "engine/core/Resources.hpp"

namespace engine {
namespace {
Resources::Provider& CurrentProvider() {
    static Resources::Provider provider;
    return provider;
}
}  // namespace

void Resources::SetProvider(Provider provider) { CurrentProvider() = std::move(provider); }

bool Resources::HasProvider() { return static_cast<bool>(CurrentProvider()); }

Asset* Resources::Load(std::string_view path, const TypeDescription& type) {
    const Provider& provider = CurrentProvider();
    if (!provider) return nullptr;
    Asset* asset = provider(path, type);
    return asset && asset->Type().IsA(type) ? asset : nullptr;
}

}  // namespace engine
