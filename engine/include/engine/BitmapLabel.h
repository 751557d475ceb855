#pragma once
// A text label drawn from a bitmap font's page in one batch.
#include <string>
#include <vector>

#include "engine/BitmapFont.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Text.h"
#include "engine/Texture.h"

namespace engine {

// Shows UTF-8 text, with line breaks and alignment, in a BMFont; anchored at its centre.
class BitmapLabel : public Node {
  public:
    // A label of the text in the font file (a missing font logs once and shows nothing).
    static BitmapLabel* create(const std::string& text, const std::string& fntFile,
                               TextAlignment alignment = TextAlignment::Left);

    const char* className() const override { return "BitmapLabel"; }

    // Show another text; the same text again costs nothing.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Align the lines inside the widest one.
    void setAlignment(TextAlignment alignment);
    TextAlignment alignment() const { return alignment_; }
    // The font the label draws with.
    const BitmapFont& font() const { return *font_; }

    // Glyphs placed by the last layout (missing characters take none).
    size_t glyphCount() const { return glyphs_.size(); }
    // Number of layouts done so far, so tests can see that unchanged text is not laid out again.
    unsigned layoutCount() const { return layouts_; }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    const std::string* snapshotText() const override { return &text_; }

  protected:
    BitmapLabel() = default;

  private:
    // One glyph placed in the label: its rectangle in the label's space and on the page, and the
    // font's tint at its top and bottom edges.
    struct PlacedGlyph {
        Rect local;
        Rect page;
        Color3B topTint;
        Color3B bottomTint;
    };

    // One line of the last layout: where its glyphs start and how wide it is.
    struct LineSpan {
        size_t firstGlyph;
        float width;
    };

    void layout();
    // Place one line's glyphs at the given top; returns the line's advance width.
    float layoutLine(const std::u32string& codes, size_t begin, size_t end, float top);

    std::string text_;
    TextAlignment alignment_ = TextAlignment::Left;
    RefPtr<BitmapFont> font_;
    RefPtr<Texture> page_;
    std::vector<PlacedGlyph> glyphs_;
    std::vector<Quad> quads_;  // reused every frame
    // Kept between layouts: a label's text changes often (the HUD's numbers every frame).
    std::u32string codes_;
    std::vector<LineSpan> lines_;
    unsigned layouts_ = 0;
};

}  // namespace engine
