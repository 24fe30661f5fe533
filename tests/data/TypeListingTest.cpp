// The listing behind `whirlrun types`: what a designer needs to write a value by hand.

#include "DataFixture.hpp"

namespace engine::testing {
namespace {

using ::testing::HasSubstr;

// Describes a small component and a record, then checks the text that DescribeType and
// DescribeTypes make from them. The Describe functions supply field names, help, ranges and
// operations, and the listing adds each field's form and default. Gate appears because a field of
// Fence uses it.
struct Gate {
    WHIRL_RECORD(Gate)
    float width = 2.5f;
    static void Describe(TypeBuilder<Gate>& t) { t.Field("width", &Gate::width, "metres"); }
};

class Fence : public Component {
    WHIRL_TYPE(Fence, Component)

public:
    static void Describe(TypeBuilder<Fence>& t) {
        t.Field("posts", &Fence::posts, "how many posts stand").Range(0, 50);
        t.Field("mood", &Fence::mood);
        t.Field("gates", &Fence::gates);
        t.Field("neighbour", &Fence::neighbour);
        t.Field("owner", &Fence::owner).Required();
        t.Field("pickets", &Fence::pickets).Required();
        t.Operation("Paint", &Fence::Paint);
    }
    int posts = 4;
    Mood mood = Mood::Angry;
    std::vector<Gate> gates;
    Ref<Health> neighbour;
    Ref<Health> owner;
    std::vector<Ref<SceneObject>> pickets;
    void Paint(const std::string&) {}
};

TEST(TypeListingTest, NamesFieldsFormsDefaultsRangesHelpOperationsAndRecords) {
    const std::string text = DescribeType(Fence::StaticType());
    EXPECT_THAT(text, HasSubstr("Fence (component, base Component)\n"));
    EXPECT_THAT(text, HasSubstr("  enabled: bool = true - ")) << "inherited fields too";
    EXPECT_THAT(text, HasSubstr("  posts: int = 4, from 0 to 50 - how many posts stand\n"));
    EXPECT_THAT(text, HasSubstr("  mood: one of engine::testing::Mood (Calm, Angry) = Angry\n"));
    EXPECT_THAT(text, HasSubstr("  gates: list of record Gate = []\n"));
    EXPECT_THAT(text, HasSubstr("  neighbour: reference to a Health component = null\n"));
    EXPECT_THAT(text, HasSubstr("  owner: reference to a Health component = null, required\n"));
    EXPECT_THAT(text, HasSubstr("  pickets: list of reference to an object = [], required (at "
                                "least one entry, none null)\n"));
    EXPECT_THAT(text, HasSubstr("  operation Paint(a string)\n"));
    EXPECT_THAT(text, HasSubstr("Gate (record)\n  width: float = 2.5 - metres\n"));
}

TEST(TypeListingTest, EveryRegisteredTypeOrAnUnknownName) {
    TypeRegistry types;
    RegisterDataTestTypes(types);
    types.Add<Fence>();
    const std::string all = DescribeTypes(types);
    EXPECT_THAT(all, HasSubstr("Fence (component"));
    EXPECT_THAT(all, HasSubstr("SoundClip (data asset, base Asset)\n  volume: float = 1\n"));
    EXPECT_THAT(all, HasSubstr("Waypoint (record)")) << "records used by registered types";
    // A misspelt name gives no value at all, which a caller can tell apart from a listing.
    EXPECT_EQ(DescribeType(types, "Fense"), std::nullopt);
}

}  // namespace
}  // namespace engine::testing
