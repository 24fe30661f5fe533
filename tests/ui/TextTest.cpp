/*
 * Covers text from font files to drawn quads: measuring and UTF-8 decoding first, then line
 * layout, then glyph quads and the atlas they sample. The layout tests take their expected
 * positions from the font's own measurements, so they do not depend on one particular typeface.
 * The font files are a setting shared by the whole process, so a test that swaps them saves the
 * old ones first and puts them back at the end. Later tests rely on that.
 */
#include "UiFixture.hpp"

#include <algorithm>
#include <fstream>

namespace engine::testing {
namespace {

// Looks the font up on every call instead of keeping a reference, so callers get the current face
// after SetFiles.
const UiFont& Regular() {
    return UiFonts::Get(FontStyle::Regular);
}

TEST(FontTest, TheInstalledFacesLoadAndWiderStringsMeasureWider) {
    // Stops here if a face is missing, since the width comparisons below would mean nothing; the
    // message names the file.
    ASSERT_TRUE(Regular().IsLoaded()) << UiFonts::Files().regular;
    ASSERT_TRUE(UiFonts::Get(FontStyle::Bold).IsLoaded()) << UiFonts::Files().bold;
    const float size = 24;
    EXPECT_LT(Regular().MeasureWidth("iii", size), Regular().MeasureWidth("WWW", size));
    EXPECT_LT(Regular().MeasureWidth("Hello", size), Regular().MeasureWidth("Hello, world", size));
    EXPECT_LT(Regular().MeasureWidth("Whirlrun", size),
              UiFonts::Get(FontStyle::Bold).MeasureWidth("Whirlrun", size));
    // Width scales linearly with size, so no rounding to whole pixels may enter the measurement.
    EXPECT_NEAR(Regular().MeasureWidth("Whirlrun", 48), 2 * Regular().MeasureWidth("Whirlrun", 24),
                1e-3f);
    EXPECT_FLOAT_EQ(Regular().MeasureWidth("ab\nabcd\nabc", size),
                    Regular().MeasureWidth("abcd", size))
        << "the widest line";
    EXPECT_GT(Regular().MeasureWidth("é ß ñ", size), 0) << "Latin-1";
    EXPECT_GT(Regular().LineHeight(size), Regular().Ascent(size));
}

// Malformed input yields one U+FFFD per rejected byte, and decoding resumes at the very next byte.
// The cut-short sequence of two bytes therefore gives two replacements, and the Z after a bad byte
// survives.
TEST(FontTest, Utf8DecodingTakesWellFormedCharactersAndReplacesTheRest) {
    struct Case {
        std::string text;
        std::vector<char32_t> expected;
    };
    const Case cases[] = {
        {"A", {U'A'}},
        {"\xC3\xA9", {0xE9}},        // é
        {"\xE2\x82\xAC", {0x20AC}},  // €
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC0\x80", {0xFFFD, 0xFFFD}},  // overlong
        {"\xE2\x82", {0xFFFD, 0xFFFD}},  // cut short
        {"\xFFZ", {0xFFFD, U'Z'}},
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
    };
    for (const Case& c : cases) {
        std::vector<char32_t> decoded;
        // DecodeUtf8 advances i itself and must move at least one byte even on bad input, or this
        // loop would not end.
        for (size_t i = 0; i < c.text.size();) decoded.push_back(DecodeUtf8(c.text, i));
        EXPECT_EQ(decoded, c.expected) << c.text;
    }
}

TEST(TextLayoutTest, AlignmentPlacesLinesInsideTheRectangle) {
    const UiRect rect{0, 0, 200, 100};
    TextSettings settings;
    settings.fontSize = 20;
    const float width = Regular().MeasureWidth("Hi", 20);
    const float lineHeight = Regular().LineHeight(20);
    struct Case {
        TextAnchor anchor;
        float startX;
        float blockTop;  // top of the line box
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 100},
        {TextAnchor::UpperCenter, (200 - width) / 2, 100},
        {TextAnchor::UpperRight, 200 - width, 100},
        {TextAnchor::MiddleLeft, 0, 50 + lineHeight / 2},
        {TextAnchor::MiddleRight, 200 - width, 50 + lineHeight / 2},
        {TextAnchor::LowerCenter, (200 - width) / 2, lineHeight},
    };
    const TextLayoutResult upper = LayoutText("Hi", settings, rect);
    ASSERT_EQ(upper.glyphs.size(), 2u);
    // Measures the distance from line top to baseline once, with the default alignment, which has
    // to be at the top for this to hold. The cases can then state the top of the line box and
    // derive the glyph's y from it.
    const float baselineBelowTop = 100 - upper.glyphs[0].origin.y;
    for (const Case& c : cases) {
        settings.alignment = c.anchor;
        const TextLayoutResult r = LayoutText("Hi", settings, rect);
        ASSERT_EQ(r.lineStarts.size(), 1u);
        EXPECT_NEAR(r.lineStarts[0], c.startX, 1e-3f) << static_cast<int>(c.anchor);
        // y points up: a middle-aligned line has its top half a line height above 50, and a
        // bottom-aligned one a full line height above 0.
        EXPECT_NEAR(r.glyphs[0].origin.y, c.blockTop - baselineBelowTop, 1e-3f)
            << static_cast<int>(c.anchor);
    }
}

TEST(TextLayoutTest, WrappingBreaksBetweenWordsAndInsideWordsTooLongForALine) {
    TextSettings settings;
    settings.fontSize = 20;
    const float wordWidth = Regular().MeasureWidth("three", 20);
    // Derived from the width of the longest word, so each word fits on a line by itself but the
    // whole sentence does not, whichever font is installed.
    const UiRect narrow{0, 0, wordWidth * 2.2f, 100};
    const TextLayoutResult wrapped = LayoutText("one two three four five", settings, narrow);
    EXPECT_GE(wrapped.lineWidths.size(), 3u);
    for (float w : wrapped.lineWidths) EXPECT_LE(w, narrow.width);
    // 3 + 3 + 5 + 4 + 4 letters make 19; the four spaces produce no glyphs.
    EXPECT_EQ(wrapped.glyphs.size(), 19u) << "spaces are not drawn; nothing is lost";

    settings.wrap = false;
    EXPECT_EQ(LayoutText("one two three four five", settings, narrow).lineWidths.size(), 1u);
    // A newline at the very end opens one more, empty line, and explicit breaks count even with
    // wrapping off.
    EXPECT_EQ(LayoutText("one\ntwo\n", settings, narrow).lineWidths.size(), 3u);

    settings.wrap = true;
    // One word with no spaces in a line too narrow for it has to be split between letters, keeping
    // all 20.
    const TextLayoutResult split =
        LayoutText("Supercalifragilistic", settings, {0, 0, wordWidth, 100});
    EXPECT_GT(split.lineWidths.size(), 1u);
    EXPECT_EQ(split.glyphs.size(), 20u);
}

class TextTest : public UiFixture {};

TEST_F(TextTest, TextDrawsOneGlyphQuadPerVisibleCharacterFromTheAtlas) {
    Canvas& canvas = MakeCanvas();
    CanvasScaler& scaler = canvas.Owner().AddComponent<CanvasScaler>();
    scaler.scaleMode = CanvasScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 2;
    Text& text = MakeRect("Label", canvas, {10, 10, 300, 50}).Owner().AddComponent<Text>();
    text.text = "Café au lait";
    text.fontSize = 20;
    const UiDrawList& list = Ui().BuildDrawList();
    // Twelve characters less two spaces. The accented letter takes two bytes in UTF-8 but must
    // give a single quad.
    ASSERT_EQ(list.quads.size(), 10u);
    const UiImage* atlas = list.FindImage(list.quads[0].texture.imageId);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->format, UiPixelFormat::Alpha8);
    // Baked at 40 px for a scale of 2: a capital is roughly 0.73 em tall, in pixels.
    const float capital = list.quads[0].positions[2].y - list.quads[0].positions[0].y;
    EXPECT_NEAR(capital, 0.73f * 40, 3.0f);
    for (const UiQuad& q : list.quads) EXPECT_EQ(q.color, text.color);
}

