/*
 * Checks a text label through what it reports and what it draws. The size tests compare
 * contentSize() with fixed ratios: an ASCII character is 0.6 of the font size wide, a Chinese one
 * the full font size, and a line is 1.2 high. The drawing tests pass a label to drawAtOrigin,
 * which records its quads, and then count those quads or measure them with inkBounds. Each test
 * starts and ends with a reset Director, so no scene state carries over.
 */
#include "engine/TextLabel.h"

#include <gtest/gtest.h>

#include <string>

#include "DrawTestSupport.h"

namespace {

using drawtest::RecordingRenderer;
using engine::Size;
using engine::TextAlignment;
using engine::TextLabel;

class TextLabelTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Director::instance().resetForTests(); }
    void TearDown() override { engine::Director::instance().resetForTests(); }

    // Draw with the label's lower-left corner at the origin, so quads are in label space.
    static RecordingRenderer drawAtOrigin(TextLabel* label) {
        // This changes the label itself: with the default centre anchor, half of the text would
        // land at negative coordinates and the cell limits below would not hold.
        label->setAnchorPoint({0, 0});
        RecordingRenderer renderer;
        label->visit(renderer, engine::Transform{});
        return renderer;
    }

    // The smallest rectangle around every quad drawn.
    static engine::Rect inkBounds(const RecordingRenderer& renderer) {
        // The start values lie far outside any label, so the first corner replaces them all. With
        // no quads the result is inverted, with origin 1e9 and size -2e9, so a caller needs a
        // label that draws something.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const engine::Quad& quad : renderer.allQuads()) {
            for (const engine::Vertex& corner : quad.corners) {
                minX = std::min(minX, corner.position.x);
                minY = std::min(minY, corner.position.y);
                maxX = std::max(maxX, corner.position.x);
                maxY = std::max(maxY, corner.position.y);
            }
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

TEST_F(TextLabelTest, SizeFollowsTheFixedMetrics) {
    struct Case {
        std::string text;
        float fontSize;
        Size dimensions;
        Size expected;
    };
    const std::string aboutBlanks = std::string(48, ' ') + "\n" + std::string(26, ' ');
    // At size 10, "a中" is 6 + 10 = 16 wide. In "ab\r\nc" the carriage return adds no width, so the
    // widest line is 2 * 6 = 12 and two lines make 24.
    const Case cases[] = {
        {"abc", 20, {}, {36, 24}},        {"中文", 27, {}, {54, 32.4f}},
        {"a中", 10, {}, {16, 12}},        {aboutBlanks, 27, {}, {48 * 16.2f, 2 * 32.4f}},
        {"ab\r\nc", 10, {}, {12, 24}},    {"", 27, {}, {0, 0}},
        {"ab", 10, {100, 50}, {100, 50}}, {"ab", 10, {100, 0}, {100, 12}},  // a zero side follows the text
    };
    for (const Case& c : cases) {
        TextLabel* label = TextLabel::create(c.text, "Arial", c.fontSize, c.dimensions, TextAlignment::Left);
        EXPECT_NEAR(label->contentSize().width, c.expected.width, 1e-3) << c.text;
        EXPECT_NEAR(label->contentSize().height, c.expected.height, 1e-3) << c.text;
        // The snapshot must return the text as given, carriage return and trailing blanks
        // included, even where these add nothing to the size.
        EXPECT_EQ(*label->snapshotText(), c.text);
    }
}

TEST_F(TextLabelTest, KeepsFontAndCentreAnchorAndFollowsNewText) {
    TextLabel* label = TextLabel::create("ab", "Arial", 27);
    EXPECT_EQ(label->fontName(), "Arial");
    EXPECT_EQ(label->fontSize(), 27);
    EXPECT_EQ(label->anchorPoint(), engine::Vec2(0.5f, 0.5f));
    label->setString("abcd");
    EXPECT_EQ(label->getString(), "abcd");
    EXPECT_FLOAT_EQ(label->contentSize().width, 4 * 16.2f);
}

TEST_F(TextLabelTest, DrawsPrintableAsciiAsPixelsInsideItsCells) {
    TextLabel* label = TextLabel::create("H", "Arial", 10);
    label->setColor({0, 255, 0});
    RecordingRenderer renderer = drawAtOrigin(label);
    ASSERT_EQ(renderer.batches.size(), 1u);
    EXPECT_EQ(renderer.batches[0].texture, nullptr);
    // 'H' is two columns plus a bar: 7 rows, two runs each except the one full bar.
    EXPECT_EQ(renderer.batches[0].quads.size(), 13u);
    EXPECT_EQ(renderer.batches[0].quads[0].corners[0].color, (engine::Color4B{0, 255, 0, 255}));
    const engine::Rect ink = inkBounds(renderer);
    // The cell at size 10 is 6 by 12, so ink of 5 by 7 leaves room on both axes; the limits below
    // check that it stays inside.
    EXPECT_FLOAT_EQ(ink.size.width, 5);
    EXPECT_FLOAT_EQ(ink.size.height, 7);
    EXPECT_GE(ink.minX(), 0);
    EXPECT_LE(ink.maxX(), 6);
    EXPECT_GE(ink.minY(), 0);
    EXPECT_LE(ink.maxY(), 12);
}

TEST_F(TextLabelTest, BlanksDrawNothingAndOtherCharactersDrawBoxes) {
    EXPECT_TRUE(drawAtOrigin(TextLabel::create(std::string(48, ' '), "Arial", 27)).batches.empty());
    RecordingRenderer boxes = drawAtOrigin(TextLabel::create("中", "Arial", 10));
    ASSERT_EQ(boxes.batches.size(), 1u);
    EXPECT_EQ(boxes.batches[0].quads.size(), 4u) << "an outlined box";
    EXPECT_LE(inkBounds(boxes).maxX(), 10);
}

TEST_F(TextLabelTest, LowerCaseLooksLikeUpperCase) {
    const auto quadsOf = [this](const char* text) {
        return drawAtOrigin(TextLabel::create(text, "Arial", 10)).allQuads();
    };
    const auto lower = quadsOf("q");
    const auto upper = quadsOf("Q");
    ASSERT_EQ(lower.size(), upper.size());
    // The equal counts asserted above keep the index valid for both lists.
    for (size_t i = 0; i < lower.size(); ++i)
        EXPECT_EQ(lower[i].corners[0].position, upper[i].corners[0].position);
}

TEST_F(TextLabelTest, AlignsLinesInsideItsBox) {
    struct Case {
        TextAlignment alignment;
        float inkLeft;  // "I" is 3 pixels wide, starting 1.5 pixels into its 6-pixel cell
    };
    // The line is 6 wide in a box of 100, so the free 94 goes to the right, is halved to 47, or
    // goes to the left.
    const Case cases[] = {
        {TextAlignment::Left, 1.5f}, {TextAlignment::Center, 47 + 1.5f}, {TextAlignment::Right, 94 + 1.5f}};
    for (const Case& c : cases) {
        TextLabel* label = TextLabel::create("I", "Arial", 10, {100, 40}, c.alignment);
        const engine::Rect ink = inkBounds(drawAtOrigin(label));
        EXPECT_FLOAT_EQ(ink.minX(), c.inkLeft);
        // y grows upwards, so the top line of height 12 fills 28 to 40.
        EXPECT_GE(ink.minY(), 40 - 12) << "lines start at the top of the box";
    }
}

}  // namespace
