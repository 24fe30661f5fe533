#pragma once
/// ConditionalVariable<T>: a value whose reads and writes go to one of two Variables,
/// chosen by a condition evaluated anew on every access (no condition: always the
/// true variable). Variable<T> is a read/write indirection through two callables.
/// Plain values, copied freely; the callables' captures are the caller's to keep alive.
/// Using a Variable with no reader (or a ConditionalVariable whose chosen side is
/// empty) throws std::logic_error: that is a set-up mistake, not a value.

#include <functional>
#include <stdexcept>
#include <utility>

namespace Mirefold::Utils {

template <typename T>
class ConditionalVariable {
public:
    class Variable {
    public:
        std::function<T()> GetFunc;
        std::function<void(T)> SetFunc;

        /// An empty variable: HasValue() is false.
        Variable() = default;
        Variable(std::function<T()> getFunc, std::function<void(T)> setFunc)
            : GetFunc(std::move(getFunc)), SetFunc(std::move(setFunc)) {}
        /// Reads always give `value`; writes go to setFunc and never change the reads.
        Variable(T value, std::function<void(T)> setFunc)
            : GetFunc([v = std::move(value)] { return v; }), SetFunc(std::move(setFunc)) {}
        /// Reads always give `value`; writes are ignored.
        explicit Variable(T value) : Variable(std::move(value), [](T) {}) {}

        bool HasValue() const { return static_cast<bool>(GetFunc); }
        T Value() const {
            if (!GetFunc) throw std::logic_error("ConditionalVariable::Variable: read of an empty variable");
            return GetFunc();
        }
        /// A variable without a writer ignores the write.
        void SetValue(T value) const {
            if (SetFunc) SetFunc(std::move(value));
        }
    };

    ConditionalVariable(Variable trueValue, Variable fallbackValue, std::function<bool()> condition)
        : trueValue_(std::move(trueValue)), fallbackValue_(std::move(fallbackValue)),
          condition_(std::move(condition)) {}
    ConditionalVariable(T trueValue, T fallbackValue, std::function<bool()> condition)
        : ConditionalVariable(Variable(std::move(trueValue)), Variable(std::move(fallbackValue)),
                              std::move(condition)) {}

    const Variable& TrueValue() const { return trueValue_; }
    void SetTrueValue(Variable value) { trueValue_ = std::move(value); }
    const Variable& FallbackValue() const { return fallbackValue_; }
    void SetFallbackValue(Variable value) { fallbackValue_ = std::move(value); }
    const std::function<bool()>& Condition() const { return condition_; }

    /// True when there is no condition or it returns true.
    bool Holds() const { return !condition_ || condition_(); }
    T Value() const { return Chosen().Value(); }
    void SetValue(T value) const { Chosen().SetValue(std::move(value)); }

private:
    const Variable& Chosen() const { return Holds() ? trueValue_ : fallbackValue_; }

    Variable trueValue_;
    Variable fallbackValue_;
    std::function<bool()> condition_;
};

}  // namespace Mirefold::Utils
