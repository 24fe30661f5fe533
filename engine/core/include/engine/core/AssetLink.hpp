#pragma once
/// AssetLink<T>: a field that names a data asset by path and loads it on first use, not
/// with the file that names it — for what a run may never need, or needs only later (the
/// levels of a level list). Loading the naming file checks only that the path leads to
/// one file of the right kind; the asset itself is read, checked and kept by its database
/// on the first Load(), and problems in it show then. Written in data like a reference,
/// {"asset": "path"}, or null.
///
/// A link holds no ownership: the asset belongs to the database that made the link, which
/// outlives every asset and world using its assets. Copies (instances of a template) share
/// what the original loaded. One thread, like the rest of the engine.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.hpp"

namespace engine {

/// Where links load from (the asset database that decoded them).
class AssetSource {
public:
    /// The asset at `path` if it is a `type`, loaded now if need be; null when it cannot
    /// be loaded, with the problems ("file:line - what") in `problems`, or in the log when
    /// that is null.
    virtual Asset* LoadLinked(std::string_view path, const TypeDescription& type,
                              std::vector<std::string>* problems) = 0;

protected:
    ~AssetSource() = default;
};

class AssetLinkBase {
public:
    const std::string& Path() const { return path_; }
    bool IsSet() const { return !path_.empty(); }
    /// Loaded already (a Load() succeeded); never reads a file.
    bool IsLoaded() const { return loaded_ != nullptr; }
    /// Decoders and code making links by hand: from now on the link names `path` in
    /// `source` (an empty path and a null source make it unset).
    void Assign(AssetSource* source, std::string path) {
        source_ = source;
        path_ = std::move(path);
        loaded_ = nullptr;
    }
    AssetSource* Source() const { return source_; }

protected:
    Asset* LoadAs(const TypeDescription& type, std::vector<std::string>* problems) const {
        if (!loaded_ && source_ && !path_.empty())
            loaded_ = source_->LoadLinked(path_, type, problems);
        return loaded_;
    }

private:
    AssetSource* source_ = nullptr;
    std::string path_;
    mutable Asset* loaded_ = nullptr;  // the database keeps it as long as the link may live
};

template <typename T>
class AssetLink : public AssetLinkBase {
public:
    /// The asset, loaded on the first call; null when the link is unset or the asset
    /// cannot be loaded (see AssetSource::LoadLinked). A failed load is tried again.
    T* Load(std::vector<std::string>* problems = nullptr) const {
        return static_cast<T*>(LoadAs(T::StaticType(), problems));
    }
};

template <typename T>
struct FieldTypeOf<AssetLink<T>> {
    static const FieldType& Get() {
        static const FieldType f = [] {
            FieldType t = detail::Plain<AssetLink<T>>(FieldKind::AssetLink, "link");
            t.target = [] { return &T::StaticType(); };
            t.link = [](void* p) -> AssetLinkBase* { return static_cast<AssetLink<T>*>(p); };
            return t;
        }();
        return f;
    }
};

}  // namespace engine
