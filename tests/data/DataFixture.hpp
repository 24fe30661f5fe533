#pragma once
// A headless world plus an asset database over files held in memory. Tests write files
// with Put() (also after the database exists) and read them through Db().

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "DataTestTypes.hpp"
#include "support/WorldFixture.hpp"

namespace engine::testing {

class DataFixture : public WorldFixture {
protected:
    DataFixture() {
        RegisterDataTestTypes(types);
        HookProbe::Events().clear();
        LevelStorage::EnableOrder().clear();
    }

    void Put(std::string path, std::string text) { files_->Set(std::move(path), std::move(text)); }
    void Remove(std::string_view path) { files_->Remove(path); }

    AssetDatabase& Db() {
        if (!db_) db_ = std::make_unique<AssetDatabase>(std::move(ownedFiles_), types, settings);
        return *db_;
    }

    /// Loads a template that must load.
    const ObjectTemplate& Template(std::string_view path) {
        std::vector<std::string> problems;
        const ObjectTemplate* t = Db().LoadTemplate(path, &problems);
        EXPECT_TRUE(t) << ::testing::PrintToString(problems);
        EXPECT_THAT(problems, ::testing::IsEmpty());
        if (!t) throw std::runtime_error("template did not load");
        return *t;
    }
    SceneObject& Spawn(std::string_view path, Transform* parent = nullptr) {
        return Instantiate(GetWorld(), Template(path), parent);
    }
    /// The problems of loading a template that must not load.
    std::vector<std::string> TemplateProblems(std::string_view path) {
        std::vector<std::string> problems;
        EXPECT_EQ(Db().LoadTemplate(path, &problems), nullptr);
        return problems;
    }

    static SceneObject& At(SceneObject& root, std::string_view path) {
        if (path.empty()) return root;
        Transform* t = root.GetTransform().Find(path);
        if (!t) throw std::runtime_error("no object at " + std::string(path));
        return t->Owner();
    }
    template <typename T>
    static T& Get(SceneObject& root, std::string_view path) {
        T* c = At(root, path).GetComponent<T>();
        if (!c) throw std::runtime_error("no component at " + std::string(path));
        return *c;
    }

    TypeRegistry types;
    ProjectSettings settings;

private:
    std::unique_ptr<MemoryAssetFiles> ownedFiles_ = std::make_unique<MemoryAssetFiles>();
    MemoryAssetFiles* files_ = ownedFiles_.get();
    std::unique_ptr<AssetDatabase> db_;
};

}  // namespace engine::testing
