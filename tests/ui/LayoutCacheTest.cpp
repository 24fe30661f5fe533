// The UiSystem skips layout passes and hit-test walks over trees that did not change, so
// every kind of change between two frames has to be noticed. Each case makes one change to
// a world that has settled and runs two more frames; then a forced full pass must change
// no rectangle, and every hit must be what a plain walk of the tree by the documented
// rules finds (written here from public queries alone). A change the system misses shows
// as a rectangle the forced pass moves or as a stale hit.

#include "UiFixture.hpp"

#include <cstdio>
#include <functional>

namespace engine::testing {
namespace {

constexpr float kWidth = 800, kHeight = 600;

/// The handles a change needs.
struct Scene {
    World* world = nullptr;
    UiSystem* ui = nullptr;
    std::vector<SceneObject*> roots;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
    RectTransform* list = nullptr;
    VerticalLayoutGroup* listGroup = nullptr;
    ContentSizeFitter* listFitter = nullptr;
    Text* first = nullptr;
    Text* second = nullptr;
    Outline* outline = nullptr;
    SceneObject* hiddenItem = nullptr;
    RectTransform* row = nullptr;
    HorizontalLayoutGroup* rowGroup = nullptr;
    Image* left = nullptr;
    Image* right = nullptr;
    LayoutElement* leftElement = nullptr;
    LayoutElement* rightElement = nullptr;
    RectTransform* panel = nullptr;
    CanvasGroup* panelGroup = nullptr;
    RectMask* mask = nullptr;
    Image* clipped = nullptr;
    Canvas* nested = nullptr;
    Image* turned = nullptr;
    LayoutElement* beforeRect = nullptr;  // listed before its object's RectTransform
    Canvas* overlay = nullptr;
    Image* overlayImage = nullptr;
    Canvas* worldCanvas = nullptr;
};

RectTransform& MakeRect(Scene& s, const std::string& name, Component& parent, UiRect rect) {
    return MakeRectIn(*s.world, name, parent, rect);
}

Image& MakeImage(Scene& s, const std::string& name, Component& parent, UiRect rect) {
    return MakeRect(s, name, parent, rect).Owner().AddComponent<Image>();
}

Text& MakeText(Scene& s, const std::string& name, Component& parent, std::string content) {
    Text& text = MakeRect(s, name, parent, {0, 0, 50, 20}).Owner().AddComponent<Text>();
    text.text = std::move(content);
    text.fontSize = 18;
    return text;
}

Canvas& MakeCanvas(Scene& s, const std::string& name, int sortOrder) {
    Canvas& canvas = MakeCanvasIn(*s.world, name, sortOrder);
    SceneObject& o = canvas.Owner();
    s.roots.push_back(&o);
    // Neither laid out, drawn nor hit, but part of the tree the system reads.
    s.world->CreateObject(name + "Marker", &o.GetTransform());
    return canvas;
}

/// A screen canvas with a fitted list of wrapped text, a row whose images share spare
/// width, a masked and grouped panel with a nested canvas and a turned element, an overlay
/// canvas on top, and a world canvas.
void Build(Scene& s) {
    s.canvas = &MakeCanvas(s, "Canvas", 0);
    s.scaler = &s.canvas->Owner().AddComponent<CanvasScaler>();
    s.scaler->referenceResolution = {1600, 1000};  // unlike the screen, so the match counts

    s.list = &MakeRect(s, "List", *s.canvas, {20, 200, 300, 0});
    s.list->pivot = {0, 1};
    s.listGroup = &s.list->Owner().AddComponent<VerticalLayoutGroup>();
    s.listGroup->padding = {10, 10, 10, 10};
    s.listGroup->spacing = 6;
    s.listGroup->controlChildWidth = s.listGroup->controlChildHeight = true;
    s.listGroup->childForceExpandWidth = true;
    s.listFitter = &s.list->Owner().AddComponent<ContentSizeFitter>();
    s.listFitter->verticalFit = FitMode::PreferredSize;
    s.list->Owner().AddComponent<Image>();  // behind the items, catches the pointer too
    s.first = &MakeText(s, "First", *s.list, "Short");
    s.second = &MakeText(s, "Second", *s.list, "A longer line that wraps inside the list");
    s.outline = &s.first->Owner().AddComponent<Outline>();
    s.hiddenItem = &MakeText(s, "Hidden", *s.list, "Shown later").Owner();
    s.hiddenItem->SetActive(false);

    s.row = &MakeRect(s, "Row", *s.canvas, {20, 300, 500, 60});
    s.rowGroup = &s.row->Owner().AddComponent<HorizontalLayoutGroup>();
    s.rowGroup->spacing = 10;
    s.rowGroup->controlChildWidth = s.rowGroup->controlChildHeight = true;
    s.rowGroup->childForceExpandHeight = true;
    s.left = &MakeImage(s, "Left", *s.row, {0, 0, 50, 50});
    s.leftElement = &s.left->Owner().AddComponent<LayoutElement>();
    s.leftElement->preferredWidth = 80;
    s.right = &MakeImage(s, "Right", *s.row, {0, 0, 50, 50});
    s.rightElement = &s.right->Owner().AddComponent<LayoutElement>();
    s.rightElement->preferredWidth = 60;
    s.rightElement->flexibleWidth = 1;

    s.panel = &MakeRect(s, "Panel", *s.canvas, {450, 50, 300, 200});
    s.panelGroup = &s.panel->Owner().AddComponent<CanvasGroup>();
    s.mask = &s.panel->Owner().AddComponent<RectMask>();
    s.clipped = &MakeImage(s, "Clipped", *s.panel, {200, 100, 200, 200});
    s.nested = &MakeRect(s, "Nested", *s.panel, {0, 0, 100, 100}).Owner().AddComponent<Canvas>();
    MakeImage(s, "InNested", *s.nested, {10, 10, 50, 50});
    s.turned = &MakeImage(s, "Turned", *s.panel, {120, 20, 60, 40});
    SceneObject& late = s.world->CreateObject("LateRect", &s.panel->GetTransform());
    s.beforeRect = &late.AddComponent<LayoutElement>();
    RectTransform& lateRect = late.AddComponent<RectTransform>();
    lateRect.anchorMin = lateRect.anchorMax = lateRect.pivot = Vector2::Zero();
    lateRect.anchoredPosition = {10, 150};
    lateRect.sizeDelta = {80, 30};
    late.AddComponent<Image>();

    s.overlay = &MakeCanvas(s, "Overlay", 1);
    s.overlayImage = &MakeImage(s, "OverlayImage", *s.overlay, {300, 120, 100, 100});

    s.worldCanvas = &MakeCanvas(s, "WorldCanvas", 0);
    s.worldCanvas->renderMode = CanvasRenderMode::WorldSpace;
    s.worldCanvas->Root()->sizeDelta = {200, 40};
    MakeImage(s, "Bar", *s.worldCanvas, {0, 0, 120, 40});
}

std::string Hex(float f) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%a", f);
    return buffer;
}

void DescribeTree(const SceneObject& o, const std::string& path, std::vector<std::string>& out) {
    const std::string here = path + "/" + o.Name();
    if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
        std::string line = here;
        for (float f : {rt->anchorMin.x, rt->anchorMin.y, rt->anchorMax.x, rt->anchorMax.y,
                        rt->pivot.x, rt->pivot.y, rt->anchoredPosition.x, rt->anchoredPosition.y,
                        rt->sizeDelta.x, rt->sizeDelta.y})
            line += " " + Hex(f);
        const UiRect r = rt->CanvasRect();
        for (float f : {r.x, r.y, r.width, r.height}) line += " " + Hex(f);
        out.push_back(line);
    }
    for (int i = 0; i < o.ChildCount(); ++i) DescribeTree(o.Child(i), here, out);
}

