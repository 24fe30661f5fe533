#include "template/ui/TextListSource.hpp"

#include <fmt/format.h>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Text.hpp"

namespace Mirefold {

void TextListSource::Entry::Describe(engine::TypeBuilder<Entry>& t) {
    t.Field("text", &Entry::text, "shown in the row; {n} becomes the row's number");
    t.Field("style", &Entry::style, "which of the templates shows it").Range(0, 1000);
}

void TextListSource::Describe(engine::TypeBuilder<TextListSource>& t) {
    t.Field("list", &TextListSource::list, "the list to fill").Required();
    t.Field("templates", &TextListSource::templates, "row objects, each with a RectTransform and a Text");
    t.Field("entries", &TextListSource::entries, "the rows, in order");
    t.Field("repeat", &TextListSource::repeat, "how many times the entries are laid out").Range(1, 1000);
}

namespace {
std::string Numbered(std::string text, size_t number) {
    const std::string key = "{n}";
    // The search resumes at the inserted digits, which cannot contain the key, so the loop ends;
    // with number 12, "{n}/{n}" becomes "12/12".
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
        text.replace(at, key.size(), std::to_string(number));
    return text;
}
}  // namespace

void TextListSource::OnStart() {
    if (!list) return;
    shown_.clear();
    shown_.reserve(entries.size() * static_cast<size_t>(std::max(repeat, 1)));
    for (int r = 0; r < repeat; ++r) {
        for (const Entry& entry : entries) {
            // An empty slot is rejected like an index out of range, because GetPrefab dereferences
            // the stored pointer without a check.
            const bool known = entry.style >= 0 && static_cast<size_t>(entry.style) < templates.size() &&
                               templates[static_cast<size_t>(entry.style)];
            if (!known) {
                engine::Log::Error("ui", fmt::format("TextListSource on '{}': entry style {} names no template",
                                                     Owner().Name(), entry.style));
                continue;
            }
            // Numbers count accepted rows across repeats: two valid entries with repeat 2 give 1
            // to 4, and a skipped entry leaves no gap.
            shown_.push_back({Numbered(entry.text, shown_.size() + 1), templates[static_cast<size_t>(entry.style)].Get()});
        }
    }
    std::vector<RecycleListView::Data> data;
    data.reserve(shown_.size());
    // Addresses are taken only once shown_ is complete, so growth cannot move the rows.
    for (const Shown& s : shown_) data.push_back(&s);
    list->Init(*this);
    list->AppendData(data);
}

void TextListSource::OnDestroyed() {
    // The list keeps pointers into shown_: empty it before they dangle.
    if (list) list->ClearData();
}

engine::SceneObject& TextListSource::GetPrefab(RecycleListView::Data data) {
    return *static_cast<const Shown*>(data)->holderTemplate;
}

void TextListSource::UpdateView(RecycleListView::Data data, engine::SceneObject& holder) {
    if (auto* text = holder.GetComponentInChildren<engine::Text>(true))
        text->SetText(static_cast<const Shown*>(data)->text);
}

}  // namespace Mirefold
