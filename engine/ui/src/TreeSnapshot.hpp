#pragma once
// Everything the layout pass and the pointer's hit test read from one root canvas's tree,
// recorded as a flat list of words, so that a later frame can tell by one comparing walk
// whether either would come out differently. Fields are public and written directly by
// game code, animation and tools, so nothing can be told to mark itself changed; the walk
// compares values instead. It reads: the tree's shape (children, their active flags,
// which components sit where, by identity), each element's RectTransform fields and its
// Transform's local rotation and scale (not its position, which interfaces ignore; while
// the transform's world version, which every change of its local pose grows, is as
// recorded, they are not read), the enabled flags and fields of every component that
// feeds a preferred size, a layout group, a fitter, a group effect, a mask or a hit, the
// screen size and the font generation. A component of an unknown kind that reports a
// preferred size could read anything: a tree holding one never matches, so it is laid
// out in every pass as before.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace engine::ui {

class TreeSnapshot {
public:
    /// Records the tree of `canvas` (whose RectTransform is `root`) as it is now.
    void Record(const Canvas& canvas, const RectTransform& root);
    /// True when the tree reads exactly as last recorded (bit for bit).
    bool Matches(const Canvas& canvas, const RectTransform& root) const;

private:
    std::vector<uint64_t> words_;  // the recording, then a guard of zeros
    size_t wordCount_ = 0;
    std::vector<std::string> texts_;  // text contents in walk order; the first textCount_ count
    size_t textCount_ = 0;
    bool recorded_ = false;
    bool comparable_ = false;  // false when the tree holds something the walk cannot read
};

}  // namespace engine::ui