void DescribeRects(const Scene& s, std::vector<std::string>& out) {
    for (const SceneObject* root : s.roots) DescribeTree(*root, "", out);
}

/// The hits under `p` in one canvas's tree, in drawing order, by the documented rules.
void WalkForHits(const SceneObject& o, Vector2 p, bool clipped, UiRect clip,
                 std::vector<std::string>& out) {
    const RectTransform* rt = o.GetComponent<RectTransform>();
    for (const auto& c : o.Components()) {
        if (const auto* nested = dynamic_cast<const Canvas*>(c.get()); nested && !nested->IsEnabled())
            return;
        if (const auto* mask = dynamic_cast<const RectMask*>(c.get()); mask && mask->IsEnabled()) {
            const UiRect bounds = *rt->ScreenRect();
            clip = clipped ? UiRect::Intersect(clip, bounds) : bounds;
            clipped = true;
        }
    }
    const CanvasGroup::Effect effect = CanvasGroup::EffectOn(o);
    if (effect.blocksRaycasts && (!clipped || clip.Contains(p)))
        for (const auto& c : o.Components())
            if (const auto* g = dynamic_cast<const Graphic*>(c.get());
                g && g->raycastTarget && g->IsActiveAndEnabled() && rt->ContainsScreenPoint(p))
                out.push_back(o.Name() + (effect.interactable ? "" : "(gated)"));
    for (int i = 0; i < o.ChildCount(); ++i)
        if (const SceneObject& child = o.Child(i);
            child.IsActiveInHierarchy() && child.GetComponent<RectTransform>())
            WalkForHits(child, p, clipped, clip, out);
}

