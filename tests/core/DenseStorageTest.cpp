// Transforms and components live in pools of fixed-size blocks. What such storage can
// get wrong: blocks that overlap or lose their alignment, a reused block that still
// carries its last owner's state, addresses that move while references are held, and
// memory reused while a frame may still reach it.

#include "BlockPool.hpp"
#include "HookRecorder.hpp"
#include "support/WorldFixture.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace engine::testing {
namespace {

bool AlignedTo(const void* p, size_t alignment) {
    return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}

// ---------------------------------------------------------------------------------------
// The pool itself

struct PoolCase {
    size_t blockSize;
    size_t alignment;
    size_t perChunk;
};

class BlockPoolTest : public ::testing::TestWithParam<PoolCase> {};

TEST_P(BlockPoolTest, BlocksAreAlignedDisjointAndLaidOutInCreationOrderAcrossChunks) {
    const PoolCase pc = GetParam();
    BlockPool pool(pc.blockSize, pc.alignment, pc.perChunk);
    const size_t count = pc.perChunk * 3 + 1;  // into a fourth chunk
    std::vector<std::byte*> blocks;
    for (size_t i = 0; i < count; ++i) {
        auto* b = static_cast<std::byte*>(pool.Allocate());
        ASSERT_TRUE(AlignedTo(b, pc.alignment)) << "block " << i;
        std::fill(b, b + pc.blockSize, std::byte(i & 0xff));  // the whole block is writable
        blocks.push_back(b);
    }
    EXPECT_EQ(pool.ChunkCount(), 4u);
    EXPECT_EQ(pool.LiveCount(), count);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_TRUE(pool.Owns(blocks[i]));
        // Nothing written later reached into an earlier block.
        EXPECT_EQ(blocks[i][0], std::byte(i & 0xff));
        EXPECT_EQ(blocks[i][pc.blockSize - 1], std::byte(i & 0xff));
        // Within a chunk, the next block follows directly.
        if ((i + 1) % pc.perChunk != 0 && i + 1 < count) {
            EXPECT_EQ(blocks[i + 1] - blocks[i], static_cast<ptrdiff_t>(pool.BlockSize()));
        }
    }
    for (std::byte* b : blocks) pool.Free(b);
    EXPECT_EQ(pool.LiveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BlockPoolTest,
                         ::testing::Values(PoolCase{8, 8, 4},      // just a free-list link
                                           PoolCase{48, 16, 7},    // not whole cache lines
                                           PoolCase{64, 64, 256},  // one line each
                                           PoolCase{100, 64, 3}));  // rounded up to 128

TEST(BlockPoolReuseTest, FreedBlocksComeBackLastInFirstOutBeforeNewChunksAreMade) {
    BlockPool pool(32, 16, 4);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    void* c = pool.Allocate();
    pool.Free(a);
    pool.Free(c);
    EXPECT_EQ(pool.Allocate(), c);
    EXPECT_EQ(pool.Allocate(), a);
    void* d = pool.Allocate();  // the fourth fresh block of the first chunk
    EXPECT_EQ(pool.ChunkCount(), 1u);
    EXPECT_THAT((std::set<void*>{a, b, c, d}), ::testing::SizeIs(4));
    for (void* p : {a, b, c, d}) pool.Free(p);
}

// ---------------------------------------------------------------------------------------
// Transforms in the world's pool

class TransformStorageTest : public WorldFixture {};

TEST_F(TransformStorageTest, AnObjectMadeInAFreedBlockStartsFreshAndIsNotOnItsPredecessorsChannel) {
    const int channel = GetWorld().OpenMoveChannel();
    auto& old = Create("old");
    Transform& oldTransform = old.GetTransform();
    const Transform* oldAddress = &oldTransform;
    oldTransform.SetLocalPosition({1, 2, 3});
    oldTransform.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    oldTransform.SetLocalScale({2, 2, 2});
    oldTransform.Watch(channel);
    oldTransform.SetLocalPosition({4, 5, 6});  // listed now
    ASSERT_EQ(GetWorld().MovedTransforms(channel).size(), 1u);
    const Ref<SceneObject> oldRef(&old);
    GetWorld().DestroyImmediate(old);
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(GetWorld().MovedTransforms(channel)[0], nullptr);

    // Last in, first out: the next object's transform takes the freed block.
    auto& next = Create("next");
    Transform& t = next.GetTransform();
    EXPECT_EQ(&t, oldAddress);
    EXPECT_EQ(&t.Owner(), &next);
    EXPECT_EQ(t.LocalPosition(), Vector3::Zero());
    EXPECT_EQ(t.LocalRotation(), Quaternion::Identity());
    EXPECT_EQ(t.LocalScale(), Vector3::One());
    EXPECT_EQ(t.Position(), Vector3::Zero());
    EXPECT_EQ(t.Parent(), nullptr);
    t.SetLocalPosition({7, 0, 0});
    EXPECT_THAT(GetWorld().MovedTransforms(channel), ::testing::ElementsAre(nullptr))
        << "the new transform inherited the old one's watch";
    GetWorld().CloseMoveChannel(channel);
}

TEST_F(TransformStorageTest, HeldReferencesSurviveTheStoreGrowingAndChurning) {
    std::vector<SceneObject*> kept;
    for (int i = 0; i < 10; ++i) {
        auto& o = Create("kept" + std::to_string(i));
        o.GetTransform().SetLocalPosition({static_cast<float>(i), 0, 0});
        kept.push_back(&o);
    }
    std::vector<Transform*> transforms;
    for (SceneObject* o : kept) transforms.push_back(&o->GetTransform());

    // Thousands more (many chunks), half of them destroyed again and replaced.
    std::vector<SceneObject*> churn;
    for (int i = 0; i < 3000; ++i) churn.push_back(&Create("churn"));
    for (size_t i = 0; i < churn.size(); i += 2) GetWorld().DestroyImmediate(*churn[i]);
    for (int i = 0; i < 2000; ++i) Create("more").GetTransform().SetLocalPosition({-1, -1, -1});
    StepFrames(2);

    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(&kept[i]->GetTransform(), transforms[i]);
        EXPECT_EQ(&transforms[i]->Owner(), kept[i]);
        EXPECT_EQ(transforms[i]->Position(), (Vector3{static_cast<float>(i), 0, 0}));
        EXPECT_EQ(kept[i]->Name(), "kept" + std::to_string(i));
    }
}

