// Pictures, sheets and sprites: real sizes headless, and clear handling of bad files.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace {

using testsupport::LogCapture;
using testsupport::png;
using testsupport::writeFile;

// Gives each test a folder holding two generated pictures, sheet.png at 256 x 128 and ship.png at
// 90 x 120, and makes it the resource root. The frame cache, the texture cache and the director
// are shared by the whole process, so TearDown empties them; otherwise a frame or picture loaded
// by one test could still be found by the next.
class SpriteSheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::instance().setResourceRoot(dir_.path());
        writeFile(dir_.file("sheet.png"), png(256, 128));
        writeFile(dir_.file("ship.png"), png(90, 120));
    }
    void TearDown() override {
        engine::SpriteFrameCache::instance().removeAll();
        engine::TextureCache::instance().removeAll();
        engine::Director::instance().resetForTests();
    }
    testsupport::TempDir dir_;
};

TEST_F(SpriteSheetTest, PictureSpritesTakeTheFileSize) {
    engine::Sprite* sprite = engine::Sprite::create("ship.png");
    EXPECT_EQ(sprite->contentSize(), engine::Size(90, 120));
    EXPECT_EQ(sprite->snapshotFrame(), "ship.png");
    EXPECT_FALSE(sprite->texture()->isPlaceholder());
    // The braces give a rectangle inside the picture. The sprite takes the size of that part, 30 x
    // 40, and not the file's 90 x 120.
    engine::Sprite* part = engine::Sprite::create("ship.png", {10, 20, 30, 40});
    EXPECT_EQ(part->contentSize(), engine::Size(30, 40));
}

TEST_F(SpriteSheetTest, SheetFramesHaveTheirRectanglesAndNames) {
    // After the header and the texture line, each frame line gives a name, then x, y, width and
    // height: dj01.png covers x 0 to 100, and W5.png starts at x 100. The # line between them must
    // not keep the second frame from loading.
    writeFile(dir_.file("units.plist"),
              "pelagor-sheet 1\ntexture sheet.png\nframe dj01.png 0 0 100 80\n# comment\nframe W5.png 100 0 "
              "12 24\n");
    ASSERT_TRUE(engine::SpriteFrameCache::instance().addSpriteFramesWithFile("units.plist"));
    engine::Sprite* enemy = engine::Sprite::createWithSpriteFrameName("dj01.png");
    EXPECT_EQ(enemy->contentSize(), engine::Size(100, 80));
    EXPECT_EQ(enemy->snapshotFrame(), "dj01.png");
    engine::SpriteFrame* bullet = engine::SpriteFrameCache::instance().spriteFrameByName("W5.png");
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->rect(), engine::Rect(100, 0, 12, 24));
    // A sprite's size follows the frame it shows, so the swap turns 100 x 80 into 12 x 24.
    enemy->setDisplayFrame(bullet);
    EXPECT_EQ(enemy->contentSize(), engine::Size(12, 24));
    EXPECT_TRUE(enemy->isFrameDisplayed(bullet));
}

TEST_F(SpriteSheetTest, MissingPictureIsLoggedOnceAndDrawnAsPlaceholder) {
    // In place before either sprite is made, so the count of 1 covers both requests for the name.
    LogCapture log;
    engine::Sprite* first = engine::Sprite::create("nothere.png");
    engine::Sprite* second = engine::Sprite::create("nothere.png");
    EXPECT_TRUE(first->texture()->isPlaceholder());
    EXPECT_EQ(second->contentSize(), engine::TextureCache::kPlaceholderSize);
    EXPECT_EQ(log.linesWith("nothere.png"), 1u);
}

TEST_F(SpriteSheetTest, NotAPictureIsReportedAsSuch) {
    // The name ends in .png, so the content alone can give the file away.
    writeFile(dir_.file("fake.png"), "GIF89a, not a png");
    LogCapture log;
    EXPECT_TRUE(engine::Sprite::create("fake.png")->texture()->isPlaceholder());
    EXPECT_EQ(log.linesWith("not a PNG or JPEG"), 1u);
}

TEST_F(SpriteSheetTest, PicturesDeclaringMoreThanTheLimitAreRefusedBeforeDecoding) {
    // The limit holds for each side and not for the area: 4096 x 4096 passes, while 4097 x 16 is
    // refused with far fewer pixels.
    const struct {
        uint32_t width, height;
        bool refused;
    } cases[] = {
        {4096, 4096, false}, {4097, 16, true}, {16, 4097, true}, {60000, 60000, true}, {0x7fffffff, 1, true},
    };
    for (const auto& c : cases) {
        // A file name per size, so nothing cached for an earlier case can answer for this one.
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
        writeFile(dir_.file(name), png(c.width, c.height));
        LogCapture log;
        engine::Sprite* sprite = engine::Sprite::create(name);
        // The second request shows that a refusal is logged once per picture and not once per
        // request.
        engine::Sprite::create(name);
        EXPECT_EQ(sprite->texture()->isPlaceholder(), c.refused) << name;
        EXPECT_EQ(log.linesWith("more than the 4096 x 4096 a picture may have"), c.refused ? 1u : 0u) << name;
        if (c.refused) {
            EXPECT_EQ(sprite->contentSize(), engine::TextureCache::kPlaceholderSize) << name;
        }
    }
}

