/*
 * Turns UTF-8 text into placed glyph rectangles when the label changes, then replays them as
 * textured quads on each draw. Setting new text or alignment runs layout(), which decodes the
 * string, places each line through layoutLine(), shifts the lines for alignment and sets the
 * content size. draw() does no placing of its own: it reads glyphs_, the list that layout()
 * rebuilds from scratch. layout() uses font_ without a check, so create() sets the font first.
 */
#include "engine/BitmapLabel.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {
namespace {

// Rounds to nearest instead of truncating: 100 * 130 gives (13000 + 127) / 255 = 51, where plain
// division would give 50. A tint channel of 255 leaves the colour unchanged. Opacity passes
// through unscaled.
Color4B multiplied(Color3B colour, Color3B tint, uint8_t opacity) {
    const auto channel = [](uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * b + 127) / 255); };
    return {channel(colour.r, tint.r), channel(colour.g, tint.g), channel(colour.b, tint.b), opacity};
}

}  // namespace

BitmapLabel* BitmapLabel::create(const std::string& text, const std::string& fntFile,
                                 TextAlignment alignment) {
    BitmapLabel* label = new BitmapLabel();
    label->setAnchorPoint({0.5f, 0.5f});
    label->font_ = BitmapFontCache::instance().fontForFile(fntFile);
    if (label->font_->isLoaded())
        label->page_ = TextureCache::instance().addImage(label->font_->pageFile());
    label->alignment_ = alignment;
    label->text_ = text;
    label->layout();
    label->autorelease();
    return label;
}

void BitmapLabel::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    layout();
}

void BitmapLabel::setAlignment(TextAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    layout();
}

// Places the characters in [begin, end) and returns the pen's total advance, which alignment uses
// as the line width. top is the line's upper edge with y growing upwards: top 40, yOffset 4 and
// height 20 put the glyph between y 16 and 36.
float BitmapLabel::layoutLine(const std::u32string& codes, size_t begin, size_t end, float top) {
    float pen = 0;
    char32_t previous = 0;
    for (size_t i = begin; i < end; ++i) {
        const char32_t code = codes[i];
        if (code == U'\r')
            continue;  // story texts use "\r\n" line ends
        const Glyph* glyph = font_->glyph(code);
        if (!glyph) {
            if (font_->isLoaded() && font_->noteMissing(code)) {
                log("bitmap label: font \"%s\" has no character U+%04X", font_->name().c_str(),
                    unsigned(code));
            }
            // previous stays as it was, so the glyphs on either side of a missing character are
            // kerned as neighbours.
            continue;
        }
        if (previous)
            pen += font_->kerning(previous, code);
        const Rect& page = glyph->rect;
        // A glyph without area, such as a space, still moves the pen below but adds no quad.
        if (page.size.width > 0 && page.size.height > 0) {
            const Rect local(pen + glyph->xOffset, top - glyph->yOffset - page.size.height, page.size.width,
                             page.size.height);
            glyphs_.push_back({local, page, font_->tintAt(glyph->yOffset),
                               font_->tintAt(glyph->yOffset + page.size.height)});
        }
        pen += glyph->xAdvance;
        previous = code;
    }
    return pen;
}

void BitmapLabel::layout() {
    ++layouts_;
    glyphs_.clear();
    decodeUtf8(text_, codes_);
    const std::u32string& codes = codes_;
    // A trailing newline counts as one more, empty line: "a\n" is two lines high. Empty text has
    // no lines and so no height.
    const size_t lineCount = codes.empty() ? 0 : size_t(std::count(codes.begin(), codes.end(), U'\n')) + 1;
    const float lineHeight = font_->lineHeight();
    const float height = float(lineCount) * lineHeight;

    std::vector<LineSpan>& lines = lines_;
    lines.clear();
    lines.reserve(lineCount);
    size_t begin = 0;
    for (size_t index = 0; index < lineCount; ++index) {
        size_t end = codes.find(U'\n', begin);
        if (end == std::u32string::npos)
            end = codes.size();
        // Read before layoutLine() appends, so it marks where this line starts in glyphs_.
        const size_t firstGlyph = glyphs_.size();
        lines.push_back({firstGlyph, layoutLine(codes, begin, end, height - float(index) * lineHeight)});
        begin = end + 1;
    }

    float widest = 0;
    for (const LineSpan& line : lines) widest = std::max(widest, line.width);
    const float shift = alignmentShift(alignment_);
    for (size_t index = 0; index < lines.size(); ++index) {
        const size_t stop = index + 1 < lines.size() ? lines[index + 1].firstGlyph : glyphs_.size();
        // With widths 100 and 60 and a shift of 0.5, the shorter line moves right by 20.
        const float dx = (widest - lines[index].width) * shift;
        for (size_t g = lines[index].firstGlyph; g < stop; ++g) glyphs_[g].local.origin.x += dx;
    }
    setContentSize({widest, height});
}

void BitmapLabel::draw(Renderer& renderer, const Transform& nodeToWorld) {
    if (!page_ || glyphs_.empty() || opacity() == 0)
        return;
    const Size pageSize = font_->pageSize();
    const Color3B c = color();
    const bool tinted = font_->isTinted();
    Color4B top{c.r, c.g, c.b, opacity()};
    Color4B bottom = top;
    quads_.resize(glyphs_.size());
    for (size_t i = 0; i < glyphs_.size(); ++i) {
        const Rect& local = glyphs_[i].local;
        const Rect& page = glyphs_[i].page;
        if (tinted) {
            top = multiplied(c, glyphs_[i].topTint, opacity());
            bottom = multiplied(c, glyphs_[i].bottomTint, opacity());
        }
        const float u0 = page.minX() / pageSize.width;
        const float u1 = page.maxX() / pageSize.width;
        // Page rectangles count y downwards and local ones upwards, so the page's minY goes with
        // the local maxY in the corners below.
        const float vTop = page.minY() / pageSize.height;
        const float vBottom = page.maxY() / pageSize.height;
        Quad& quad = quads_[i];
        quad.corners[0] = {nodeToWorld.apply({local.minX(), local.minY()}), u0, vBottom, bottom};
        quad.corners[1] = {nodeToWorld.apply({local.maxX(), local.minY()}), u1, vBottom, bottom};
        quad.corners[2] = {nodeToWorld.apply({local.minX(), local.maxY()}), u0, vTop, top};
        quad.corners[3] = {nodeToWorld.apply({local.maxX(), local.maxY()}), u1, vTop, top};
    }
    renderer.drawQuads(page_.get(), quads_.data(), quads_.size(), blendMode());
}

}  // namespace engine