TEST_F(TransformStorageTest, ReparentingAcrossChunksKeepsPosesAndMovesReachOnlyTheCurrentChildren) {
    auto& first = Create("first");
    for (int i = 0; i < 600; ++i) Create("filler");  // the next objects sit chunks away
    auto& second = Create("second");
    auto& child = Create("child", &first.GetTransform());
    Transform& c = child.GetTransform();
    first.GetTransform().SetPosition({10, 0, 0});
    second.GetTransform().SetPosition({0, 0, 20});
    c.SetLocalPosition({1, 0, 0});
    ASSERT_EQ(c.Position(), (Vector3{11, 0, 0}));

    c.SetParent(&second.GetTransform(), true);
    EXPECT_EQ(c.Position(), (Vector3{11, 0, 0}));
    EXPECT_EQ(c.LocalPosition(), (Vector3{11, 0, -20}));

    // The former parent has no children left: moving it must not touch the child.
    const uint64_t version = c.WorldVersion();
    first.GetTransform().SetPosition({-50, 0, 0});
    EXPECT_EQ(c.WorldVersion(), version);
    EXPECT_EQ(c.Position(), (Vector3{11, 0, 0}));
    // The new parent, which had none before, now carries it along.
    second.GetTransform().SetPosition({0, 0, 30});
    EXPECT_GT(c.WorldVersion(), version);
    EXPECT_EQ(c.Position(), (Vector3{11, 0, 10}));

    // Back to the scene root, then under a parent again by creation.
    c.SetParent(nullptr, true);
    second.GetTransform().SetPosition({0, 0, 0});
    EXPECT_EQ(c.Position(), (Vector3{11, 0, 10}));
    auto& grandchild = Create("grandchild", &c);
    c.SetLocalPosition({0, 1, 0});
    EXPECT_EQ(grandchild.GetTransform().Position(), (Vector3{0, 1, 0}));
}

TEST_F(TransformStorageTest, DestroyingTheOnlyChildLeavesTheParentMovableAndTheBlockReusable) {
    auto& parent = Create("parent");
    auto& child = Create("child", &parent.GetTransform());
    Transform* childTransform = &child.GetTransform();
    GetWorld().Destroy(child);
    StepFrames(1);
    EXPECT_EQ(parent.ChildCount(), 0);
    parent.GetTransform().SetPosition({3, 0, 0});
    auto& reborn = Create("reborn", &parent.GetTransform());
    EXPECT_EQ(&reborn.GetTransform(), childTransform);
    EXPECT_EQ(reborn.GetTransform().Position(), (Vector3{3, 0, 0}));
}

// Moves its own transform each update and may act on others from inside it.
class Walker : public Component {
    WHIRL_TYPE(Walker, Component)

public:
    static void Describe(TypeBuilder<Walker>&) {}
    int updates = 0;
    std::function<void(Walker&)> during;

protected:
    void OnUpdate() override {
        ++updates;
        Vector3 p = GetTransform().LocalPosition();
        p.x += 1;
        GetTransform().SetLocalPosition(p);
        if (during) during(*this);
    }
};

