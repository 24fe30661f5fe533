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

namespace Mirefold {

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

        PersitstentValue(std::string key, T defaultValue)
            : getKey([k = std::move(key)] { return k; }), getDefaultValue([d = std::move(defaultValue)] { return d; }) {}
        PersitstentValue(std::string key, DefaultFunction defaultValue)
            : getKey([k = std::move(key)] { return k; }), getDefaultValue(std::move(defaultValue)) {}
        PersitstentValue(KeyFunction key, T defaultValue)
            : getKey(std::move(key)), getDefaultValue([d = std::move(defaultValue)] { return d; }) {}
        PersitstentValue(KeyFunction key, DefaultFunction defaultValue)
            : getKey(std::move(key)), getDefaultValue(std::move(defaultValue)) {}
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
