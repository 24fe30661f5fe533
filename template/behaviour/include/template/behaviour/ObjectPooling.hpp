#pragma once
/// ObjectPooling<T>: a stack of idle objects driven by caller-supplied callbacks. Get
/// refills an empty pool with PregenerateOffset new objects and hands out the most
/// recently added one. The pool holds T by value (use a pointer or handle type for
/// objects owned elsewhere); DestroyPool hands every idle object to destroyMethod and
/// empties the pool, so nothing is destroyed twice. A Get that must create objects
/// without an instantiateMethod throws std::logic_error.

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Mirefold::Utils {

template <typename T>
class ObjectPooling {
public:
    using InstantiateMethod = std::function<T()>;
    using DestroyMethod = std::function<void(T)>;
    using ResetState = std::function<void(T&)>;
    using PreLeavePool = std::function<void(T&)>;
    using PreAddToPool = std::function<void(T&)>;

    /// Note the order of the last two, unlike the order in which they run.
    ObjectPooling(InstantiateMethod instantiateMethod, DestroyMethod destroyMethod, ResetState resetMethod = {},
                  PreAddToPool preAddToPool = {}, PreLeavePool preLeavePool = {})
        : instantiateMethod_(std::move(instantiateMethod)), destroyMethod_(std::move(destroyMethod)),
          resetMethod_(std::move(resetMethod)), preLeavePool_(std::move(preLeavePool)),
          preAddToPool_(std::move(preAddToPool)) {}

    int PregenerateOffset() const { return pregenerateOffset_; }
    /// Values below 1 are ignored; the old value stays.
    void SetPregenerateOffset(int count) {
        if (count >= 1) pregenerateOffset_ = count;
    }
    size_t IdleCount() const { return pool_.size(); }

    T Get() {
        if (pool_.empty()) RefillPool();
        T obj = std::move(pool_.back());
        pool_.pop_back();
        if (resetMethod_) resetMethod_(obj);
        if (preLeavePool_) preLeavePool_(obj);
        return obj;
    }

    void Add(T obj) {
        if (preAddToPool_) preAddToPool_(obj);
        if (resetMethod_) resetMethod_(obj);
        pool_.push_back(std::move(obj));
    }

    /// Newest first. The pool is empty afterwards and can be refilled by a later Get.
    void DestroyPool() {
        std::vector<T> idle = std::move(pool_);
        pool_.clear();
        for (size_t i = idle.size(); i-- > 0;)
            if (destroyMethod_) destroyMethod_(std::move(idle[i]));
    }

private:
    void RefillPool() {
        if (!instantiateMethod_) throw std::logic_error("ObjectPooling: the pool is empty and has no instantiateMethod");
        for (int i = 0; i < pregenerateOffset_; ++i) Add(instantiateMethod_());
    }

    InstantiateMethod instantiateMethod_;
    DestroyMethod destroyMethod_;
    ResetState resetMethod_;
    PreLeavePool preLeavePool_;
    PreAddToPool preAddToPool_;
    int pregenerateOffset_ = 10;
    std::vector<T> pool_;
};

}  // namespace Mirefold::Utils
