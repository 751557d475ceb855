/*
 * Checks that a picture's width and height are read from PNG and JPEG headers, in memory and from
 * files, and that cut, damaged or foreign data is refused. The JPEG inputs are put together from
 * segments, and the builder also reports the offset at which the size is complete. With that
 * offset the truncation test can cut a file at each length and know exactly where reading must
 * start to succeed.
 */
#include "engine/ImageInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "TestSupport.h"

namespace {

using engine::readImageSizeFromMemory;
using testsupport::bigEndian;
using testsupport::png;
using testsupport::pngChunk;

// The length field counts its own 2 bytes but not the marker: a 14-byte payload with marker E0
// gives FF E0 00 10 and then the payload. The field has 16 bits, so a payload can have at most
// 65533 bytes.
std::string jpegSegment(uint8_t marker, const std::string& payload) {
    return std::string("\xFF") + static_cast<char>(marker) +
           bigEndian(static_cast<uint32_t>(payload.size() + 2), 2) + payload;
}

struct Jpeg {
    std::string bytes;
    size_t frameHeaderEnd;  // First size at which the width and height are all there.
};

// A marker stream laid out as encoders write it; the APP1 data holds a fake frame header that must be
// skipped.
Jpeg jpeg(uint8_t frameMarker, uint16_t width, uint16_t height) {
    // Taken for real, this header would announce 1 by 1. A reader that searches for FF C0 instead
    // of stepping over whole segments by their length is caught by that.
    const std::string fakeFrame = std::string("\xFF\xC0\x00\x11\x08", 5) + bigEndian(1, 2) + bigEndian(1, 2);
    std::string bytes = std::string("\xFF\xD8", 2) +
                        jpegSegment(0xE0, std::string("JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00", 14)) +
                        jpegSegment(0xE1, "Exif" + fakeFrame) + jpegSegment(0xDB, std::string(65, '\x01')) +
                        jpegSegment(0xC4, std::string(29, '\x02')) +
                        "\xFF";  // A fill byte before the marker is allowed.
    // The height comes before the width in the stream, the reverse of this function's parameters,
    // so a reader that mixes them up fails on unequal sides.
    const std::string frame = std::string("\x08") + bigEndian(height, 2) + bigEndian(width, 2) +
                              std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    // Measured after the fill byte, so this is the offset of the frame marker's own FF.
    const size_t frameStart = bytes.size();
    bytes += jpegSegment(frameMarker, frame);
    bytes += jpegSegment(0xDA, std::string("\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 10));
    bytes += std::string("\x12\xFF\x00\x34", 4) + "\xFF\xD9";
    // Marker 2, length 2, precision 1, height and width together 4: the size is complete 9 bytes
    // after frameStart.
    return {bytes, frameStart + 2 + 2 + 1 + 4};
}

TEST(ImageInfoTest, ReadsPngSize) {
    int width = 0;
    int height = 0;
    ASSERT_TRUE(readImageSizeFromMemory(png(640, 1136), width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 1136);
}

TEST(ImageInfoTest, ReadsJpegSizeFromEveryFrameKind) {
    struct Case {
        const char* kind;
        uint8_t marker;
        uint16_t width;
        uint16_t height;
    };
    // The second row uses both ends of the 16-bit range; 65535 would come out as -1 if it were
    // read as a signed 16-bit number.
    const Case cases[] = {
        {"baseline", 0xC0, 320, 480},
        {"extended", 0xC1, 1, 65535},
        {"progressive", 0xC2, 4096, 3},
        {"lossless", 0xC3, 17, 23},
    };
    for (const Case& c : cases) {
        int width = 0;
        int height = 0;
        ASSERT_TRUE(readImageSizeFromMemory(jpeg(c.marker, c.width, c.height).bytes, width, height))
            << c.kind;
        EXPECT_EQ(width, c.width) << c.kind;
        EXPECT_EQ(height, c.height) << c.kind;
    }
}

TEST(ImageInfoTest, TruncatedHeadersAreRejected) {
    const std::string pngBytes = png(8, 9);
    const Jpeg jpegFile = jpeg(0xC2, 8, 9);
    struct Case {
        const char* kind;
        const std::string& bytes;
        size_t sizeEnd;
    };
    // A PNG has 8 signature bytes, 4 of chunk length and 4 of chunk type, then 4 each for width
    // and height, which makes 24.
    const Case cases[] = {{"png", pngBytes, 24}, {"jpeg", jpegFile.bytes, jpegFile.frameHeaderEnd}};
    for (const Case& c : cases) {
        // The bound is inclusive, so both the empty input and the uncut file are tried.
        for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            int width = 0;
            int height = 0;
            const bool read = readImageSizeFromMemory(c.bytes.substr(0, cut), width, height);
            EXPECT_EQ(read, cut >= c.sizeEnd) << c.kind << " cut at " << cut;
            if (read) {
                EXPECT_EQ(std::pair(width, height), std::pair(8, 9)) << c.kind << " cut at " << cut;
            }
        }
    }
}

TEST(ImageInfoTest, OtherDataIsRejectedAndLeavesTheOutputsAlone) {
    const std::string scanBeforeFrame = std::string("\xFF\xD8", 2) + jpegSegment(0xDA, "\x01\x02");
    // A length of 1 is impossible, as the field alone takes 2 bytes. The complete stream that
    // follows must not be found by searching on.
    const std::string shortSegmentLength =
        std::string("\xFF\xD8\xFF\xE0\x00\x01", 6) + jpeg(0xC0, 5, 5).bytes;
    std::string wrongFirstChunk = png(5, 5);
    // Offset 12 is the chunk type, after 8 signature bytes and 4 of length.
    wrongFirstChunk.replace(12, 4, "IDAT");
    // Among the PNG rows, 0x80000000 is one more than an int can hold and must be refused, not
    // turned into a negative width.
    const std::string cases[] = {
        "",
        "GIF89a\x05\x00\x05\x00",
        png(0, 10),
        png(10, 0),
        png(0x80000000u, 1),
        wrongFirstChunk,
        jpeg(0xC0, 0, 10).bytes,
        scanBeforeFrame,
        shortSegmentLength,
        std::string("\xFF\xD8\x00\x00", 4),
    };
    for (const std::string& bytes : cases) {
        // No picture has a size of -1, so any write to the outputs is noticed.
        int width = -1;
        int height = -1;
        EXPECT_FALSE(readImageSizeFromMemory(bytes, width, height)) << testing::PrintToString(bytes);
        EXPECT_EQ(width, -1);
        EXPECT_EQ(height, -1);
    }
}

TEST(ImageInfoTest, ReadsSizeFromFilesAndRejectsMissingOnes) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("ship.png"), png(96, 128));
    testsupport::writeFile(dir.file("bg.jpg"), jpeg(0xC2, 640, 1136).bytes);
    int width = 0;
    int height = 0;

    ASSERT_TRUE(engine::readImageSize(dir.file("ship.png"), width, height));
    EXPECT_EQ(std::pair(width, height), std::pair(96, 128));
    ASSERT_TRUE(engine::readImageSize(dir.file("bg.jpg"), width, height));
    EXPECT_EQ(std::pair(width, height), std::pair(640, 1136));
    // A large metadata block puts the frame header far from the start of the file.
    const std::string padded = jpeg(0xC0, 320, 480).bytes;
    // The block goes between the 2 opening bytes and the first segment. Its length field becomes
    // 60002, which still fits in 16 bits.
    testsupport::writeFile(
        dir.file("exif.jpg"),
        padded.substr(0, 2) + jpegSegment(0xE1, std::string(60000, 'x')) + padded.substr(2));
    ASSERT_TRUE(engine::readImageSize(dir.file("exif.jpg"), width, height));
    EXPECT_EQ(std::pair(width, height), std::pair(320, 480));
    EXPECT_FALSE(engine::readImageSize(dir.file("missing.png"), width, height));
}

}  // namespace
