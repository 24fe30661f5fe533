// A list of current contacts kept from the collision hooks, as game code keeps one: each
// contact is added when it begins, must be there while it stays, and goes when it ends.

#include <gmock/gmock.h>

#include <algorithm>

#include "PhysicsFixture.hpp"

namespace engine::testing {
namespace {

class ContactList : public Component {
    WHIRL_TYPE(ContactList, Component)

public:
    static void Describe(TypeBuilder<ContactList>&) {}
    std::vector<uint64_t> current;
    std::vector<std::string> faults;

protected:
    void OnCollisionBegan(const Collision& k) override {
        if (Has(k.pairId)) faults.push_back("began twice");
        current.push_back(k.pairId);
    }
    void OnCollisionStayed(const Collision& k) override {
        if (!Has(k.pairId)) faults.push_back("stayed without beginning");
    }
    void OnCollisionEnded(const Collision& k) override {
        if (!Has(k.pairId)) faults.push_back("ended without beginning");
        std::erase(current, k.pairId);
    }

private:
    bool Has(uint64_t id) const {
        return std::find(current.begin(), current.end(), id) != current.end();
    }
};

class ContactListTest : public PhysicsFixture {};

TEST_F(ContactListTest, EachContactKeepsItsIdFromBeginToEndOnBothSides) {
    SceneObject& floor = Floor();
    auto& floorList = floor.AddComponent<ContactList>();
    // A dumbbell: one body, two balls, both on the same floor.
    SceneObject& dumbbell = At("Dumbbell", {0, 1, 0});
    Body(dumbbell);
    SceneObject& left = At("Left", {-1, 1, 0}, &dumbbell.GetTransform());
    SceneObject& right = At("Right", {1, 1, 0}, &dumbbell.GetTransform());
    Sphere(left);
    Sphere(right);
    auto& list = dumbbell.AddComponent<ContactList>();

    StepSeconds(1.0f, kStep);
    ASSERT_EQ(list.current.size(), 2u) << "two contacts with the one floor collider";
    EXPECT_NE(list.current[0], list.current[1]);
    EXPECT_THAT(floorList.current, ::testing::UnorderedElementsAreArray(list.current));

    dumbbell.GetTransform().SetPosition({0, 5, 0});
    StepPhysics();
    EXPECT_THAT(list.current, ::testing::IsEmpty());
    EXPECT_THAT(floorList.current, ::testing::IsEmpty());
    EXPECT_THAT(list.faults, ::testing::IsEmpty());
    EXPECT_THAT(floorList.faults, ::testing::IsEmpty());
}

TEST_F(ContactListTest, AColliderEnabledAgainStartsContactsUnderNewIds) {
    Floor();
    SceneObject& ball = At("Ball", {0, 0.5f, 0});
    auto& sphere = Sphere(ball);
    Body(ball);
    auto& list = ball.AddComponent<ContactList>();
    StepPhysics(5);
    ASSERT_EQ(list.current.size(), 1u);
    const uint64_t first = list.current.front();

    sphere.SetEnabled(false);  // ends the contact without Ended: the entry stays
    StepPhysics();
    sphere.SetEnabled(true);
    StepPhysics(5);
    ASSERT_EQ(list.current.size(), 2u);
    EXPECT_EQ(list.current.front(), first);
    EXPECT_NE(list.current.back(), first);
    EXPECT_THAT(list.faults, ::testing::IsEmpty());
}

}  // namespace
}  // namespace engine::testing
