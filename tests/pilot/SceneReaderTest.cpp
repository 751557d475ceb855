// Reading the screen: the layer's lookup by tag and how far a node's box can reach.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneReader.h"
#include "TestSupport.h"
#include "engine/Node.h"

namespace {

using pilot::ChildrenByTag;

class SceneReaderTest : public testsupport::RunningSceneTest {
  protected:
    static engine::Node* addChild(engine::Node* parent, int z, int tag) {
        engine::Node* child = engine::Node::create();
        parent->addChild(child, z, tag);
        return child;
    }

    // A node on the running scene placed as a case of the box tables says.
    struct Placement {
        engine::Size size;
        engine::Vec2 anchor;
        bool ignoreAnchor;
        float scaleX, scaleY, rotation;
        engine::Vec2 at;
    };
    engine::Node* placed(const Placement& c) {
        engine::Node* node = addChild(scene(), 0, -1);
        node->setContentSize(c.size);
        node->setAnchorPoint(c.anchor);
        node->setIgnoreAnchorForPosition(c.ignoreAnchor);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        node->setPosition(c.at);
        return node;
    }
};

// Many tags, a tag seen again after others, and a second read of a smaller layer that must not
// see the first one's tags.
TEST_F(SceneReaderTest, ChildrenByTagAnswersAsTheLayersOwnLookup) {
    engine::Node* crowded = addChild(scene(), 0, -1);
    for (int tag = 0; tag < 100; ++tag) {
        addChild(crowded, tag, tag);
        addChild(crowded, tag, tag);
    }
    addChild(crowded, 200, 7);
    engine::Node* small = addChild(scene(), 0, -1);
    addChild(small, 0, 3);
    addChild(small, 1, 500);

    ChildrenByTag layer;
    for (engine::Node* parent : {crowded, small}) {
        layer.read(parent);
        for (int tag = -1; tag <= 501; ++tag) EXPECT_EQ(layer.find(tag), parent->getChildByTag(tag)) << tag;
        size_t next = 0;
        for (const ChildrenByTag::Run& run : layer.runs()) {
            EXPECT_EQ(run.begin, next);
            for (size_t i = run.begin; i < run.end; ++i) EXPECT_EQ(parent->children()[i]->tag(), run.tag);
            next = run.end;
        }
        EXPECT_EQ(next, parent->children().size());
    }
}

// The box must stay inside the reach for any turn, scale (flips too), anchor and content size.
TEST_F(SceneReaderTest, BoxRadiusHoldsTheBoxAtAnyTransform) {
    const Placement cases[] = {
        {{12, 30}, {0.5f, 0.5f}, false, 1, 1, 0, {200, 300}},
        {{12, 30}, {0, 0}, false, 1, 1, 45, {200, 300}},
        {{40, 10}, {1, 0.2f}, false, -1.5f, 1, 170, {200, 300}},
        {{20, 20}, {-0.5f, 1.5f}, false, 1, 2, 30, {200, 300}},
        {{64, 16}, {0.5f, 0.5f}, true, 2.5f, 0.5f, 90, {200, 300}},
        {{8, 50}, {0.3f, 0.9f}, false, 0.7f, -3, 301, {200, 300}},
    };
    for (const Placement& c : cases) {
        engine::Node* node = placed(c);
        const float radius = pilot::boxRadius(node);
        const engine::Rect box = node->boundingBox();
        EXPECT_GE(box.minX(), 200 - radius) << c.rotation;
        EXPECT_LE(box.maxX(), 200 + radius) << c.rotation;
        EXPECT_GE(box.minY(), 300 - radius) << c.rotation;
        EXPECT_LE(box.maxY(), 300 + radius) << c.rotation;
    }
}

}  // namespace
