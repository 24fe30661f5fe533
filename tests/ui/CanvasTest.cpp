#include "UiFixture.hpp"
#include "engine/core/TypeRegistry.hpp"

#include <cmath>

namespace engine::testing {
namespace {

class CanvasTest : public UiFixture {};

TEST(CanvasScalerTest, ScaleFollowsWidthHeightOrALogarithmicBlend) {
    struct Case {
        Vector2 screen;
        float match, expected;
    };
    const Case cases[] = {
        {{1080, 1920}, 0, 1},
        {{1080, 1920}, 1, 1},
        {{540, 1920}, 0, 0.5f},
        {{540, 1920}, 1, 1},
        {{540, 1920}, 0.5f, std::sqrt(0.5f)},
        {{2160, 960}, 0, 2},
        {{2160, 960}, 1, 0.5f},
        {{2160, 960}, 0.5f, 1},
        {{2160, 960}, 7, 0.5f},  // match beyond 1 counts as 1
    };
    CanvasScaler scaler;
    scaler.referenceResolution = {1080, 1920};
    for (const Case& c : cases) {
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    // Expand keeps the whole reference on screen, Shrink fills the screen with it: a 9:21
    // phone is fitted by its width, a wide screen by its height.
    const struct {
        CanvasScreenMatch mode;
        Vector2 screen;
        float expected;
    } fits[] = {
        {CanvasScreenMatch::Expand, {1080, 1920}, 1},  {CanvasScreenMatch::Expand, {1080, 2520}, 1},
        {CanvasScreenMatch::Expand, {540, 1260}, 0.5f}, {CanvasScreenMatch::Expand, {2160, 960}, 0.5f},
        {CanvasScreenMatch::Shrink, {540, 1260}, 1260.0f / 1920}, {CanvasScreenMatch::Shrink, {2160, 960}, 2},
    };
    for (const auto& f : fits) {
        scaler.screenMatchMode = f.mode;
        EXPECT_NEAR(scaler.ComputeScaleFactor(f.screen), f.expected, 1e-5f) << f.screen.x << "x" << f.screen.y;
    }
    scaler.scaleMode = CanvasScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({100, 100}), 1.5f);
    scaler.scaleFactor = 0;  // never divides the screen by zero
    EXPECT_GT(scaler.ComputeScaleFactor({100, 100}), 0);
}

TEST_F(CanvasTest, ScreenCanvasRootCoversTheScreenInCanvasUnits) {
    Canvas& canvas = MakeCanvas();
    CanvasScaler& scaler = canvas.Owner().AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1080, 1920};
    Ui().SetScreenSize(540, 960);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
    // Half the reference size in both directions gives a scale of 0.5, and 540 / 0.5 = 1080.
    // Rect() is right at once, while the stored sizeDelta is checked after a frame.
    EXPECT_EQ(canvas.Root()->Rect().Size(), (Vector2{1080, 1920}));
    StepFrames(1);  // the root's fields are driven to match
    EXPECT_EQ(canvas.Root()->sizeDelta, (Vector2{1080, 1920}));
    scaler.SetEnabled(false);
    // With the scaler off, one canvas unit is one pixel again, and no frame is needed to see it.
    EXPECT_EQ(canvas.Root()->Rect().Size(), (Vector2{540, 960}));
}

TEST_F(CanvasTest, GroupAlphaMultipliesDownTheTreeAndIsClamped) {
    Canvas& canvas = MakeCanvas();
    RectTransform& outer = MakeRect("Outer", canvas, {0, 0, 400, 400});
    RectTransform& inner = MakeRect("Inner", outer, {0, 0, 200, 200});
    Image& image = MakeImage("Image", inner, {0, 0, 100, 100}, Color{1, 1, 1, 0.8f});
    CanvasGroup& a = outer.Owner().AddComponent<CanvasGroup>();
    CanvasGroup& b = inner.Owner().AddComponent<CanvasGroup>();
    a.SetAlpha(0.5f);
    b.SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectOn(image.Owner()).alpha, 0.25f);
    // Returns -1 when nothing is drawn, which tells a skipped image apart from one drawn with
    // alpha 0. The image is the sole graphic in this tree, so the last quad is its own.
    const auto drawnAlpha = [&] {
        const UiDrawList& list = Ui().BuildDrawList();
        return list.quads.empty() ? -1.0f : list.quads.back().color.a;
    };
    EXPECT_FLOAT_EQ(drawnAlpha(), 0.2f);

