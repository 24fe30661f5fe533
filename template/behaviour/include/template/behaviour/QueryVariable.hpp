#pragma once
/// QueryVariable<T>: a value taken from the first of a prioritised list of conditional
/// variables whose condition holds, else from a fallback. Every choice is remembered;
/// with StaticCache set, reads and writes reuse the remembered choice until ClearCache.
/// QueryVariableBuilder<T> assembles one fluently. Plain values; the callables'
/// captures are the caller's to keep alive. A read or write that finds no candidate and
/// no fallback throws std::logic_error.

#include "template/behaviour/ConditionalVariable.hpp"

#include <optional>
#include <span>
#include <vector>

namespace Mirefold::Utils {

template <typename T>
class QueryVariable {
public:
    using Variable = typename ConditionalVariable<T>::Variable;

    /// An empty fallbackValue means none.
    QueryVariable(Variable fallbackValue, std::span<const ConditionalVariable<T>> variables)
        : variables_(variables.begin(), variables.end()), fallbackVariable_(std::move(fallbackValue)) {}
    QueryVariable(Variable fallbackValue, std::vector<ConditionalVariable<T>> variables)
        : variables_(std::move(variables)), fallbackVariable_(std::move(fallbackValue)) {}

    /// When set, reads and writes reuse the variable chosen last instead of choosing again.
    bool StaticCache = false;

    const std::vector<ConditionalVariable<T>>& Variables() const { return variables_; }
    std::vector<ConditionalVariable<T>>& Variables() { return variables_; }
    const Variable& FallbackVariable() const { return fallbackVariable_; }
    void SetFallbackVariable(Variable value) { fallbackVariable_ = std::move(value); }

    T Value() { return Current().Value(); }
    void SetValue(T value) { Current().SetValue(std::move(value)); }
    void ClearCache() { staticCachedValue_.reset(); }

private:
    const Variable& Current() {
        if (StaticCache && staticCachedValue_) return *staticCachedValue_;
        return Choose();
    }
    // Remembered whether or not StaticCache is set, so switching the cache on later
    // keeps the answer of the last read.
    const Variable& Choose() {
        staticCachedValue_ = Candidate();
        if (!staticCachedValue_->HasValue())
            throw std::logic_error("QueryVariable: no candidate's condition holds and there is no fallback");
        return *staticCachedValue_;
    }
    const Variable& Candidate() const {
        for (const ConditionalVariable<T>& v : variables_)
            if (v.Holds()) return v.TrueValue();
        return fallbackVariable_;
    }

    std::vector<ConditionalVariable<T>> variables_;
    Variable fallbackVariable_;
    std::optional<Variable> staticCachedValue_;
};

template <typename T>
class QueryVariableBuilder {
public:
    using Variable = typename ConditionalVariable<T>::Variable;

    /// Appends a candidate reading `value` while `condition` holds (none: always).
    QueryVariableBuilder& AddConditional(T value, std::function<bool()> condition) {
        queryVariable_.Variables().emplace_back(Variable(std::move(value)), Variable(), std::move(condition));
        return *this;
    }
    QueryVariableBuilder& Fallback(T value) {
        queryVariable_.SetFallbackVariable(Variable(std::move(value)));
        return *this;
    }
    QueryVariableBuilder& StaticCache(bool flag) {
        queryVariable_.StaticCache = flag;
        return *this;
    }
    QueryVariable<T>& GetQueryVariable() { return queryVariable_; }

private:
    QueryVariable<T> queryVariable_{Variable(), std::vector<ConditionalVariable<T>>{}};
};

}  // namespace Mirefold::Utils