std::string ExpectedHits(UiSystem& ui, Vector2 p) {
    std::string line;
    const std::vector<Canvas*> canvases = ui.RootCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (!(*it)->IsScreenSpace() || !(*it)->Root()) continue;
        std::vector<std::string> hits;
        WalkForHits((*it)->Owner(), p, false, {}, hits);
        for (auto h = hits.rbegin(); h != hits.rend(); ++h) line += " " + *h;  // topmost first
    }
    return line;
}

std::string Hits(UiSystem& ui, Vector2 p) {
    std::string line;
    for (const UiRaycastHit& hit : ui.RaycastAll(p))
        line += " " + hit.graphic->Owner().Name() + (hit.interactable ? "" : "(gated)");
    return line;
}

/// Where a difference is, or empty.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return "\n  " + a[i] + "\nbut\n  " + b[i];
    return a.size() == b.size() ? "" : "a different number of elements";
}

using Change = std::function<void(Scene&)>;

struct Case {
    const char* name;
    Change change;
    Change later = nullptr;  // one frame after `change`
};

constexpr Vector2 kPointer{100, 150};

class LayoutCacheTest : public ::testing::Test {
protected:
    /// Runs frames with the pointer held at kPointer, as a finger on the screen.
    static void Run(Scene& s, int frames) {
        for (int i = 0; i < frames; ++i) {
            s.ui->SetPointer({false, true, false, kPointer, false});
            s.world->Frame(1.0f / 60);
        }
    }

    static std::unique_ptr<World> MakeWorld(Scene& s) {
        auto world = std::make_unique<World>();
        s.world = world.get();
        s.ui = &world->AddModule<UiSystem>(*world);
        s.ui->SetScreenSize(kWidth, kHeight);
        Build(s);
        return world;
    }

    /// What is wrong with the interface as the system left it, or empty.
    static std::string Check(Scene& s) {
        const SceneObject* under = s.ui->ObjectUnderPointer();
        const std::string expectedUnder = ExpectedHits(*s.ui, kPointer);
        const std::string firstExpected =
            expectedUnder.empty() ? "" : expectedUnder.substr(1, expectedUnder.find(' ', 1) - 1);
        const std::string underName = under ? under->Name() : "";
        if (firstExpected.rfind(underName, 0) != 0 || (under == nullptr) != expectedUnder.empty())
            return "the input phase found '" + underName + "' under the pointer, not '" +
                   firstExpected + "'";
        for (float y = 5; y < kHeight; y += 20)
            for (float x = 5; x < kWidth; x += 20)
                if (const std::string got = Hits(*s.ui, {x, y}), want = ExpectedHits(*s.ui, {x, y});
                    got != want)
                    return "hits at " + std::to_string(int(x)) + "," + std::to_string(int(y)) +
                           ":" + got + " instead of:" + want;
        for (Canvas* canvas : s.ui->RootCanvases()) {
            RectTransform* root = canvas->Root();
            if (!canvas->IsScreenSpace() || !root) continue;
            if (!Vector2::ExactlyEqual(root->sizeDelta, root->ResolveAsRoot().rect.Size()))
                return "the root of " + canvas->Owner().Name() + " does not cover the screen";
        }
        std::vector<std::string> before, after;
        DescribeRects(s, before);
        for (Canvas* canvas : s.ui->RootCanvases())
            if (RectTransform* root = canvas->Root()) LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
        DescribeRects(s, after);
        if (const std::string d = FirstDifference(before, after); !d.empty())
            return "a forced pass still moved something:" + d;
        return "";
    }

