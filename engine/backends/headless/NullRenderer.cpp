#include "engine/Renderer.h"

namespace engine {

void NullRenderer::beginFrame() {
    quads_ = 0;
    clipDepth_ = 0;
}

void NullRenderer::drawQuads(Texture*, const Quad*, size_t count, BlendMode) { quads_ += count; }

}  // namespace engine
