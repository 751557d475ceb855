#pragma once
// A label in a named system font, measured with fixed metrics and drawn as pixel glyphs.
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Text.h"

namespace engine {

// Shows UTF-8 text in a "TrueType" font by name. There is no font rasteriser: every font
// measures the same (advance 0.6 x size for narrow characters, 1.0 x size for wide ones such as
// Chinese, lines 1.2 x size apart) and printable ASCII is drawn in a built-in 5 x 7 pixel font,
// other characters as outlined boxes. Anchored at its centre.
class TextLabel : public Node {
  public:
    // A label sized to its text.
    static TextLabel* create(const std::string& text, const std::string& fontName, float fontSize);
    // A label with a fixed box (a zero side follows the text); lines are aligned inside it from the top.
    static TextLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                             Size dimensions, TextAlignment alignment);

    const char* className() const override { return "TextLabel"; }

    // Show another text; the same text again costs nothing.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& fontName() const { return fontName_; }
    float fontSize() const { return fontSize_; }

    // How far a character moves the pen at a font size.
    static float advanceOf(char32_t code, float fontSize);
    // Distance between two lines at a font size.
    static float lineHeightOf(float fontSize) { return 1.2f * fontSize; }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    const std::string* snapshotText() const override { return &text_; }

  protected:
    TextLabel() = default;

  private:
    void layout();
    // Add the shape of one character with its cell's lower-left corner at the pen.
    void addGlyphShape(char32_t code, Vec2 pen);

    std::string text_;
    std::string fontName_;
    float fontSize_ = 0;
    Size dimensions_;
    TextAlignment alignment_ = TextAlignment::Left;
    std::vector<Rect> pixels_;  // solid rectangles in the label's space
    std::vector<Quad> quads_;   // reused every frame
};

}  // namespace engine