    LogCapture log;
};

TEST_F(LayoutCacheTest, EveryChangeBetweenFramesShowsInTheNextLayoutAndHits) {
    const Case cases[] = {
        {"nothing", [](Scene&) {}},
        {"text string", [](Scene& s) { s.second->text += " and goes on for another line"; }},
        {"text set through its operation", [](Scene& s) { s.first->SetText("Longer now"); }},
        {"font size", [](Scene& s) { s.second->fontSize = 30; }},
        {"wrapping off", [](Scene& s) { s.second->wrap = false; }},
        {"line spacing", [](Scene& s) { s.second->lineSpacing = 2; }},
        {"bold", [](Scene& s) { s.second->bold = true; }},
        {"text disabled", [](Scene& s) { s.second->SetEnabled(false); }},
        {"child activated", [](Scene& s) { s.hiddenItem->SetActive(true); }},
        {"child deactivated", [](Scene& s) { s.first->Owner().SetActive(false); }},
        {"child destroyed", [](Scene& s) { s.world->Destroy(s.first->Owner()); }},
        {"child destroyed at once", [](Scene& s) { s.world->DestroyImmediate(s.first->Owner()); }},
        {"child added", [](Scene& s) { MakeText(s, "Added", *s.list, "A new item"); }},
        {"child moved to another parent",
         [](Scene& s) { s.first->GetTransform().SetParent(&s.row->GetTransform(), false); }},
        {"sibling order", [](Scene& s) { s.first->GetTransform().SetAsLastSibling(); }},
        {"screen size", [](Scene& s) { s.ui->SetScreenSize(1024, 768); }},
        {"screen size, same canvas units",
         [](Scene& s) {
             s.scaler->matchWidthOrHeight = 0;
             s.ui->SetScreenSize(400, 300);
         }},
        {"scaler reference", [](Scene& s) { s.scaler->referenceResolution = {800, 1200}; }},
        {"scaler mode",
         [](Scene& s) {
             s.scaler->scaleMode = CanvasScaleMode::ConstantPixelSize;
             s.scaler->scaleFactor = 0.75f;
         }},
        {"scaler disabled", [](Scene& s) { s.scaler->SetEnabled(false); }},
        {"scaler match", [](Scene& s) { s.scaler->matchWidthOrHeight = 1; }},
        {"scale factor",
         [](Scene& s) { s.scaler->scaleMode = CanvasScaleMode::ConstantPixelSize; },
         [](Scene& s) { s.scaler->scaleFactor = 1.25f; }},
        {"size written directly", [](Scene& s) { s.list->sizeDelta.x = 200; }},
        {"anchors written directly", [](Scene& s) { s.row->anchorMax = {1, 0}; }},
        {"pivot written directly", [](Scene& s) { s.panel->pivot = {0.5f, 0.5f}; }},
        {"position written directly", [](Scene& s) { s.panel->anchoredPosition.y += 33; }},
        {"driven field overwritten", [](Scene& s) { s.first->GetRectTransform()->sizeDelta.y = 3; }},
        {"root field overwritten", [](Scene& s) { s.canvas->Root()->sizeDelta = {10, 10}; }},
        {"preferred size override", [](Scene& s) { s.leftElement->preferredWidth = 150; }},
        {"preferred height override", [](Scene& s) { s.leftElement->preferredHeight = 20; }},
        {"flexible share", [](Scene& s) { s.rightElement->flexibleWidth = -1; }},
        {"ignored by its group", [](Scene& s) { s.rightElement->ignoreLayout = true; }},
        {"layout element disabled", [](Scene& s) { s.rightElement->SetEnabled(false); }},
        {"layout element added",
         [](Scene& s) { s.first->Owner().AddComponent<LayoutElement>().preferredHeight = 70; }},
        {"layout element removed", [](Scene& s) { s.world->DestroyImmediate(*s.rightElement); }},
        {"component swapped for a layout element",
         [](Scene& s) {
             SceneObject& o = s.outline->Owner();
             s.world->DestroyImmediate(*s.outline);
             o.AddComponent<LayoutElement>().preferredHeight = 70;
         }},
        {"layout element swapped for a fitter",
         [](Scene& s) {
             s.world->DestroyImmediate(*s.leftElement);
             s.left->Owner().AddComponent<ContentSizeFitter>().horizontalFit =
                 FitMode::PreferredSize;
         }},
        {"group spacing", [](Scene& s) { s.listGroup->spacing = 20; }},
        {"group padding", [](Scene& s) { s.rowGroup->padding.left = 40; }},
        {"group alignment", [](Scene& s) { s.rowGroup->childAlignment = TextAnchor::MiddleRight; }},
        {"group control", [](Scene& s) { s.rowGroup->controlChildWidth = false; }},
        {"group expand", [](Scene& s) { s.listGroup->childForceExpandWidth = false; }},
        {"group disabled", [](Scene& s) { s.rowGroup->SetEnabled(false); }},
        {"fitter mode", [](Scene& s) { s.listFitter->horizontalFit = FitMode::PreferredSize; }},
        {"fitter disabled", [](Scene& s) { s.listFitter->SetEnabled(false); }},
        {"image sprite sizes a fitted element",
         [](Scene& s) {
             s.left->Owner().AddComponent<ContentSizeFitter>().horizontalFit =
                 FitMode::PreferredSize;
             s.left->sprite = UiSprite::Circle;
         },
         [](Scene& s) { s.left->sprite = UiSprite::RoundedRect; }},
        {"element scaled", [](Scene& s) { s.turned->GetTransform().SetLocalScale({2, 0.5f, 1}); }},
        {"element turned",
         [](Scene& s) { s.turned->GetTransform().SetLocalEulerAngles({0, 0, 30}); }},
        {"element turned and turned back",
         [](Scene& s) { s.turned->GetTransform().SetLocalEulerAngles({0, 0, 30}); },
         [](Scene& s) { s.turned->GetTransform().SetLocalRotation(Quaternion::Identity()); }},
        {"element scaled while its parent's transform moves",
         [](Scene& s) { s.panel->GetTransform().SetLocalPosition({0, 0, 1}); },
         [](Scene& s) {
             s.panel->GetTransform().SetLocalPosition({0, 0, 2});
             s.turned->GetTransform().SetLocalScale({1.5f, 1, 1});
         }},
        {"group blocks no raycasts", [](Scene& s) { s.panelGroup->blocksRaycasts = false; }},
        {"group not interactable", [](Scene& s) { s.panelGroup->interactable = false; }},
        {"canvas group disabled",
         [](Scene& s) {
             s.panelGroup->interactable = false;
             s.panelGroup->SetEnabled(false);
         }},
        {"mask disabled", [](Scene& s) { s.mask->SetEnabled(false); }},
        {"mask added", [](Scene& s) { s.row->Owner().AddComponent<RectMask>(); }},
        {"raycast target off", [](Scene& s) { s.overlayImage->raycastTarget = false; }},
        {"graphic disabled", [](Scene& s) { s.clipped->SetEnabled(false); }},
        {"graphic added", [](Scene& s) { s.panel->Owner().AddComponent<Image>(); }},
        {"nested canvas disabled", [](Scene& s) { s.nested->SetEnabled(false); }},
        {"canvas disabled", [](Scene& s) { s.overlay->SetEnabled(false); }},
        {"canvas disabled and enabled again", [](Scene& s) { s.overlay->SetEnabled(false); },
         [](Scene& s) {
             s.overlayImage->raycastTarget = false;
             s.overlay->SetEnabled(true);
         }},
        {"canvas object deactivated", [](Scene& s) { s.canvas->Owner().SetActive(false); }},
        {"sort order", [](Scene& s) { s.overlay->sortOrder = -1; }},
        {"render mode", [](Scene& s) { s.overlay->renderMode = CanvasRenderMode::WorldSpace; }},
        {"world canvas moved",
         [](Scene& s) { s.worldCanvas->GetTransform().SetLocalPosition({3, 2, 1}); }},
        {"world canvas resized", [](Scene& s) { s.worldCanvas->Root()->sizeDelta.x = 90; }},
        {"component before a rect removed",
         [](Scene& s) { s.world->DestroyImmediate(*s.beforeRect); }},
        {"component before a rect swapped for another",
         [](Scene& s) {
             SceneObject& o = s.beforeRect->Owner();
             s.world->DestroyImmediate(*s.beforeRect);
             o.AddComponent<LayoutElement>();
         }},
        {"rect put on an object without one",
         [](Scene& s) {
             SceneObject& marker = s.canvas->Owner().Child(0);
             RectTransform& rt = marker.AddComponent<RectTransform>();
             rt.anchorMin = rt.anchorMax = rt.pivot = Vector2::Zero();
             rt.sizeDelta = {300, 300};
             rt.Owner().AddComponent<Image>();
         }},
        {"rect removed from an element",
         [](Scene& s) { s.world->DestroyImmediate(*s.turned->GetRectTransform()); }},
        {"canvas moved under another tree",
         [](Scene& s) { s.overlay->GetTransform().SetParent(&s.panel->GetTransform(), false); }},
    };
    for (const Case& c : cases) {
        Scene s;
        const auto world = MakeWorld(s);
        Run(s, 3);  // settled, with its hit targets gathered
        ASSERT_EQ(Check(s), "") << "before the change";
        c.change(s);
        Run(s, 1);
        if (c.later) c.later(s);
        Run(s, 2);
        EXPECT_EQ(Check(s), "") << c.name;
    }
}

