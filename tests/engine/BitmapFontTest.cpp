/*
 * Writes small bitmap font files, loads them through BitmapFontCache, lays text out with
 * BitmapLabel and checks metrics, sizes, quads, colours and log lines against numbers worked out
 * from the font text. Labels are drawn into a RecordingRenderer, whose batches show where the
 * glyphs landed. Broken fonts and unknown characters must leave a usable label and a single log
 * line. A separate group checks decodeUtf8, whose replacement characters a label then treats like
 * other characters its font lacks.
 */
#include "engine/BitmapFont.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "DrawTestSupport.h"
#include "engine/BitmapLabel.h"
#include "engine/Text.h"

namespace {

using drawtest::RecordingRenderer;
using engine::BitmapLabel;
using engine::TextAlignment;
using testsupport::LogCapture;

// Glyphs: 'A' 22 wide, 'B' 18, space 10, and two Chinese characters 34 and 36; A-B kerns by -3.
constexpr const char* kFont =
    "info face=\"Test Sans\" size=32 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=40 base=32 scaleW=256 scaleH=128 pages=1 packed=0\n"
    "page id=0 file=\"test.png\"\n"
    "chars count=5\n"
    "char id=65    x=0   y=0  width=20 height=30 xoffset=1 yoffset=2 xadvance=22 page=0 chnl=15\n"
    "char id=66    x=20  y=0  width=16 height=30 xoffset=0 yoffset=2 xadvance=18 page=0 chnl=15\n"
    "char id=32    x=0   y=0  width=0  height=0  xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n"
    "char id=20013 x=50  y=64 width=32 height=32 xoffset=0 yoffset=4 xadvance=34 page=0 chnl=15\n"
    "char id=25991 x=90  y=64 width=32 height=32 xoffset=2 yoffset=4 xadvance=36 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-3\n";

class BitmapFontTest : public drawtest::ResourceTest {
  protected:
    void SetUp() override {
        ResourceTest::SetUp();
        writeResource("fonts/test.fnt", kFont);
        // The header's 256 x 128 agrees with scaleW and scaleH in kFont. The checks look at quads
        // and at which texture is used, not at pixels, so no image data is needed.
        writeResource("fonts/test.png", drawtest::pngHeader(256, 128));
    }

