#pragma once
/// TextListSource: fills a RecycleListView from scene data, so a list needs no code. Each
/// entry names one of `templates` (holders are clones of it, so templates of different
/// heights give rows of different heights) and the text put into the first Text under its
/// holder; "{n}" in a text becomes the entry's number from 1. `repeat` lays the entries out
/// that many times. Templates are the scene's, referenced only; the entries shown are this
/// component's, fixed once the list is filled at start, and live as long as it does.

#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "template/ui/RecycleListView.hpp"

namespace Mirefold {

class TextListSource : public engine::Component, public RecycleListView::IHandler {
    WHIRL_TYPE(TextListSource, engine::Component)

public:
    struct Entry {
        WHIRL_RECORD(Entry)
        static void Describe(engine::TypeBuilder<Entry>& t);
        std::string text;
        int style = 0;  ///< index into `templates`
    };

    static void Describe(engine::TypeBuilder<TextListSource>& t);

    engine::Ref<RecycleListView> list;
    std::vector<engine::Ref<engine::SceneObject>> templates;
    std::vector<Entry> entries;
    int repeat = 1;

    engine::SceneObject& GetPrefab(RecycleListView::Data data) override;
    void UpdateView(RecycleListView::Data data, engine::SceneObject& holder) override;

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    struct Shown {
        std::string text;
        engine::SceneObject* holderTemplate;
    };
    std::vector<Shown> shown_;  // filled once; the list matches entries by their address
};

}  // namespace Mirefold
