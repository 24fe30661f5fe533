#pragma once
/// RenderTexture: a texture a camera renders into (Camera::targetTexture) and that
/// materials and interface images can then show. Same ownership as any texture: the
/// asset database or the code that made it owns it. The renderer allocates the GPU
/// side on first use and again when the size changes. Sizes are in pixels.

#include "engine/render/Texture.hpp"

namespace engine {

class RenderTexture final : public Texture {
    WHIRL_TYPE(RenderTexture, Texture)

public:
    static void Describe(TypeBuilder<RenderTexture>& t);

    RenderTexture() = default;
    /// depthBits: 0 (no depth buffer), 16 or 24; other values become 24.
    RenderTexture(int width, int height, int depthBits = 24);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int DepthBits() const { return depthBits_; }
    /// Sizes are kept within 1..8192.
    void SetSize(int width, int height);
    void SetDepthBits(int depthBits);

    void OnEnabled() override;

private:
    void Normalise();
    int width_ = 256;
    int height_ = 256;
    int depthBits_ = 24;
};

}  // namespace engine