TEST_F(SpriteSheetTest, BadSheetsAreLoggedAndLeaveNoFrames) {
    struct Case {
        const char* name;
        const char* text;  // null: no file at all
        const char* logged;
    };
    const Case cases[] = {
        {"missing.plist", nullptr, "cannot read"},
        {"foreign.plist", "<?xml version=\"1.0\"?><plist/>", "bad first line"},
        {"noTexture.plist", "pelagor-sheet 1\nframe a.png 0 0 1 1\n", "line 2"},
        {"short.plist", "pelagor-sheet 1\ntexture sheet.png\nframe b.png 0 0 10\n", "line 3"},
        {"negative.plist", "pelagor-sheet 1\ntexture sheet.png\nframe c.png 0 0 -5 4\n", "line 3"},
    };
    for (const Case& c : cases) {
        if (c.text)
            writeFile(dir_.file(c.name), c.text);
        LogCapture log;
        EXPECT_FALSE(engine::SpriteFrameCache::instance().addSpriteFramesWithFile(c.name)) << c.name;
        // The repeat must fail as well, but without a second log line.
        EXPECT_FALSE(engine::SpriteFrameCache::instance().addSpriteFramesWithFile(c.name)) << c.name;
        EXPECT_EQ(log.linesWith(c.logged), 1u) << c.name;
    }
    LogCapture log;
    // The refused line of short.plist named b.png, so this shows that no half-read frame was kept.
    // An unknown name still yields a sprite, with the placeholder as its texture.
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("b.png");
    EXPECT_TRUE(sprite->texture()->isPlaceholder());
    EXPECT_EQ(log.linesWith("no frame named \"b.png\""), 1u);
}

// A renderer stand-in that records which handles it was told to free.
struct ReleasedHandles : engine::TextureBackend {
    std::vector<void*> released;
    void releaseBackendHandle(void* handle) override { released.push_back(handle); }
};

// Three pictures fare differently when their screen ends: ship.png was used by that screen's
// sprite alone, sheet.png is still named by cached frames, and kept.png belongs to a sprite held
// out here. Just the first may go.
TEST_F(SpriteSheetTest, PicturesOnlyAnEndedScreenDrewAreDroppedWithTheirBackendData) {
    writeFile(dir_.file("units.plist"), "pelagor-sheet 1\ntexture sheet.png\nframe dj01.png 0 0 100 80\n");
    writeFile(dir_.file("kept.png"), png(8, 8));
    ReleasedHandles backend;
    engine::TextureCache& cache = engine::TextureCache::instance();
    cache.setBackend(&backend);
    // Only the addresses count: one distinct handle for each picture.
    int handles[3];
    engine::Director& director = engine::Director::instance();
    engine::Scene* first = engine::Scene::create();
    ASSERT_TRUE(engine::SpriteFrameCache::instance().addSpriteFramesWithFile("units.plist"));
    first->addChild(engine::Sprite::createWithSpriteFrameName("dj01.png"));
    engine::Sprite* ship = engine::Sprite::create("ship.png");
    first->addChild(ship);
    const engine::RefPtr<engine::Sprite> kept = engine::Sprite::create("kept.png");
    ship->texture()->backendHandle = &handles[0];
    cache.textureForName("sheet.png")->backendHandle = &handles[1];
    kept->texture()->backendHandle = &handles[2];
    director.runWithScene(first);
    director.mainLoop(1.0f / 60);
    director.mainLoop(1.0f / 60);
    EXPECT_NE(cache.textureForName("ship.png"), nullptr) << "dropped while its screen still runs";

    director.replaceScene(engine::Scene::create());
    director.mainLoop(1.0f / 60);
    // The lookup answers null although ship.png is still on disk, so it does not load by itself
    // and can be used to see what the cache holds.
    EXPECT_EQ(cache.textureForName("ship.png"), nullptr) << "kept after the only screen drawing it ended";
    EXPECT_EQ(backend.released, std::vector<void*>{&handles[0]});
    EXPECT_NE(cache.textureForName("sheet.png"), nullptr) << "the sheet's frames still name it";
    EXPECT_EQ(cache.textureForName("kept.png"), kept->texture()) << "a sprite still holds it";
    // Asked for again, it loads again.
    EXPECT_EQ(engine::Sprite::create("ship.png")->contentSize(), engine::Size(90, 120));
    // The backend is a local, and TearDown clears the cache after it is gone, so the cache must
    // not keep pointing to it.
    cache.setBackend(nullptr);
}

}  // namespace