TEST_F(LayoutCacheTest, LayoutsThatTakeTwoPassesStillSettleAsBefore) {
    // A fitted child in a group that leaves its size alone: the group reads the child's old
    // size before the child's fitter sets the new one, so each pass moves it one step.
    Scene s;
    const auto world = MakeWorld(s);
    s.rowGroup->controlChildWidth = false;
    Text& label = MakeText(s, "Label", *s.row, "Fitted label");
    label.Owner().AddComponent<ContentSizeFitter>().horizontalFit = FitMode::PreferredSize;
    label.GetTransform().SetSiblingIndex(1);  // between the two images
    Run(s, 3);
    const auto placed = [&] { return s.right->GetRectTransform()->anchoredPosition.x; };
    const float settled = placed();
    label.text = "A much longer fitted label";
    s.ui->RebuildLayouts();
    const float afterOne = placed();
    s.ui->RebuildLayouts();
    const float afterTwo = placed();
    EXPECT_EQ(afterOne, settled) << "the first pass only sized the label";
    EXPECT_GT(afterTwo, afterOne) << "the second moved the image after it";
    s.ui->RebuildLayouts();
    EXPECT_EQ(placed(), afterTwo);
}

TEST_F(LayoutCacheTest, AFieldPutBackAfterEveryPassIsLaidOutAgain) {
    // Code that writes the same value over what the last pass fitted leaves the tree just
    // as it was before that pass, which changed something: that pass has to run again.
    Scene s;
    const auto world = MakeWorld(s);
    Run(s, 3);
    const float fitted = s.list->sizeDelta.y;
    ASSERT_NE(fitted, 5);
    for (int i = 0; i < 3; ++i) {
        s.list->sizeDelta.y = 5;
        s.ui->RebuildLayouts();
        EXPECT_EQ(s.list->sizeDelta.y, fitted) << "pass " << i;
    }
}

TEST_F(LayoutCacheTest, AForcedPassStillLaysOutEverything) {
    Scene s;
    const auto world = MakeWorld(s);
    Run(s, 2);
    s.first->text = "Changed between frames, laid out at once on request";
    LayoutRebuilder::ForceRebuildLayoutImmediate(*s.list);
    const float forced = s.first->GetRectTransform()->Rect().height;
    EXPECT_GT(forced, 20) << "the forced pass measured the wrapped text";
    Run(s, 1);
    EXPECT_EQ(s.first->GetRectTransform()->Rect().height, forced);
}

}  // namespace
}  // namespace engine::testing
