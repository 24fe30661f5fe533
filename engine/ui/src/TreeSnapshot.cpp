#include "TreeSnapshot.hpp"

#include "ComponentCast.hpp"
#include "GlyphAtlas.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/HorizontalLayoutGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"

#include <bit>
#include <memory>
#include <utility>

namespace engine::ui {

namespace {

/// What a component contributes to layout or hits, which decides what is read of it.
enum class Role : uint32_t {
    Other,  // read by neither (its effects, if any, land in fields that are read)
    Canvas,
    Scaler,
    Group,
    Fitter,
    Element,
    Mask,
    Fade,  // CanvasGroup
    Text,
    Image,
    Graphic,
    Unreadable,  // an unknown size source or layout group
};

template <typename T>
bool IsExactly(const TypeDescription& type) {
    return &type == &T::StaticType();
}

Role Classify(const Component& c) {
    const TypeDescription& type = c.Type();
    if (IsExactly<RectTransform>(type)) return Role::Other;  // read as the element itself
    if (IsExactly<Text>(type)) return Role::Text;
    if (IsExactly<Image>(type)) return Role::Image;
    if (IsExactly<HorizontalLayoutGroup>(type) || IsExactly<VerticalLayoutGroup>(type))
        return Role::Group;
    if (IsExactly<ContentSizeFitter>(type)) return Role::Fitter;
    if (IsExactly<LayoutElement>(type)) return Role::Element;
    if (IsExactly<Canvas>(type)) return Role::Canvas;
    if (IsExactly<CanvasScaler>(type)) return Role::Scaler;
    if (IsExactly<CanvasGroup>(type)) return Role::Fade;
    if (IsExactly<RectMask>(type)) return Role::Mask;
    if (type.IsA(LayoutGroup::StaticType()) || AsInterface<LayoutSizeSource>(c))
        return Role::Unreadable;
    if (type.IsA(Graphic::StaticType())) return Role::Graphic;
    return Role::Other;
}

uint64_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

uint64_t Pair(float a, float b) {
    return Bits(a) | Bits(b) << 32;
}

uint64_t Pair(Vector2 v) {
    return std::bit_cast<uint64_t>(v);  // one load, where two floats would take a shuffle
}

uint64_t Flags(bool a, bool b = false, bool c = false, bool d = false, bool e = false) {
    return uint64_t{a} | uint64_t{b} << 1 | uint64_t{c} << 2 | uint64_t{d} << 3 | uint64_t{e} << 4;
}

uint64_t IdWord(const Component& c) {
    const ObjectId id = c.Id();
    return uint64_t{id.slot} | uint64_t{id.generation} << 32;
}

constexpr size_t kTurnAndScaleWords = 4;

/// What rotation and scale of an element (below its root) turn and size what is hit.
template <typename Sink>
void TurnAndScale(Sink& sink, const Transform& t) {
    const Quaternion& q = t.LocalRotation();
    const Vector3& s = t.LocalScale();
    sink.Block(Pair(q.x, q.y), Pair(q.z, q.w), Pair(s.x, s.y), Bits(s.z));
}

/// A child's active flags, whether it has a RectTransform and at which index among its
/// components.
uint64_t ChildWord(bool self, bool inHierarchy, bool hasRect, size_t index) {
    return Flags(self, inHierarchy, hasRect) | uint64_t{index} << 8;
}

// The walk checks how it is doing at every element and at every component it reads fields
// of; in between it shows at most this many words, so a comparison may read that far past
// the recording's end. Runs whose length depends on the tree are checked before reading.
constexpr size_t kGuardWords = 32;

using ComponentList = std::vector<std::unique_ptr<Component>>;

/// Appends what it is shown.
class Writer {
public:
    Writer(std::vector<uint64_t>& words, std::vector<std::string>& texts, size_t& textCount,
           bool& comparable)
        : words_(words), texts_(texts), textCount_(textCount), comparable_(comparable) {}

    bool Ok() const { return true; }
    void Word(uint64_t w) { words_.push_back(w); }
    template <typename... W>
    void Block(W... w) {
        (words_.push_back(w), ...);
    }
    void String(const std::string& s) {
        // Assigned into the slots of the last recording, which keep their capacity.
        if (textCount_ < texts_.size())
            texts_[textCount_].assign(s);
        else
            texts_.push_back(s);
        ++textCount_;
    }
    void LocalTurnAndScale(const Transform& t) {
        Word(t.WorldVersion());
        TurnAndScale(*this, t);
    }
    /// Records a child's active flags and, when it is visited (active by either flag),
    /// where its RectTransform sits among its components and which one it is; returns it.
    const RectTransform* ChildRect(const SceneObject& child, bool self, bool inHierarchy) {
        const auto& components = child.Components();
        if (self || inHierarchy)
            for (size_t i = 0; i < components.size(); ++i)
                if (const auto* rect = As<RectTransform>(*components[i])) {
                    Word(ChildWord(self, inHierarchy, true, i));
                    Word(IdWord(*rect));
                    return rect;
                }
        Word(ChildWord(self, inHierarchy, false, 0));
        return nullptr;
    }
    /// Records the components' identities, then their roles; returns the roles.
    const uint64_t* Components(const ComponentList& components) {
        roles_.clear();
        for (const auto& c : components) {
            const Role role = Classify(*c);
            // A retired component's empty id would match any other retired one.
            if (c->Id().IsNull() || role == Role::Unreadable) comparable_ = false;
            Word(IdWord(*c));
            roles_.push_back(static_cast<uint64_t>(role));
        }
        words_.insert(words_.end(), roles_.begin(), roles_.end());
        return roles_.data();  // read before the children are shown, which reuse it
    }

private:
    std::vector<uint64_t> roles_;
    std::vector<uint64_t>& words_;
    std::vector<std::string>& texts_;
    size_t& textCount_;
    bool& comparable_;
};

/// Compares what it is shown with a recording. Differences pile up without a branch per
/// word; the walk stops at the next element or component after one.
class Reader {
public:
    Reader(const uint64_t* words, size_t count, const std::vector<std::string>& texts,
           size_t textCount)
        : at_(words), end_(words + count), texts_(texts), textCount_(textCount) {}