TEST_F(TextTest, AMissingFontIsReportedOnceAndDrawsNothing) {
    // A copy, taken before SetFiles replaces the setting.
    const UiFontFiles installed = UiFonts::Files();
    UiFonts::SetFiles({"/nonexistent/Missing.ttf", "/nonexistent/Missing-Bold.ttf"});
    Canvas& canvas = MakeCanvas();
    Text& text = MakeRect("Label", canvas, {0, 0, 300, 50}).Owner().AddComponent<Text>();
    text.text = "Nothing to see";
    text.Owner().AddComponent<ContentSizeFitter>().horizontalFit = FitMode::PreferredSize;
    StepFrames(3);
    EXPECT_TRUE(Ui().DrawList().quads.empty());
    // The fitter asks for the text's preferred width, which must come out as zero rather than fail
    // when there is no font.
    EXPECT_FLOAT_EQ(text.GetRectTransform()->Rect().width, 0);
    // Three frames have tried to draw the text, yet the error may appear just once.
    EXPECT_EQ(log.Count(LogLevel::Error, "font file '/nonexistent/Missing.ttf' cannot be opened"),
              1);
    UiFonts::SetFiles(installed);
    Ui().BuildDrawList();
    // The same component recovers without being edited: its 12 visible letters appear as soon as
    // the real files are back.
    EXPECT_EQ(Ui().DrawList().quads.size(), 12u);
}