    // The setter clamps the stored field itself, whereas a direct write keeps the odd value and is
    // limited when it is read.
    a.SetAlpha(3);
    EXPECT_FLOAT_EQ(a.alpha, 1);
    a.SetAlpha(-2);
    EXPECT_FLOAT_EQ(a.alpha, 0);
    EXPECT_FLOAT_EQ(drawnAlpha(), -1) << "a fully transparent group draws nothing";
    a.alpha = 4;  // written directly, as an animation clip does: still counts as 1
    // The outer group counts as 1, so 1 × 0.5 × 0.8 = 0.4 is left.
    EXPECT_FLOAT_EQ(drawnAlpha(), 0.4f);
    a.alpha = std::nanf("");
    EXPECT_FLOAT_EQ(CanvasGroup::EffectOn(image.Owner()).alpha, 0) << "NaN counts as transparent";
    a.alpha = 0.5f;
    // Now the outer group gives the 0.5 and the inner one drops out, so the result is 0.4 again.
    b.SetEnabled(false);  // a disabled group has no effect
    EXPECT_FLOAT_EQ(drawnAlpha(), 0.4f);
}

// Separates the two switches of a group: interactable decides whether controls respond, and
// blocksRaycasts decides whether the pointer hits the group's graphics at all.
TEST_F(CanvasTest, InteractableAndRaycastBlockingInheritDownTheTree) {
    Canvas& canvas = MakeCanvas();
    RectTransform& menu = MakeRect("Menu", canvas, {0, 0, 400, 400});
    Image& behind = MakeImage("Behind", canvas, {0, 0, 50, 50});
    // Created after the menu, this image would lie on top of it. As first sibling it lies below,
    // where the pointer should land once the menu lets it through.
    behind.Owner().GetTransform().SetAsFirstSibling();
    Image& buttonImage = MakeImage("Button", menu, {0, 0, 100, 100});
    Button& button = buttonImage.Owner().AddComponent<Button>();
    int clicks = 0;
    button.AddClickListener(HandlerKey{&clicks}, [&] { ++clicks; });
    CanvasGroup& group = menu.Owner().AddComponent<CanvasGroup>();

    Tap({20, 20});
    EXPECT_EQ(clicks, 1);

    group.interactable = false;
    EXPECT_FALSE(button.IsInteractableInHierarchy());
    // The hierarchy query above answers at once, but the button's visible state is brought up to
    // date by a frame.
    StepFrames(1);
    EXPECT_EQ(button.State(), ButtonState::Disabled);
    Tap({20, 20});
    EXPECT_EQ(clicks, 1) << "a group that is not interactable keeps the click from its button";
    EXPECT_TRUE(Ui().IsPointerOverUI()) << "but its graphics still catch the pointer";
    EXPECT_EQ(TopName({20, 20}), "Button");

    // Switched back on, so the click lost below is due to the raycast setting alone.
    group.interactable = true;
    group.blocksRaycasts = false;
    EXPECT_EQ(TopName({20, 20}), "Behind") << "the pointer passes through to what is below";
    Tap({20, 20});
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasTest, CanvasesMadeBeforeTheSystemAndDisabledOnesAreHandled) {
    // The fresh world has no UI system yet, so the canvas exists first and the system has to find
    // it when it is added.
    ResetWorld();
    SceneObject& early = Create("Early");
    early.AddComponent<RectTransform>();
    early.AddComponent<Canvas>();
    UiSystem& ui = GetWorld().AddModule<UiSystem>(GetWorld());
    ASSERT_EQ(ui.RootCanvases().size(), 1u);
    // Disabling takes the canvas off the root list without a frame, and enabling puts it back
    // once, not twice.
    early.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_TRUE(ui.RootCanvases().empty());
    early.GetComponent<Canvas>()->SetEnabled(true);
    EXPECT_EQ(ui.RootCanvases().size(), 1u);
}