    bool Ok() {
        if (at_ > end_) differs_ = 1;
        return differs_ == 0;
    }
    bool Finished() const { return differs_ == 0 && at_ == end_ && text_ == textCount_; }
    void Word(uint64_t w) { differs_ |= *at_++ ^ w; }
    /// Compared straight from registers. Gathered into an array on the stack, the words
    /// would be stored one at a time and loaded back two at a time, a load the stores
    /// cannot forward to, and every element would wait for it.
    template <typename... W>
    void Block(W... w) {
        differs_ |= Differences(std::index_sequence_for<W...>(), w...);
        at_ += sizeof...(W);
    }
    void String(const std::string& s) {
        if (text_ < textCount_ && texts_[text_] == s)
            ++text_;
        else
            differs_ = 1;
    }
    /// Every change of the local pose grows the world version (so do moves of an
    /// ancestor): while it is as recorded, so are the local rotation and scale, and the
    /// walk need not read them.
    void LocalTurnAndScale(const Transform& t) {
        if (*at_++ == t.WorldVersion())
            at_ += kTurnAndScaleWords;
        else
            TurnAndScale(*this, t);
    }
    /// The child's RectTransform when it is visited as recorded. Found through the
    /// recorded place and identity instead of a search: the same live component there, and
    /// (compared next, in the child's own element) the same component list, mean the
    /// search would find it again.
    const RectTransform* ChildRect(const SceneObject& child, bool self, bool inHierarchy) {
        const uint64_t recorded = *at_++;
        if (recorded == ChildWord(self, inHierarchy, false, 0)) {
            // Recorded without one: a visited child must still have none.
            if ((self || inHierarchy) && Find<RectTransform>(child)) differs_ = 1;
            return nullptr;
        }
        const uint64_t id = *at_++;
        const auto& components = child.Components();
        const size_t index = recorded >> 8;
        if (recorded != ChildWord(self, inHierarchy, true, index) || index >= components.size() ||
            IdWord(*components[index]) != id) {
            differs_ = 1;
            return nullptr;
        }
        return static_cast<const RectTransform*>(components[index].get());
    }
    /// The roles recorded for these very components, or null when they are not the
    /// recorded ones: nothing is read through a role a component may not have.
    const uint64_t* Components(const ComponentList& components) {
        const size_t n = components.size();
        if (!Ok() || static_cast<size_t>(end_ - at_) < 2 * n) {
            differs_ = 1;
            return nullptr;
        }
        uint64_t differs = 0;
        for (size_t i = 0; i < n; ++i) differs |= at_[i] ^ IdWord(*components[i]);
        differs_ |= differs;
        const uint64_t* roles = at_ + n;
        at_ += 2 * n;
        return differs_ == 0 ? roles : nullptr;
    }

private:
    template <size_t... I, typename... W>
    uint64_t Differences(std::index_sequence<I...>, W... w) const {
        return ((at_[I] ^ uint64_t{w}) | ...);
    }

