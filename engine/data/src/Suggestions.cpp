#include "Suggestions.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "Json.hpp"

namespace engine::data {

namespace {

char Folded(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

size_t EditDistance(std::string_view a, std::string_view b) {
    // Three rows: the swap of two neighbours looks two rows back.
    std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) &&
                Folded(a[i - 2]) == Folded(b[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

std::vector<std::string> NearestNames(std::string_view wanted,
                                      const std::vector<std::string_view>& names, size_t most,
                                      size_t limit) {
    struct Near {
        size_t distance;
        size_t order;
        std::string_view name;
    };
    std::vector<Near> near;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = names[i];
        if (name == wanted) continue;
        const size_t longer = std::max(wanted.size(), name.size());
        // Lengths alone may already rule a name out, which keeps long lists cheap.
        const size_t allowed = limit > 0 ? limit : std::max<size_t>(2, longer / 3);
        const size_t gap =
            wanted.size() > name.size() ? wanted.size() - name.size() : name.size() - wanted.size();
        if (gap > allowed) continue;
        const size_t distance = EditDistance(wanted, name);
        // As many edits as letters would replace the name outright ("a" -> "b").
        if (distance > allowed || distance >= longer) continue;
        if (std::any_of(near.begin(), near.end(), [&](const Near& n) { return n.name == name; }))
            continue;
        near.push_back({distance, i, name});
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const Near& x, const Near& y) { return x.distance < y.distance; });
    std::vector<std::string> out;
    for (size_t i = 0; i < near.size() && i < most; ++i) out.emplace_back(near[i].name);
    return out;
}

std::string DidYouMean(std::string_view wanted, const std::vector<std::string_view>& names,
                       size_t limit) {
    const std::vector<std::string> nearest = NearestNames(wanted, names, 3, limit);
    if (nearest.empty()) return {};
    std::string text = "; did you mean ";
    for (size_t i = 0; i < nearest.size(); ++i) {
        if (i > 0) text += i + 1 == nearest.size() ? " or " : ", ";
        text += QuoteJson(nearest[i]);
    }
    return text + "?";
}

std::string ListNames(const std::vector<std::string_view>& names, size_t most) {
    std::string text;
    for (size_t i = 0; i < names.size() && i < most; ++i) {
        if (i > 0) text += ", ";
        text += QuoteJson(names[i]);
    }
    if (names.size() > most) text += fmt::format(" and {} more", names.size() - most);
    return text;
}

}  // namespace engine::data