TEST_F(TextTest, AFileThatIsNotAFontIsReportedAndDrawsNothing) {
    const std::string path = ::testing::TempDir() + "/not-a-font.ttf";
    {
        // The inner scope closes the stream, so the bytes are on disk before the font is read.
        std::ofstream out(path);
        out << "these bytes are text, not the tables of a TrueType face";
    }
    const UiFontFiles installed = UiFonts::Files();
    UiFonts::SetFiles({path, path});
    // A failed load still leaves a usable font object that measures zero, so callers need no
    // special case.
    EXPECT_FLOAT_EQ(Regular().MeasureWidth("abc", 20), 0);
    EXPECT_FALSE(Regular().IsLoaded());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is not a TrueType font"));
    UiFonts::SetFiles(installed);
    EXPECT_TRUE(Regular().IsLoaded());
}

TEST_F(TextTest, EditsToTheTextShowInTheNextDrawList) {
    Canvas& canvas = MakeCanvas();
    Text& text = MakeRect("Label", canvas, {0, 0, 300, 50}).Owner().AddComponent<Text>();
    text.text = "ab";
    // Returns a copy of the quads, so a result such as big stays valid when a later call rebuilds
    // the list.
    const auto glyphs = [&] { return Ui().BuildDrawList().quads; };
    ASSERT_EQ(glyphs().size(), 2u);
    const float regularWidth = glyphs()[0].positions[1].x - glyphs()[0].positions[0].x;
    text.text = "abc";
    EXPECT_EQ(glyphs().size(), 3u);
    text.bold = true;
    // Compares the first glyph's width before and after: the bold face has to replace the cached
    // regular glyph.
    EXPECT_NE(glyphs()[0].positions[1].x - glyphs()[0].positions[0].x, regularWidth);
    text.color = Color::Red();
    EXPECT_EQ(glyphs()[0].color, Color::Red());
    text.fontSize = 48;
    const auto big = glyphs();
    EXPECT_GT(big[0].positions[2].y - big[0].positions[0].y, 24);
    text.alignment = TextAnchor::UpperRight;
    EXPECT_NEAR(glyphs().back().positions[1].x, 300, 6)
        << "the last glyph ends near the right edge";
}

/// The atlas alpha summed over a quad's texture rectangle: zero means the glyph the quad
/// points at is not (or no longer) there.
int InkUnder(const UiDrawList& list, const UiQuad& q) {
    const UiImage* image = list.FindImage(q.texture.imageId);
    // A missing image counts as no ink, so the caller's check fails instead of reading through
    // null.
    if (!image) return 0;
    const auto px = [&](float u, int size) {
        // A coordinate of 1 would give an index equal to the size, one past the end; the clamp
        // brings it back to the last pixel.
        return std::clamp(static_cast<int>(u * size), 0, size - 1);
    };
    int ink = 0;
    // Both ends are included, and corner 0 must hold the smaller coordinates, or the loops add
    // nothing.
    for (int y = px(q.uvs[0].y, image->height); y <= px(q.uvs[2].y, image->height); ++y)
        for (int x = px(q.uvs[0].x, image->width); x <= px(q.uvs[2].x, image->width); ++x)
            ink += image->pixels[static_cast<size_t>(y) * static_cast<size_t>(image->width) +
                                 static_cast<size_t>(x)];
    return ink;
}

TEST_F(TextTest, WhenTheGlyphAtlasFillsUpTheListIsRebuiltOverTheFreshAtlas) {
    Canvas& canvas = MakeCanvas();
    Text& text = MakeRect("Huge", canvas, {0, 0, 800, 600}).Owner().AddComponent<Text>();
    // The 94 printable ASCII characters without the space, so the number of quads must equal the
    // length of the text.
    for (char c = '!'; c <= '~'; ++c) text.text += c;
    text.wrap = false;
    // Each new size bakes every printable character again at about 150 px: a page or so
    // each, so the atlas runs out and starts over in the middle of a build.
    for (float size = 150; size < 158; ++size) {
        text.fontSize = size;
        const UiDrawList& list = Ui().BuildDrawList();
        ASSERT_EQ(list.quads.size(), text.text.size());
        // Quads made before the atlas started over would point at erased or replaced areas, so
        // every quad is checked, not just the last ones.
        for (const UiQuad& q : list.quads) ASSERT_GT(InkUnder(list, q), 0) << "size " << size;
    }
    // Running out of atlas space is normal operation and must not be logged as an error.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace engine::testing
