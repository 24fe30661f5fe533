#pragma once
/// PlayerPrefPersistent: typed handles over one entry each of the persistent store.
/// A handle holds only how to make its key and its default; every read and write goes
/// straight to the store, so two handles on one key always agree. Booleans live as
/// integers (1 and 0; any non-zero integer reads as true).
///
/// The application lends its store with UseStore at start-up and takes it back before
/// the store dies; without one, handles work on a process-local in-memory store.

#include "engine/storage/PersistentStore.hpp"

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace Mirefold {

namespace detail {
/// Callable without arguments, giving something that converts to R.
template <typename F, typename R>
concept Produces = std::is_invocable_r_v<R, std::decay_t<F>&>;
/// A value of R or a way to produce one.
template <typename S, typename R>
concept SourceOf = Produces<S, R> || std::is_convertible_v<S, R>;
}  // namespace detail

class PlayerPrefPersistent {
public:
    /// Not owned; null returns to the in-memory fallback.
    static void UseStore(engine::PersistentStore* store);
    static engine::PersistentStore& Store();

    template <typename T>
    class PersitstentValue {
    public:
        using KeyFunction = std::function<std::string()>;
        using DefaultFunction = std::function<T()>;

        /// The four forms of construction in one: the key is a string or a callable
        /// producing one, the default a T (or anything that converts to one) or a callable
        /// producing one. A callable wins where both would fit (a lambda also converts to
        /// bool), and is stored as given; a value is captured.
        template <typename K, typename D>
            requires detail::SourceOf<K, std::string> && detail::SourceOf<D, T>
        PersitstentValue(K&& key, D&& defaultValue)
            : getKey(Function<std::string>(std::forward<K>(key))),
              getDefaultValue(Function<T>(std::forward<D>(defaultValue))) {}
        virtual ~PersitstentValue() = default;

        /// Reads the store now (key and default are produced anew on every read).
        T Value() const { return GetValue(); }
        /// Writes the store now; the default is not consulted.
        void Value(const T& value) { SetValue(value); }

    protected:
        virtual void SetValue(T value) = 0;
        virtual T GetValue() const = 0;

        KeyFunction getKey;
        DefaultFunction getDefaultValue;

    private:
        template <typename R, typename Source>
        static std::function<R()> Function(Source&& source) {
            if constexpr (detail::Produces<Source, R>)
                return std::function<R()>(std::forward<Source>(source));
            else
                return [value = R(std::forward<Source>(source))] { return value; };
        }
    };

    class Int : public PersitstentValue<int32_t> {
    public:
        using PersitstentValue::PersitstentValue;

    protected:
        void SetValue(int32_t value) override { Store().SetInt(getKey(), value); }
        int32_t GetValue() const override {
            const std::string key = getKey();
            return Store().GetInt(key, getDefaultValue());
        }
    };

    class Float : public PersitstentValue<float> {
    public:
        using PersitstentValue::PersitstentValue;

    protected:
        void SetValue(float value) override { Store().SetFloat(getKey(), value); }
        float GetValue() const override {
            const std::string key = getKey();
            return Store().GetFloat(key, getDefaultValue());
        }
    };

    class String : public PersitstentValue<std::string> {
    public:
        using PersitstentValue::PersitstentValue;

    protected:
        void SetValue(std::string value) override { Store().SetString(getKey(), value); }
        std::string GetValue() const override {
            const std::string key = getKey();
            return Store().GetString(key, getDefaultValue());
        }
    };

    class Boolean : public PersitstentValue<bool> {
    public:
        using PersitstentValue::PersitstentValue;

    protected:
        void SetValue(bool value) override { Store().SetInt(getKey(), value ? 1 : 0); }
        bool GetValue() const override {
            const std::string key = getKey();
            return Store().GetInt(key, getDefaultValue() ? 1 : 0) != 0;
        }
    };
};

}  // namespace Mirefold