    // The label drawn at the origin with its lower-left corner there, so quads are in label space.
    static RecordingRenderer drawAtOrigin(BitmapLabel* label) {
        // Labels start with the anchor at their centre (0.5, 0.5), which would shift the quads by
        // half the content size.
        label->setAnchorPoint({0, 0});
        RecordingRenderer renderer;
        label->visit(renderer, engine::Transform{});
        return renderer;
    }
};

TEST_F(BitmapFontTest, ReadsMetricsGlyphsKerningAndThePageNextToTheFontFile) {
    LogCapture capture;
    const engine::BitmapFont* font = engine::BitmapFontCache::instance().fontForFile("fonts/test.fnt");
    ASSERT_TRUE(font->isLoaded());
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(font->lineHeight(), 40);
    EXPECT_EQ(font->pageSize(), engine::Size(256, 128));
    // The font names its page just "test.png"; the folder of the font file is put in front.
    EXPECT_EQ(font->pageFile(), "fonts/test.png");
    // This character is code point 20013, the decimal id used in the font text.
    const engine::Glyph* zhong = font->glyph(U'中');
    ASSERT_NE(zhong, nullptr);
    EXPECT_EQ(zhong->rect, engine::Rect(50, 64, 32, 32));
    EXPECT_EQ(zhong->xAdvance, 34);
    EXPECT_EQ(font->glyph(U'Z'), nullptr);
    EXPECT_EQ(font->kerning(U'A', U'B'), -3);
    // Kerning belongs to an ordered pair. The font lists A before B only, so the reverse gives 0.
    EXPECT_EQ(font->kerning(U'B', U'A'), 0);
    EXPECT_EQ(engine::BitmapFontCache::instance().fontForFile("fonts/test.fnt"), font) << "loaded once";
}

TEST_F(BitmapFontTest, SizeFollowsAdvancesKerningAndLineBreaks) {
    struct Case {
        const char* text;
        engine::Size size;
        size_t glyphs;
    };
    // Width is the widest line and height is 40 per line. "AB" is 22 - 3 + 18 = 37 wide; in
    // "A\n中文B" the second line's 88 beats 22, and two lines make 80. A trailing break still opens
    // a line, so "A\n" is 80 high, while empty text has no line at all and measures 0 x 0.
    const Case cases[] = {
        {"AB", {22 - 3 + 18, 40}, 2},
        {"中文", {34 + 36, 40}, 2},
        {"A\n中文B", {34 + 36 + 18, 80}, 4},
        {"A B", {22 + 10 + 18, 40}, 2},  // the space advances but draws nothing
        {"A\r\nB", {22, 80}, 2},         // "\r\n" is one line break
        {"A\n", {22, 80}, 1},
        {"", {0, 0}, 0},
    };
    for (const Case& c : cases) {
        BitmapLabel* label = BitmapLabel::create(c.text, "fonts/test.fnt");
        EXPECT_EQ(label->contentSize(), c.size) << c.text;
        EXPECT_EQ(label->glyphCount(), c.glyphs) << c.text;
        // The text is kept exactly as given, even where layout reads "\r\n" as one break.
        EXPECT_EQ(*label->snapshotText(), c.text);
        EXPECT_EQ(label->anchorPoint(), engine::Vec2(0.5f, 0.5f));
    }
}

TEST_F(BitmapFontTest, PlacesGlyphsByOffsetsAndAlignsLinesInsideTheWidest) {
    struct Case {
        TextAlignment alignment;
        float firstLineShift;  // (70 - 22) x the alignment's share
    };
    // The widest line is 34 + 36 = 70 and 'A' is 22, which leaves 48 spare: none of it goes to the
    // left of 'A' for Left, half (24) for Center, all of it for Right.
    const Case cases[] = {{TextAlignment::Left, 0}, {TextAlignment::Center, 24}, {TextAlignment::Right, 48}};
    for (const Case& c : cases) {
        RecordingRenderer renderer =
            drawAtOrigin(BitmapLabel::create("A\n中文", "fonts/test.fnt", c.alignment));
        ASSERT_EQ(renderer.batches.size(), 1u) << "one batch for the whole label";
        const auto& quads = renderer.batches[0].quads;
        // Fatal, since the three quads are indexed below. They come in text order: 'A' first, then
        // the two Chinese characters.
        ASSERT_EQ(quads.size(), 3u);
        // 'A' on the first line: top 80, yoffset 2, 30 high.
        EXPECT_EQ(quads[0].corners[0].position, engine::Vec2(c.firstLineShift + 1, 48));
        // Corner 0 is the lower left and corner 3 the upper right. 'A' starts at xoffset 1 and is
        // 20 wide, so it ends at 21; its top is 80 - 2 = 78 and its bottom 78 - 30 = 48.
        EXPECT_EQ(quads[0].corners[3].position, engine::Vec2(c.firstLineShift + 21, 78));
        // The Chinese line is the widest, so it never moves: top 40, yoffset 4.
        EXPECT_EQ(quads[1].corners[0].position, engine::Vec2(0, 4));
        // The second character starts after the first one's advance of 34, plus its own xoffset of
        // 2. Both are 32 high, so their bottom is 40 - 4 - 32 = 4.
        EXPECT_EQ(quads[2].corners[0].position, engine::Vec2(34 + 2, 4));
    }
}

TEST_F(BitmapFontTest, DrawsWithThePageTextureColourAndOpacity) {
    BitmapLabel* label = BitmapLabel::create("中", "fonts/test.fnt");
    label->setColor({10, 20, 30});
    label->setOpacity(128);
    RecordingRenderer renderer = drawAtOrigin(label);
    ASSERT_EQ(renderer.batches.size(), 1u);
    EXPECT_EQ(renderer.batches[0].texture, engine::TextureCache::instance().textureForName("fonts/test.png"));
    const engine::Quad& quad = renderer.batches[0].quads.at(0);
    EXPECT_EQ(quad.corners[0].color, (engine::Color4B{10, 20, 30, 128}));
    // Bottom left shows the bottom of the glyph's page rectangle (v grows downwards).
    EXPECT_FLOAT_EQ(quad.corners[0].u, 50.0f / 256);
    // The glyph's page rectangle runs from (50, 64) to (82, 96). Its lower edge, 96, is v = 0.75
    // and its upper edge, 64, is v = 0.5.
    EXPECT_FLOAT_EQ(quad.corners[0].v, 96.0f / 128);
    EXPECT_FLOAT_EQ(quad.corners[3].u, 82.0f / 256);
    EXPECT_FLOAT_EQ(quad.corners[3].v, 64.0f / 128);

    // Full transparency produces no batch at all, rather than quads with alpha 0.
    label->setOpacity(0);
    RecordingRenderer hidden = drawAtOrigin(label);
    EXPECT_TRUE(hidden.batches.empty());
}

TEST_F(BitmapFontTest, TheFontsTintRunsFromTheLineTopToTheBaselineUnderTheLabelsColour) {
    // Red at the top of a line to blue at its baseline (32 down); the glyph spans 4 to 36.
    writeResource(
        "fonts/tinted.fnt",
        "common lineHeight=40 base=32 scaleW=256 scaleH=128 pages=1 packed=0\n"
        "page id=0 file=\"test.png\"\n"
        "tint top=255,0,0 bottom=0,0,255\n"
        "char id=20013 x=50 y=64 width=32 height=32 xoffset=0 yoffset=4 xadvance=34 page=0 chnl=15\n");
    struct Case {
        engine::Color3B colour;
        uint8_t opacity;
        engine::Color4B top, bottom;
    };
    // The tint is a ramp over the 32 units down to the baseline. The glyph's top at 4 is 1/8 of
    // the way: red 255 x 7/8 = 223, blue 255 / 8 = 32. Its bottom at 36 is 9/8 of the way, past
    // the end, so it is held at pure blue. The label colour then multiplies in: 223 x 128 / 255 =
    // 112. Opacity sets alpha alone.
    const Case cases[] = {
        {{255, 255, 255}, 255, {223, 0, 32, 255}, {0, 0, 255, 255}},  // the bottom runs on past blue
        {{128, 255, 128}, 200, {112, 0, 16, 200}, {0, 0, 128, 200}},
    };
    for (const Case& c : cases) {
        BitmapLabel* label = BitmapLabel::create("中", "fonts/tinted.fnt");
        ASSERT_TRUE(label->font().isTinted());
        label->setColor(c.colour);
        label->setOpacity(c.opacity);
        RecordingRenderer renderer = drawAtOrigin(label);
        const engine::Quad& quad = renderer.batches.at(0).quads.at(0);
        EXPECT_EQ(quad.corners[0].color, c.bottom);
        EXPECT_EQ(quad.corners[1].color, c.bottom);
        EXPECT_EQ(quad.corners[2].color, c.top);
        EXPECT_EQ(quad.corners[3].color, c.top);
    }
    EXPECT_FALSE(BitmapLabel::create("中", "fonts/test.fnt")->font().isTinted());
}

TEST_F(BitmapFontTest, SameTextAgainDoesNoLayout) {
    BitmapLabel* label = BitmapLabel::create("12", "fonts/test.fnt");
    // The starting count is read after create, so the checks measure only what setString adds.
    // Setting equal text adds 0 and changed text adds 1.
    const unsigned layouts = label->layoutCount();
    label->setString("12");
    EXPECT_EQ(label->layoutCount(), layouts);
    label->setString("AB");
    EXPECT_EQ(label->layoutCount(), layouts + 1);
    EXPECT_EQ(label->getString(), "AB");
    // 22 - 3 + 18: the new layout applies the kerning too.
    EXPECT_EQ(label->contentSize().width, 37);
    label->setString("AB");
    EXPECT_EQ(label->layoutCount(), layouts + 1);
}

TEST_F(BitmapFontTest, MissingCharactersAreSkippedAndLoggedOncePerFont) {
    LogCapture capture;
    BitmapLabel* label = BitmapLabel::create("AZA", "fonts/test.fnt");
    EXPECT_EQ(label->glyphCount(), 2u);
    // 'Z' takes no width and leaves no gap: two 'A's at 22 each make 44.
    EXPECT_EQ(label->contentSize().width, 44);
    // A second label with the same font, and 'Z' twice in it, must not add a line, because the
    // record of what was logged belongs to the font and not to the label.
    BitmapLabel::create("ZZ", "fonts/test.fnt");
    EXPECT_EQ(capture.linesWith("U+005A"), 1u);
    EXPECT_EQ(capture.linesWith("fonts/test.fnt"), 1u);
}

TEST_F(BitmapFontTest, UnreadableFontsLogOneLineAndGiveEmptyLabels) {
    struct Case {
        const char* name;
        const char* content;  // null: no file at all
        const char* expected;
    };
    // Each row has its own file name, so a cached result of an earlier row is not reused. Expected
    // texts that name a line count from 1: in badnumber.fnt the char entry is the third line. The
    // tints fail for having two components instead of three, and for 256, which is above the
    // colour range of 0 to 255.
    const Case cases[] = {
        {"missing.fnt", nullptr, "cannot read"},
        {"nocommon.fnt",
         "page id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
         "no common line"},
        {"nopage.fnt", "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=1\n", "no page 0 file"},
        {"badnumber.fnt",
         "common lineHeight=10 base=8 scaleW=8 scaleH=8\npage id=0 file=\"a.png\"\n"
         "char id=65 x=zero y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
         "line 3: char needs a number for x"},
        {"badcommon.fnt", "common lineHeight=-4 scaleW=8 scaleH=8\n", "line 1: common needs"},
        {"shorttint.fnt", "common lineHeight=10 base=8 scaleW=8 scaleH=8\ntint top=255,0 bottom=0,0,255\n",
         "line 2: tint needs"},
        {"brighttint.fnt", "common lineHeight=10 base=8 scaleW=8 scaleH=8\ntint top=256,0,0 bottom=0,0,255\n",
         "line 2: tint needs"},
        {"binary.fnt", "\x89PNG\r\n\x1a\n\xff\xfe\x00garbage", "no common line"},
    };
    for (const Case& c : cases) {
        if (c.content)
            writeResource(c.name, c.content);
        LogCapture capture;
        BitmapLabel* first = BitmapLabel::create("AB中", c.name);
        // The failed load is remembered: the second label asks for the same font and must not log
        // again.
        BitmapLabel* second = BitmapLabel::create("AB", c.name);
        ASSERT_EQ(capture.lines().size(), 1u) << c.name;
        EXPECT_NE(capture.lines()[0].find(c.name), std::string::npos) << capture.lines()[0];
        EXPECT_NE(capture.lines()[0].find(c.expected), std::string::npos) << capture.lines()[0];
        EXPECT_FALSE(first->font().isLoaded());
        EXPECT_EQ(first->contentSize(), engine::Size(0, 0));
        EXPECT_EQ(second->glyphCount(), 0u);
        EXPECT_TRUE(drawAtOrigin(first).batches.empty());
        // A failed font must not make the label unusable: text can still be set and read back,
        // though nothing is drawn.
        first->setString("new text");  // still usable
        EXPECT_EQ(first->getString(), "new text");
    }
}

TEST(Utf8Test, InvalidBytesBecomeReplacementCharacters) {
    constexpr char32_t X = engine::kReplacementCharacter;
    struct Case {
        std::string bytes;
        std::u32string codes;
    };
    // Each byte that cannot be part of a valid sequence gives its own replacement character, so a
    // cut-off three-byte sequence with two bytes left gives two. The literal "a\xE4" is split from
    // "b" because b is a hex digit and would be read as part of the escape. The case with a zero
    // byte passes its length, as a plain C string would end there.
    const Case cases[] = {
        {"a中b", U"a中b"},
        {"\xF0\x9F\x9A\x80", U"\U0001F680"},
        {"\xFF", {X}},
        {"\xE4\xB8", {X, X}},  // truncated at the end
        {"a\xE4"
         "b",
         {U'a', X, U'b'}},                   // truncated in the middle
        {"\xC0\xAF", {X, X}},                // overlong
        {"\xED\xA0\x80", {X, X, X}},         // surrogate
        {"\xF4\x90\x80\x80", {X, X, X, X}},  // past U+10FFFF
        {"\x80", {X}},                       // lone continuation
        {std::string("a\0b", 3), {U'a', U'\0', U'b'}},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::decodeUtf8(c.bytes), c.codes) << c.bytes;
}

TEST_F(BitmapFontTest, InvalidUtf8InALabelIsSkippedLikeAnyMissingCharacter) {
    LogCapture capture;
    // The two stray bytes decode to two replacement characters. Neither has a glyph, so the width
    // stays at the 22 of 'A', and both share one log line.
    BitmapLabel* label = BitmapLabel::create("A\xE4\xB8", "fonts/test.fnt");
    EXPECT_EQ(label->glyphCount(), 1u);
    EXPECT_EQ(label->contentSize().width, 22);
    EXPECT_EQ(capture.linesWith("U+FFFD"), 1u);
    label->setString(std::string("\xC0", 1));
    EXPECT_EQ(label->glyphCount(), 0u);
}

}  // namespace
