#include "engine/platform/InterfaceBridge.hpp"

#if WHIRLRUN_HAVE_UI
#include <memory>
#include <unordered_map>

#include "engine/input/Input.hpp"
#include "engine/render/RenderModule.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/UiSystem.hpp"
#endif

namespace engine {

#if WHIRLRUN_HAVE_UI
namespace {

// Feeds the interface in the input phase, right after Input has sampled.
class InterfaceInputBridge final : public WorldModule {
public:
    explicit InterfaceInputBridge(World& world) : world_(world) {}
    void OnSampleInput() override {
        UiSystem* ui = world_.GetModule<UiSystem>();
        const Input* input = Input::Find(world_);
        if (!ui || !input) return;
        const Vector2 screen = input->ScreenSize();
        if (!Vector2::ExactlyEqual(ui->ScreenSize(), screen)) ui->SetScreenSize(screen.x, screen.y);
        if (ui != listening_) {
            // The interface tells Input which presses it took, in the same input phase, so
            // game code reading the pointer in this frame's updates already ignores them.
            ui->SetPressTakenListener([&world = world_] {
                if (Input* i = Input::Find(world)) i->TakePressForInterface();
            });
            listening_ = ui;
        }
        UiPointer p;
        p.down = input->GetRawPointerDown();
        p.held = input->GetRawPointer();
        p.up = input->GetRawPointerUp();
        p.positionPixels = input->PointerPosition();
        // A mouse has a position while not pressed; a lifted finger has none.
        p.hover = input->HasPointerPosition() && !p.held && !p.up;
        ui->SetPointer(p);
    }

private:
    World& world_;
    UiSystem* listening_ = nullptr;
};

// The interface's images as textures, uploaded again when their version changes.
class InterfaceTextures {
public:
    // Null for a batch without a texture, an asset that is not a Texture, or an image id missing
    // from the list; DrawLayer still adds the quads, with a null texture. Image textures stay
    // owned by this cache.
    const Texture* Resolve(const UiDrawList& list, const UiTexture& t) {
        switch (t.kind) {
            case UiTextureKind::None:
                return nullptr;
            case UiTextureKind::Handle:
                return Texture::FromHandle(t.handle);
            case UiTextureKind::Asset:
                return dynamic_cast<const Texture*>(t.asset);
            case UiTextureKind::Image: {
                const UiImage* image = list.FindImage(t.imageId);
                return image ? &Upload(*image) : nullptr;
            }
        }
        return nullptr;
    }

private:
    struct Entry {
        std::unique_ptr<Texture2D> texture;
        uint64_t version = 0;
    };

    Texture2D& Upload(const UiImage& image) {
        Entry& e = entries_[image.id];
        // The null check matters as well as the version: a new entry starts at version 0, which an
        // image never uploaded could also carry.
        if (e.texture && e.version == image.version) return *e.texture;
        // A new version refills the same Texture2D object, so its address stays the same for the
        // life of the cache.
        if (!e.texture) e.texture = std::make_unique<Texture2D>();
        e.version = image.version;
        e.texture->Resize(image.width, image.height);
        std::vector<Color32> pixels(static_cast<size_t>(image.width) *
                                    static_cast<size_t>(image.height));
        const bool alpha = image.format == UiPixelFormat::Alpha8;
        const size_t stride = static_cast<size_t>(image.BytesPerPixel());
        // Guards the reads below: a 4 x 2 image at 4 bytes per pixel needs 32 bytes. With fewer,
        // the default colours are uploaded, and the entry is not filled again until the version
        // changes.
        if (image.pixels.size() >= pixels.size() * stride) {
            for (size_t i = 0; i < pixels.size(); ++i) {
                const uint8_t* p = image.pixels.data() + i * stride;
                // Alpha-only pixels become white with that alpha: a byte of 128 gives 255, 255,
                // 255, 128.
                pixels[i] = alpha ? Color32{255, 255, 255, p[0]} : Color32{p[0], p[1], p[2], p[3]};
            }
        }
        e.texture->SetPixels(std::move(pixels));
        return *e.texture;
    }

    std::unordered_map<uint32_t, Entry> entries_;
};

void DrawLayer(DrawList& out, const UiDrawList& list, const UiDrawLayer& layer,
               InterfaceTextures& textures) {
    // Bounded by both the layer's range and the list: first batch 2 with count 3 draws 2, 3 and 4,
    // but stops after 3 when the list holds only four batches. The quad loop does the same.
    for (uint32_t b = layer.firstBatch;
         b < layer.firstBatch + layer.batchCount && b < list.batches.size(); ++b) {
        const UiDrawBatch& batch = list.batches[b];
        const Texture* texture = textures.Resolve(list, batch.texture);
        if (batch.clipped)
            out.PushClipRect({batch.clip.x, batch.clip.y, batch.clip.width, batch.clip.height});
        for (uint32_t q = batch.firstQuad;
             q < batch.firstQuad + batch.quadCount && q < list.quads.size(); ++q) {
            const UiQuad& quad = list.quads[q];
            const Vector2 corners[4] = {quad.positions[0], quad.positions[1], quad.positions[2],
                                        quad.positions[3]};
            const Vector2 uvs[4] = {quad.uvs[0], quad.uvs[1], quad.uvs[2], quad.uvs[3]};
            out.AddQuad2D(corners, uvs, quad.color, texture);
        }
        // Each push is matched within its batch, so a clip rectangle does not reach the next
        // batch.
        if (batch.clipped) out.PopClipRect();
    }
}

// The interface's list for this frame, built now if its module has not built it yet
// (it runs after the renderer when it was added later).
const UiDrawList* CurrentList(World& world) {
    UiSystem* ui = world.GetModule<UiSystem>();
    if (!ui) return nullptr;
    if (ui->DrawList().frame != world.GetTime().frameCount) ui->BuildDrawList();
    return &ui->DrawList();
}

}  // namespace

bool InstallInterfaceBridge(World& world) {
    // The input module marks the whole installation as done. Without this check a second call
    // would add the painters again and draw the interface twice.
    if (world.GetModule<InterfaceInputBridge>()) return true;
    world.AddModule<InterfaceInputBridge>(world);
    // Both painters hold the cache, so an image used on screen and in the world is uploaded once,
    // and the textures last as long as either painter.
    auto textures = std::make_shared<InterfaceTextures>();
    RenderModule& render = RenderModule::For(world);
    // After every other overlay painter of order 0: the interface is the top layer.
    render.AddPainter(PaintStage::Overlay, 1000,
                      [&world, textures](DrawList& out, const PaintContext&) {
                          const UiDrawList* list = CurrentList(world);
                          if (!list) return;
                          for (const UiDrawLayer& layer : list->layers)
                              if (layer.space == UiLayerSpace::Screen)
                                  DrawLayer(out, *list, layer, *textures);
                      });
    render.AddPainter(PaintStage::World, 1000,
                      [&world, textures](DrawList& out, const PaintContext&) {
                          const UiDrawList* list = CurrentList(world);
                          if (!list) return;
                          for (const UiDrawLayer& layer : list->layers) {
                              if (layer.space != UiLayerSpace::World) continue;
                              // Set for each world layer and reset after it, so neither the next
                              // layer nor a later painter inherits the placement.
                              out.SetTransform(layer.localToWorld);
                              DrawLayer(out, *list, layer, *textures);
                              out.ResetTransform();
                          }
                      });
    return true;
}

#else

// Lets callers build without their own #if; Application::Initialize ignores the result.
bool InstallInterfaceBridge(World&) {
    return false;
}

#endif

}  // namespace engine
