/*
 * Loads TrueType files, scales their metrics to a requested text size, and decodes UTF-8.
 * UiFonts::Get builds the font of a style on first use and keeps it until SetFiles drops both, so
 * the next Get reads the new paths. A font whose file fails to load still exists but has no face,
 * and its measurements are then 0.
 */
#include "engine/ui/Font.hpp"

#include "FontFace.hpp"
#include "GlyphAtlas.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>
#include <fstream>

namespace engine {

namespace {

std::unique_ptr<ui::FontFace> LoadFace(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Errorf("ui", "font file '{}' cannot be opened; text in this style draws no glyphs",
                    path);
        return nullptr;
    }
    auto face = std::make_unique<ui::FontFace>();
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size > 0) {
        face->data.resize(static_cast<size_t>(size));
        file.read(reinterpret_cast<char*>(face->data.data()), size);
        // A short read discards the bytes, so the size test below yields -1 and the file is
        // reported like any other that is not a font.
        if (!file) face->data.clear();
    }
    // stb_truetype trusts the tables it reads: only the header tag is checked here, so
    // font files must come from the installation, never from players or the network.
    const int offset =
        face->data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
        Log::Errorf("ui",
                    "font file '{}' is not a TrueType font; text in this style draws no glyphs",
                    path);
        return nullptr;
    }
    // The scale for an em of 1 is multiplied by the text size later. In a face with 2048 units per
    // em, an ascent of 1536 at size 16 gives 1536 / 2048 * 16 = 12.
    face->emScale = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    face->fallbackGlyph = stbtt_FindGlyphIndex(&face->info, '?');
    // Characters the face lacks are stored as 0 here; GlyphFor swaps in the fallback when it reads
    // the table.
    for (int c = 0; c < 256; ++c)
        face->latinGlyphs[static_cast<size_t>(c)] = stbtt_FindGlyphIndex(&face->info, c);
    return face;
}

}  // namespace

// Loads from path_ because the parameter has already been moved from, which requires path_ to be
// declared before face_.
UiFont::UiFont(std::string path) : path_(std::move(path)), face_(LoadFace(path_)) {}
UiFont::~UiFont() = default;

bool UiFont::IsLoaded() const {
    return face_ != nullptr;
}

float UiFont::Ascent(float size) const {
    return face_ ? static_cast<float>(face_->ascent) * face_->emScale * size : 0;
}

float UiFont::Descent(float size) const {
    // Negated so that callers get a positive distance below the baseline.
    return face_ ? -static_cast<float>(face_->descent) * face_->emScale * size : 0;
}

float UiFont::LineHeight(float size) const {
    if (!face_) return 0;
    return static_cast<float>(face_->ascent - face_->descent + face_->lineGap) * face_->emScale *
           size;
}

float UiFont::Advance(char32_t character, float size) const {
    if (!face_) return 0;
    return static_cast<float>(face_->AdvanceUnits(character)) * face_->emScale * size;
}

float UiFont::Kerning(char32_t left, char32_t right, float size) const {
    if (!face_) return 0;
    return static_cast<float>(face_->KerningUnits(left, right)) * face_->emScale * size;
}

// Returns the width of the widest line. A trailing newline adds nothing, and empty text gives 0.
float UiFont::MeasureWidth(std::string_view utf8, float size) const {
    float widest = 0, pen = 0;
    char32_t previous = 0;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = DecodeUtf8(utf8, i);
        if (c == U'\n') {
            widest = std::max(widest, pen);
            pen = 0;
            // Zero means no left neighbour, so no kerning is applied across a line break.
            previous = 0;
            continue;
        }
        if (previous) pen += Kerning(previous, c, size);
        pen += Advance(c, size);
        previous = c;
    }
    return std::max(widest, pen);
}

namespace {

struct FontState {
    UiFontFiles files;
    std::unique_ptr<UiFont> regular, bold;
};

FontState& State() {
    static FontState state;
    return state;
}

}  // namespace

const UiFont& UiFonts::Get(FontStyle style) {
    FontState& s = State();
    std::unique_ptr<UiFont>& slot = style == FontStyle::Bold ? s.bold : s.regular;
    // A failed load fills the slot too, so its error is logged once and the file is not tried
    // again until SetFiles.
    if (!slot)
        slot = std::make_unique<UiFont>(style == FontStyle::Bold ? s.files.bold : s.files.regular);
    return *slot;
}

void UiFonts::SetFiles(UiFontFiles files) {
    FontState& s = State();
    // Baked glyphs refer to the old faces by style; drop them before the faces go.
    ui::GlyphAtlas::Shared().Reset();
    s.files = std::move(files);
    // References obtained from Get dangle from here on, so callers must fetch the font again.
    s.regular.reset();
    s.bold.reset();
}

const UiFontFiles& UiFonts::Files() {
    return State().files;
}

// Needs index < text.size() and moves it past what was read. Malformed input consumes one byte and
// yields U+FFFD, so a loop over the text always advances and picks up again at the next valid lead
// byte. The bytes E2 82 AC give 0x02, then 0x82, then 0x20AC.
char32_t DecodeUtf8(std::string_view text, size_t& index) {
    constexpr char32_t kReplacement = 0xFFFD;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(index);
    if (lead < 0x80) {
        ++index;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        ++index;
        return kReplacement;
    }
    if (index + static_cast<size_t>(length) > text.size()) {
        ++index;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(index + static_cast<size_t>(k));
        if ((next & 0xC0) != 0x80) {
            ++index;
            return kReplacement;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by sequence length: C0 80 decodes to 0, below the two-byte minimum of
    // 0x80, and is rejected.
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++index;
        return kReplacement;
    }
    index += static_cast<size_t>(length);
    return value;
}

}  // namespace engine
