/*
 * A back end with neither window nor GL context: it reports the size from the settings unchanged,
 * and its HasContext answer makes Application::Initialize skip the OpenGL renderer.
 */
#include "PlatformBackend.hpp"

namespace engine {
namespace {

class HeadlessBackend final : public PlatformBackend {
public:
    explicit HeadlessBackend(const ApplicationSettings& s) : width_(s.width), height_(s.height) {}
    bool HasContext() const override { return false; }
    void FramebufferSize(int& width, int& height) const override {
        width = width_;
        height = height_;
    }

private:
    int width_, height_;
};

}  // namespace

std::unique_ptr<PlatformBackend> CreateHeadlessBackend(const ApplicationSettings& settings) {
    return std::make_unique<HeadlessBackend>(settings);
}

}  // namespace engine