TEST_F(TransformStorageTest, ObjectsDestroyedAndMadeDuringAnUpdateAreNeitherCalledNorOverwritten) {
    std::vector<Walker*> walkers;
    for (int i = 0; i < 40; ++i)
        walkers.push_back(&Create("w" + std::to_string(i)).AddComponent<Walker>());
    std::vector<Ref<Walker>> spawned;
    const Ref<Walker> doomedLater(walkers[30]);
    // The first walker destroys a later one at once, before its turn, and makes a new one.
    walkers[0]->during = [&](Walker& self) {
        if (doomedLater) self.GetWorld().DestroyImmediate(doomedLater->Owner());
        if (spawned.empty())
            spawned.push_back(self.GetWorld().CreateObject("spawned").TryAddComponent<Walker>());
    };
    StepFrames(1);
    EXPECT_FALSE(doomedLater);
    ASSERT_EQ(spawned.size(), 1u);
    ASSERT_TRUE(spawned[0]);
    EXPECT_EQ(spawned[0]->updates, 0) << "made during the update, it starts next frame";
    StepFrames(2);
    EXPECT_EQ(spawned[0]->updates, 2);
    EXPECT_EQ(spawned[0]->GetTransform().Position().x, 2);
    for (int i = 0; i < 40; ++i) {
        if (i == 30) continue;
        EXPECT_EQ(walkers[static_cast<size_t>(i)]->updates, 3) << i;
        EXPECT_EQ(walkers[static_cast<size_t>(i)]->GetTransform().Position().x, 3) << i;
    }
}

TEST_F(TransformStorageTest, ComponentsReadTheirOwnWorldsClockAndTransform) {
    World other;
    auto& here = Create("here").AddComponent<Walker>();
    auto& there = other.CreateObject("there").AddComponent<Walker>();
    GetWorld().Frame(0.01f);
    other.Frame(0.03f);
    EXPECT_FLOAT_EQ(here.DeltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(there.DeltaTime(), 0.03f);
    EXPECT_EQ(&here.GetTransform(), &here.Owner().GetTransform());
    EXPECT_EQ(&there.GetTransform(), &there.Owner().GetTransform());
    EXPECT_EQ(&there.GetWorld(), &other);
}

// ---------------------------------------------------------------------------------------
// Component memory

class Small : public Component {
    WHIRL_TYPE(Small, Component)

public:
    static void Describe(TypeBuilder<Small>&) {}
    uint8_t value = 7;
};

class Large : public Component {
    WHIRL_TYPE(Large, Component)

public:
    static void Describe(TypeBuilder<Large>&) {}
    std::array<double, 200> values{};  // beyond the pooled sizes
};

class alignas(128) OverAligned : public Component {
    WHIRL_TYPE(OverAligned, Component)

public:
    static void Describe(TypeBuilder<OverAligned>&) {}
    float lane[4] = {1, 2, 3, 4};
};

// A size no other component of these tests has, so its pool starts empty.
class Odd : public Component {
    WHIRL_TYPE(Odd, Component)

public:
    static void Describe(TypeBuilder<Odd>&) {}
    std::array<char, 333> bytes{};
};

class ComponentMemoryTest : public WorldFixture {};

TEST_F(ComponentMemoryTest, EverySizeAndAlignmentIsMadeAlignedAndGivenBack) {
    auto& object = Create();
    for (int round = 0; round < 3; ++round) {
        auto& small = object.AddComponent<Small>();
        auto& large = object.AddComponent<Large>();
        auto& aligned = object.AddComponent<OverAligned>();
        EXPECT_TRUE(AlignedTo(&small, alignof(Small)));
        EXPECT_TRUE(AlignedTo(&large, alignof(Large)));
        EXPECT_TRUE(AlignedTo(&aligned, 128));
        EXPECT_EQ(small.value, 7);
        EXPECT_EQ(aligned.lane[3], 4);
        large.values.back() = 1;
        for (Component* c : std::vector<Component*>{&small, &large, &aligned})
            GetWorld().DestroyImmediate(*c);
    }
    EXPECT_TRUE(object.Components().empty());
}

TEST_F(ComponentMemoryTest, ComponentsMadeInARowLieSideBySide) {
    std::vector<Odd*> made;
    for (int i = 0; i < 100; ++i) made.push_back(&Create().AddComponent<Odd>());
    // The objects, names and lists made in between go elsewhere.
    const uintptr_t block = (sizeof(Odd) + 15) / 16 * 16;
    for (size_t i = 1; i < made.size(); ++i)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(made[i]) - reinterpret_cast<uintptr_t>(made[i - 1]),
                  block)
            << i;
}

TEST_F(ComponentMemoryTest, DetachedPrototypesMadeByDescriptionAreReleasedThroughTheBase) {
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<Object> prototype = Small::StaticType().create();
        ASSERT_NE(prototype, nullptr);
        EXPECT_EQ(static_cast<Small&>(*prototype).value, 7);
    }
    auto* added = Create().AddComponent(Large::StaticType());
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(AlignedTo(added, alignof(Large)));
}

}  // namespace
}  // namespace engine::testing