    const uint64_t* at_;
    const uint64_t* end_;
    const std::vector<std::string>& texts_;
    size_t textCount_;
    size_t text_ = 0;
    uint64_t differs_ = 0;
};

uint64_t GraphicWord(const Graphic& g) {
    return Flags(g.IsEnabled(), g.IsActiveAndEnabled(), g.raycastTarget);
}

template <typename Sink>
void Fields(Sink& sink, const Component& c, Role role) {
    switch (role) {
        case Role::Other:
        case Role::Unreadable:
            return;
        case Role::Canvas: {
            const auto& canvas = static_cast<const Canvas&>(c);
            sink.Word(Flags(canvas.IsEnabled()) | static_cast<uint64_t>(canvas.renderMode) << 8);
            return;
        }
        case Role::Scaler: {
            const auto& scaler = static_cast<const CanvasScaler&>(c);
            sink.Block(Flags(scaler.IsEnabled()) | static_cast<uint64_t>(scaler.scaleMode) << 8,
                       Pair(scaler.scaleFactor, scaler.matchWidthOrHeight),
                       Pair(scaler.referenceResolution));
            return;
        }
        case Role::Group: {
            const auto& group = static_cast<const LayoutGroup&>(c);
            sink.Block(Flags(group.IsEnabled(), group.controlChildWidth, group.controlChildHeight,
                             group.childForceExpandWidth, group.childForceExpandHeight) |
                           static_cast<uint64_t>(group.childAlignment) << 8 |
                           Bits(group.spacing) << 32,
                       Pair(group.padding.left, group.padding.right),
                       Pair(group.padding.top, group.padding.bottom));
            return;
        }
        case Role::Fitter: {
            const auto& fitter = static_cast<const ContentSizeFitter&>(c);
            sink.Word(Flags(fitter.IsEnabled()) | static_cast<uint64_t>(fitter.horizontalFit) << 8 |
                      static_cast<uint64_t>(fitter.verticalFit) << 16);
            return;
        }
        case Role::Element: {
            const auto& element = static_cast<const LayoutElement&>(c);
            sink.Block(Flags(element.IsEnabled(), element.ignoreLayout),
                       Pair(element.preferredWidth, element.preferredHeight),
                       Pair(element.flexibleWidth, element.flexibleHeight));
            return;
        }
        case Role::Mask:
            sink.Word(Flags(c.IsEnabled()));
            return;
        case Role::Fade: {
            // Alpha neither moves nor hides anything from the pointer.
            const auto& group = static_cast<const CanvasGroup&>(c);
            sink.Word(Flags(group.IsEnabled(), group.interactable, group.blocksRaycasts));
            return;
        }
        case Role::Text: {
            const auto& text = static_cast<const Text&>(c);
            sink.Block(GraphicWord(text), Pair(text.fontSize, text.lineSpacing),
                       Flags(text.bold, text.wrap) | static_cast<uint64_t>(text.alignment) << 8);
            sink.String(text.text);
            return;
        }
        case Role::Image: {
            const auto& image = static_cast<const Image&>(c);
            sink.Block(GraphicWord(image), static_cast<uint64_t>(image.sprite));
            return;
        }
        case Role::Graphic:
            sink.Word(GraphicWord(static_cast<const Graphic&>(c)));
            return;
    }
}

/// One element and, while nothing differs, the part of the tree below it that either
/// pass visits: children active by their own flag or in the hierarchy.
template <typename Sink>
void Element(Sink& sink, const RectTransform& rt, bool root) {
    if (!sink.Ok()) return;
    const SceneObject& object = rt.Owner();
    const auto& components = object.Components();
    const int children = object.ChildCount();
    // A root is placed by its canvas; below it, rotation and scale turn and size what is hit.
    sink.Block(Pair(rt.anchorMin), Pair(rt.anchorMax), Pair(rt.pivot), Pair(rt.anchoredPosition),
               Pair(rt.sizeDelta), uint64_t{components.size()} | uint64_t(children) << 32);
    if (!root) sink.LocalTurnAndScale(object.GetTransform());
    const uint64_t* roles = sink.Components(components);
    if (!roles) return;
    for (size_t i = 0; i < components.size(); ++i) {
        const auto role = static_cast<Role>(roles[i]);
        if (role == Role::Other) continue;
        Fields(sink, *components[i], role);
        if (!sink.Ok()) return;
    }
    for (int i = 0; i < children; ++i) {
        const SceneObject& child = object.Child(i);
        const bool self = child.IsActiveSelf(), inHierarchy = child.IsActiveInHierarchy();
        const RectTransform* childRect = sink.ChildRect(child, self, inHierarchy);
        if (childRect) Element(sink, *childRect, false);
        if (!sink.Ok()) return;
    }
}

template <typename Sink>
void Tree(Sink& sink, const Canvas& canvas, const RectTransform& root) {
    sink.Word(Pair(canvas.ScreenSizePixels()));
    sink.Word(GlyphAtlas::Shared().Generation());
    if (canvas.IsScreenSpace()) {
        // Groups above a screen canvas still gate what its graphics catch.
        CanvasGroup::Effect above;
        if (const Transform* up = canvas.Owner().GetTransform().Parent())
            above = CanvasGroup::EffectOn(up->Owner());
        sink.Word(Flags(above.interactable, above.blocksRaycasts));
    }
    Element(sink, root, true);
}

}  // namespace

void TreeSnapshot::Record(const Canvas& canvas, const RectTransform& root) {
    // Cleared, not freed: recording again allocates only where the tree grew.
    words_.clear();
    textCount_ = 0;
    comparable_ = true;
    Writer writer(words_, texts_, textCount_, comparable_);
    Tree(writer, canvas, root);
    wordCount_ = words_.size();
    words_.resize(wordCount_ + kGuardWords, 0);  // zero decodes as Role::Other
    recorded_ = true;
}

bool TreeSnapshot::Matches(const Canvas& canvas, const RectTransform& root) const {
    if (!recorded_ || !comparable_) return false;
    Reader reader(words_.data(), wordCount_, texts_, textCount_);
    Tree(reader, canvas, root);
    return reader.Finished();
}

}  // namespace engine::ui
