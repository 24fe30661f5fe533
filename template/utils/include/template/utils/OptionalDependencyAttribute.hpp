#pragma once
/// OptionalDependencyAttribute: records, in a class's type description, which outside
/// client library the class needs and the build switch that belongs to it. Tools read
/// it; the running game does not.
///
///     static void Describe(engine::TypeBuilder<AdjustAnalyticsService>& t) {
///         OptionalDependencyAttribute("com.adjust.sdk.Adjust", "Mirefold_Adjust").ApplyTo(t);
///     }

#include "engine/core/TypeDescription.hpp"

#include <optional>
#include <string>

namespace Mirefold {

class OptionalDependencyAttribute {
public:
    static constexpr const char* kTagPrefix = "OptionalDependency:";

    OptionalDependencyAttribute(std::string dependentClassName, std::string defineName)
        : dependentClass(std::move(dependentClassName)), define(std::move(defineName)) {}

    std::string dependentClass;
    std::string define;

    template <typename T>
    void ApplyTo(engine::TypeBuilder<T>& builder) const {
        builder.Tag(kTagPrefix + dependentClass + ";" + define);
    }
    /// The mark on `type` itself or its nearest base that has one.
    static std::optional<OptionalDependencyAttribute> Of(const engine::TypeDescription& type);
};

}  // namespace Mirefold
