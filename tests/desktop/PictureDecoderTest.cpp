// Decoding pictures for the window: real PNG and JPEG files, and headers that must be refused
// before a single pixel is decoded.
#include <gtest/gtest.h>

#include <string>

#include "DesktopTestSupport.h"
#include "TestSupport.h"
#include "engine/ImageInfo.h"
#include "sdl/PictureDecoder.h"

namespace {

using desktoptest::hugeJpeg;
using desktoptest::hugePng;

// The path starts at PELAGOR_SOURCE_DIR, so the test does not rely on the directory it is run
// from.
std::string resource(const std::string& name) {
    return testsupport::readFile(std::string(PELAGOR_SOURCE_DIR) + "/Resources/" + name);
}

TEST(PictureDecoderTest, ShippedPngAndJpegDecodeToTheirDeclaredSize) {
    for (const char* name : {"hp.png", "explode3.jpg", "background.png"}) {
        const std::string bytes = resource(name);
        int width = 0;
        int height = 0;
        // The header reader supplies the expected size, so the test checks that two separate
        // readings of the same bytes agree. It has to succeed first, or the comparisons below
        // would run against zeros.
        ASSERT_TRUE(engine::readImageSizeFromMemory(bytes, width, height)) << name;
        std::string why;
        const engine::SurfacePtr surface = engine::decodePicture(bytes, engine::kMaxPictureSide, why);
        ASSERT_NE(surface, nullptr) << name << ": " << why;
        EXPECT_EQ(surface->w, width) << name;
        EXPECT_EQ(surface->h, height) << name;
    }
}

TEST(PictureDecoderTest, HostileOrForeignBytesAreRefusedWithAReason) {
    // The cut-off chunk row keeps 33 bytes, the 8-byte PNG signature and the 25-byte IHDR chunk,
    // then adds a chunk that claims 518 bytes with just 10 behind it.
    const struct {
        const char* what;
        std::string bytes;
        // One side over the limit is enough: 4097 x 1 is refused at 4096 though it holds few
        // pixels. background.png decodes in the test above, so here it is the limit of 100 that
        // refuses it.
        int maxSide;
        const char* reason;
    } cases[] = {
        {"PNG of 60000 x 60000", hugePng(60000, 60000), 4096, "declares 60000 x 60000 pixels"},
        {"PNG one past the side", hugePng(4097, 1), 4096, "declares 4097 x 1 pixels"},
        {"JPEG of 60000 x 60000", hugeJpeg(60000, 60000), 4096, "declares 60000 x 60000 pixels"},
        {"picture past the renderer's limit", resource("background.png"), 100, "than the 100 x 100"},
        {"GIF", "GIF89a\x01\x00\x01\x00", 4096, "not a PNG or JPEG"},
        {"empty", "", 4096, "not a PNG or JPEG"},
        {"PNG header alone", testsupport::png(16, 16), 4096, ""},
        {"JPEG frame header alone", hugeJpeg(16, 16), 4096, ""},
        // Found by the fuzzer: the PNG loader ignored the short read and parsed stale bytes forever.
        {"PNG cut off inside a chunk",
         testsupport::png(202, 26).substr(0, 33) + testsupport::bigEndian(518, 4) + "bKGD" +
             std::string(10, '\xff'),
         4096, ""},
        {"fuzzer's cut-off PNG",
         testsupport::readFile(std::string(PELAGOR_SOURCE_DIR) + "/fuzz/corpus/picture/cut-in-a-chunk.png"),
         4096, ""},
    };
    for (const auto& c : cases) {
        // A fresh string for each row, so a reason left by the row before cannot satisfy the
        // checks.
        std::string why;
        EXPECT_EQ(engine::decodePicture(c.bytes, c.maxSide, why), nullptr) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

}  // namespace