TEST_F(CanvasTest, ACanvasWithoutRectTransformIsReportedOnce) {
    Create("Bare").AddComponent<Canvas>();
    // Three frames are run so that a warning repeated each frame would be counted.
    StepFrames(3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Canvas on 'Bare' has no RectTransform"), 1);
}

// Each case builds one set-up below a working canvas and names the one warning it should cause.
// The last case must stay silent.
TEST_F(CanvasTest, ElementsThatCanNeverBeSeenOrTouchedAreReportedOnce) {
    struct Case {
        const char* name;
        std::function<void(Canvas&)> build;
        const char* warning;  // null: a sound set-up, nothing to say
    };
    const Case cases[] = {
        {"graphic without a RectTransform",
         [this](Canvas& c) { Create("Loose", &c.GetTransform()).AddComponent<Image>(); },
         "Image on 'Canvas/Loose' has no RectTransform on its object"},
        {"element tree without a canvas",
         [this](Canvas&) {
             // Built at the top level, not below the canvas passed in, so the label finds no
             // canvas among its parents although one exists in the world.
             SceneObject& root = Create("Floating");
             root.AddComponent<RectTransform>();
             SceneObject& label = Create("Label", &root.GetTransform());
             label.AddComponent<RectTransform>();
             label.AddComponent<Text>();
         },
         "Text on 'Floating/Label' is in no Canvas"},
        {"layout group without a RectTransform",
         [this](Canvas& c) {
             Create("Row", &c.GetTransform()).AddComponent<HorizontalLayoutGroup>();
         },
         "HorizontalLayoutGroup on 'Canvas/Row' has no RectTransform"},
        {"button with nothing to catch the pointer",
         [this](Canvas& c) {
             MakeRect("Bare", c, {0, 0, 50, 50}).Owner().AddComponent<Button>();
         },
         "Button on 'Canvas/Bare' cannot receive the pointer"},
        {"trigger whose only graphic lets the pointer through",
         [this](Canvas& c) {
             Image& image = MakeImage("Icon", c, {0, 0, 50, 50});
             // The object has a graphic, but not one that can catch the pointer, so the trigger is
             // as unreachable as one with none.
             image.raycastTarget = false;
             image.Owner().AddComponent<EventTrigger>();
         },
         "EventTrigger on 'Canvas/Icon' cannot receive the pointer"},
        {"scroll view without content",
         [this](Canvas& c) {
             MakeImage("List", c, {0, 0, 50, 50}).Owner().AddComponent<ScrollRect>();
         },
         "ScrollRect on 'Canvas/List' has no content"},
        {"scaler beside no canvas",
         [this](Canvas& c) {
             MakeRect("Panel", c, {0, 0, 50, 50}).Owner().AddComponent<CanvasScaler>();
         },
         "CanvasScaler on 'Canvas/Panel' has no Canvas on its object: it scales nothing"},
        {"outline beside no graphic",
         [this](Canvas& c) {
             MakeRect("Frame", c, {0, 0, 50, 50}).Owner().AddComponent<Outline>();
         },
         "Outline on 'Canvas/Frame' has no Graphic on its object"},
        {"mask without a RectTransform",
         [this](Canvas& c) { Create("Clip", &c.GetTransform()).AddComponent<RectMask>(); },
         "RectMask on 'Canvas/Clip' has no RectTransform"},
        {"button whose graphic is a hidden child",
         [this](Canvas& c) {
             // The button's graphic is inactive but could be shown later, so this set-up must not
             // be reported.
             RectTransform& b = MakeRect("Play", c, {0, 0, 50, 50});
             b.Owner().AddComponent<Button>();
             MakeImage("Face", b, {0, 0, 50, 50}).Owner().SetActive(false);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        // World and log start afresh for each case, so the counts belong to that case alone. The
        // reset also drops the UI system, which is why it is added again.
        ResetWorld();
        log.Clear();
        GetWorld().AddModule<UiSystem>(GetWorld());
        c.build(MakeCanvas());
        StepFrames(3);
        if (c.warning) {
            // The total and the matching count are both checked, so a second, unexpected warning
            // fails the case too.
            EXPECT_EQ(log.Count(LogLevel::Warning), 1) << c.name;
            EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1) << c.name;
        } else {
            EXPECT_EQ(log.Count(LogLevel::Warning), 0) << c.name;
        }
    }
}

// Looks fields up by name, as data and animation must, and checks that each has the expected kind.
// A renamed field or a changed type shows up here.
TEST(UiTypesTest, RegistrationDescribesTheFieldsAnimationDrives) {
    TypeRegistry registry;
    RegisterUiTypes(registry);
    struct Expect {
        const char* type;
        const char* field;
        FieldKind kind;
    };
    const Expect fields[] = {
        {"RectTransform", "anchoredPosition", FieldKind::Vector2},
        {"RectTransform", "sizeDelta", FieldKind::Vector2},
        {"CanvasGroup", "alpha", FieldKind::Float},
        {"Image", "color", FieldKind::Color},  // from Graphic
        {"Image", "fillAmount", FieldKind::Float},
        {"Text", "color", FieldKind::Color},
        {"Text", "fontSize", FieldKind::Float},
        {"RawImage", "uvRect", FieldKind::Record},
        {"EventTrigger", "entries", FieldKind::List},
        {"Button", "targetGraphic", FieldKind::ComponentRef},
    };
    for (const Expect& e : fields) {
        const TypeDescription* type = registry.Find(e.type);
        // This check and the next one are fatal because the lines after them dereference the
        // pointers.
        ASSERT_NE(type, nullptr) << e.type;
        const FieldDescription* field = type->FindField(e.field);
        ASSERT_NE(field, nullptr) << e.type << "." << e.field;
        EXPECT_EQ(field->type->kind, e.kind) << e.type << "." << e.field;
        EXPECT_TRUE(type->create) << e.type << " can be made from data";
    }
}

}  // namespace
}  // namespace engine::testing
