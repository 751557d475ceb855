/*
 * Counts the quads handed over in a frame without drawing any of them.
 */
#include "engine/Renderer.h"

namespace engine {

void NullRenderer::beginFrame() {
    counted_ = 0;
    clipDepth_ = 0;
}

void NullRenderer::drawQuads(Texture*, const Quad*, size_t count, BlendMode) {
    countQuads(count);
}

}  // namespace engine
