// Moves, reads and channel clears through a small hierarchy, checked step by step
// against a plain model: every move reaches the whole subtree, a version read tells
// whether the world pose changed since the last read, a channel lists each watched
// transform once per change until cleared, and world poses come out bit for bit as
// the straightforward parent-matrix-times-local-TRS product gives them.

#include "support/WorldFixture.hpp"

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace engine::testing {
namespace {

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// What the world pose of a transform is by definition, recomputed from the local
// poses up the chain on every call.
struct PlainPose {
    Matrix4x4 matrix;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

PlainPose PlainPoseOf(const Transform& t) {
    const Matrix4x4 local = Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    PlainPose pose;
    if (const Transform* parent = t.Parent()) {
        const PlainPose p = PlainPoseOf(*parent);
        pose.matrix = p.matrix * local;
        pose.rotation = (p.rotation * t.LocalRotation()).Normalized();
        pose.scale = Vector3::Scale(p.scale, t.LocalScale());
    } else {
        pose.matrix = local;
        pose.rotation = t.LocalRotation();
        pose.scale = t.LocalScale();
    }
    pose.position = pose.matrix.GetPosition();
    return pose;
}

class TransformContractTest : public WorldFixture {
protected:
    // 0 root ── 1 arm ─┬─ 2 weapon ── 3 blade
    //          │       └─ 4 hand
    //          └─ 5 leg
    // 6 another root.  Watched: 1, 3, 5.
    TransformContractTest() { Build(); }

    void Build() {
        nodes.clear();
        expectedList.clear();
        moves = 0;
        channel = GetWorld().OpenMoveChannel();
        const int parents[] = {-1, 0, 1, 2, 1, 0, -1};
        for (int parent : parents) Add(parent);
        for (int watched : {1, 3, 5}) Watch(watched);
        for (size_t i = 0; i < nodes.size(); ++i) ReadVersion(static_cast<int>(i));
    }

    struct Node {
        Transform* transform;
        int parent;
        bool watched = false;
        bool listed = false;
        bool changedSinceRead = false;
        bool versionRead = false;
        uint64_t lastVersion = 0;
    };

    void Add(int parent) {
        Transform* p = parent < 0 ? nullptr : nodes[static_cast<size_t>(parent)].transform;
        SceneObject& object = Create("n" + std::to_string(nodes.size()), p);
        nodes.push_back({&object.GetTransform(), parent});
    }

    void Watch(int i) {
        nodes[static_cast<size_t>(i)].transform->Watch(channel);
        nodes[static_cast<size_t>(i)].watched = true;
    }

    // Children in the order the hierarchy keeps them, for the model's walk.
    std::vector<int> ChildrenOf(int i) const {
        std::vector<int> children;
        const Transform& t = *nodes[static_cast<size_t>(i)].transform;
        for (int c = 0; c < t.ChildCount(); ++c)
            for (size_t n = 0; n < nodes.size(); ++n)
                if (nodes[n].transform == &t.Child(c)) children.push_back(static_cast<int>(n));
        return children;
    }

    void ModelMoved(int i) {
        Node& n = nodes[static_cast<size_t>(i)];
        n.changedSinceRead = true;
        if (n.watched && !n.listed) {
            n.listed = true;
            expectedList.push_back(n.transform);
        }
        for (int child : ChildrenOf(i)) ModelMoved(child);
    }

    void Move(int i) {
        Transform& t = *nodes[static_cast<size_t>(i)].transform;
        const float k = static_cast<float>(++moves);
        switch (moves % 4) {
            case 0: t.SetLocalPosition({0.1f * k, -0.3f * k, 0.7f}); break;
            case 1: t.SetLocalRotation(Quaternion::Euler(13 * k, 7 * k, 3 * k)); break;
            case 2: t.SetLocalScale({1.5f, 0.5f + 0.01f * k, 2}); break;
            default: t.SetLocalPositionAndRotation({k, 0.2f, -k}, Quaternion::Euler(0, 11 * k, 5)); break;
        }
        ModelMoved(i);
    }

    void ReadVersion(int i) {
        Node& n = nodes[static_cast<size_t>(i)];
        const uint64_t version = n.transform->WorldVersion();
        if (n.versionRead) {
            EXPECT_GE(version, n.lastVersion) << "node " << i;
            EXPECT_EQ(version != n.lastVersion, n.changedSinceRead) << "node " << i;
        }
        n.versionRead = true;
        n.lastVersion = version;
        n.changedSinceRead = false;
    }

    void ReadPose(int i, bool matrixFirst) {
        const Transform& t = *nodes[static_cast<size_t>(i)].transform;
        const PlainPose plain = PlainPoseOf(t);
        if (matrixFirst) {
            EXPECT_TRUE(SameBits(t.LocalToWorldMatrix(), plain.matrix)) << "node " << i;
        }
        EXPECT_TRUE(SameBits(t.Position(), plain.position)) << "node " << i;
        EXPECT_TRUE(SameBits(t.Rotation(), plain.rotation)) << "node " << i;
        EXPECT_TRUE(SameBits(t.LossyScale(), plain.scale)) << "node " << i;
        if (!matrixFirst) {
            EXPECT_TRUE(SameBits(t.LocalToWorldMatrix(), plain.matrix)) << "node " << i;
        }
    }

    void Clear() {
        GetWorld().ClearMovedTransforms(channel);
        for (Node& n : nodes) n.listed = false;
        expectedList.clear();
    }

    void Reparent(int i, int parent, bool keepWorldPose) {
        nodes[static_cast<size_t>(i)].transform->SetParent(nodes[static_cast<size_t>(parent)].transform,
                                                           keepWorldPose);
        nodes[static_cast<size_t>(i)].parent = parent;
        ModelMoved(i);
    }

    // One step: m<i> move, v<i> read the version, p<i> read the pose, x<i> read the
    // matrix first, c clear the channel, w<i> watch, n<i> a new child under i,
    // r<i>><j> / R<i>><j> re-parent i under j keeping the world / the local pose.
    void Run(const std::string& step) {
        const char op = step[0];
        const int i = step.size() > 1 ? std::stoi(step.substr(1)) : -1;
        switch (op) {
            case 'm': Move(i); break;
            case 'v': ReadVersion(i); break;
            case 'p': ReadPose(i, false); break;
            case 'x': ReadPose(i, true); break;
            case 'c': Clear(); break;
            case 'w': Watch(i); break;
            case 'n': Add(i); break;
            case 'r':
            case 'R': Reparent(i, std::stoi(step.substr(step.find('>') + 1)), op == 'r'); break;
            default: FAIL() << "unknown step " << step;
        }
        EXPECT_EQ(GetWorld().MovedTransforms(channel), expectedList) << "after " << step;
    }

    void RunAll(const std::string& steps) {
        std::istringstream in(steps);
        for (std::string step; in >> step;) {
            SCOPED_TRACE(step);
            Run(step);
        }
        for (size_t i = 0; i < nodes.size(); ++i) {
            ReadVersion(static_cast<int>(i));
            ReadPose(static_cast<int>(i), i % 2 == 0);
        }
    }

    int channel = -1;
    int moves = 0;
    std::vector<Node> nodes;
    std::vector<Transform*> expectedList;
};

struct Sequence {
    const char* name;
    const char* steps;
};

TEST_F(TransformContractTest, SequencesOfMovesReadsAndClears) {
    const Sequence sequences[] = {
        // A mirror records a part's version without reading its pose (as a physics write
        // back does); later moves of its ancestors must still give it a new one.
        {"version read between ancestor moves", "m0 m1 m2 v3 m0 v3 m1 m0 v3 v2 m2 v3"},
        {"repeated moves of a subtree nobody looked at", "m0 m1 m0 m2 m1 m0 v4 v3 v0"},
        // A pose read cleans the ancestors; the next move must reach them again.
        {"pose read of a leaf between moves", "m0 m1 p3 m0 v1 v3 x4 m1 v4 v3"},
        {"matrix read first, then pose", "m1 x3 m2 p3 x2 m0 p5 x5"},
        {"a clear lists the next move again", "m0 c m0 m1 c m3 m2 c c m0"},
        {"a clear between moves of a quiet subtree", "m0 m0 c m1 c m2 m0 c m3 m3"},
        {"watched after its subtree went quiet", "m0 m0 w4 m1 m0 w2 m0 c m2"},
        {"a child added under a quiet subtree", "m0 m1 n2 v7 m0 v7 m1 v7 p7 n7 v8 m0 v8"},
        {"re-parenting keeping the world pose", "m0 m1 r3>6 m6 v3 m0 v3 m2 p3 c m6 m6"},
        {"re-parenting keeping the local pose", "m0 m6 R2>6 v3 m6 v3 p3 m1 v2 R2>0 m0 v3"},
        {"roots moved alone", "m6 m6 v6 m6 p6 m6 x6 m6"},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        ResetWorld();
        Build();
        RunAll(s.steps);
    }
}

// Every mix of the steps above, many times over, in one fixed pseudo-random order.
TEST_F(TransformContractTest, AMixedRunAgreesWithThePlainModel) {
    std::mt19937 random(7);
    std::string steps;
    for (int k = 0; k < 3000; ++k) {
        const auto node = std::to_string(random() % 7);
        switch (random() % 10) {
            case 0: case 1: case 2: case 3: steps += "m" + node; break;
            case 4: case 5: steps += "v" + node; break;
            case 6: steps += "p" + node; break;
            case 7: steps += "x" + node; break;
            case 8: steps += random() % 3 == 0 ? "c" : "m0"; break;
            default: steps += "m" + std::to_string(random() % 3); break;
        }
        steps += ' ';
    }
    RunAll(steps);
}

}  // namespace
}  // namespace engine::testing
