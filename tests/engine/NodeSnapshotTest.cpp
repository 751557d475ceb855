// Node-tree snapshots: the exact keys, values per node, drawing order and screen boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MiniJson.h"
#include "TestSupport.h"
#include "engine/Director.h"
#include "engine/JsonWriter.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/NodeSnapshot.h"
#include "engine/Sprite.h"

namespace {

using testjson::Value;

// A node that carries a text, as labels do.
class TextNode : public engine::Node {
  public:
    // The new node goes to the autorelease pool before it is returned, so a test never deletes it.
    // A test that needs it beyond that hands it to a parent, which holds it.
    static TextNode* create(std::string text) {
        auto* node = new TextNode(std::move(text));
        node->autorelease();
        return node;
    }
    const char* className() const override { return "TextNode"; }
    const std::string* snapshotText() const override { return &text_; }

  private:
    explicit TextNode(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

// A node of a kind that adds a field of its own to its snapshot.
class MarkedNode : public engine::Node {
  public:
    static MarkedNode* create() {
        auto* node = new MarkedNode();
        node->autorelease();
        return node;
    }
    // The snapshot calls this between the "box" and "children" keys, so an override must write
    // complete key and value pairs and leave the object open for the next key.
    void writeSnapshotFields(engine::JsonWriter& out) const override { out.key("mark").value(7); }
};

// The last two tests add nodes to the running scene. The others take snapshots of trees that are
// never put on stage.
class NodeSnapshotTest : public testsupport::RunningSceneTest {
  protected:
    // Takes the snapshot and reads it back with the test parser. If the text does not parse, the
    // failure shows the raw text and an empty Value is returned, so the test goes on without
    // reading an empty optional.
    static Value parsed(const engine::Node& node) {
        const std::string text = engine::snapshotNodeTree(node);
        std::optional<Value> value = testjson::parse(text);
        EXPECT_TRUE(value.has_value()) << text;
        return value.value_or(Value{});
    }
    // The size check guards the four indexed reads. ASSERT_EQ leaves only this helper when it
    // fails, so the calling test still runs its remaining checks. The tolerance allows for
    // rounding in the float transforms.
    static void expectBox(const Value& node, float x, float y, float w, float h) {
        const Value& box = node["box"];
        ASSERT_EQ(box.items.size(), 4u);
        EXPECT_NEAR(box[0].number, x, 1e-3);
        EXPECT_NEAR(box[1].number, y, 1e-3);
        EXPECT_NEAR(box[2].number, w, 1e-3);
        EXPECT_NEAR(box[3].number, h, 1e-3);
    }
};

// The keys are compared as an ordered list, so a key that moves fails the test just as a missing
// or an extra one does. A new common key has to be added here in its place.
TEST_F(NodeSnapshotTest, EveryNodeHasExactlyTheSnapshotKeys) {
    engine::Layer* layer = engine::Layer::create();
    layer->addChild(engine::Node::create());
    layer->addChild(TextNode::create("hi"));
    const std::vector<std::string> keys = {"class",  "tag",      "z",       "x",       "y",
                                           "width",  "height",   "anchorX", "anchorY", "scaleX",
                                           "scaleY", "rotation", "visible", "opacity", "flipX",
                                           "flipY",  "frame",    "text",    "box",     "children"};
    const Value root = parsed(*layer);
    EXPECT_EQ(root.keys(), keys);
    ASSERT_EQ(root["children"].items.size(), 2u);
    for (const Value& child : root["children"].items) EXPECT_EQ(child.keys(), keys);
}

TEST_F(NodeSnapshotTest, ANodesOwnFieldsComeAfterItsBoxAndOnlyOnIt) {
    engine::Node* parent = engine::Node::create();
    MarkedNode* marked = MarkedNode::create();
    marked->addChild(engine::Node::create());
    parent->addChild(marked);
    // The value is copied because the parsed tree it is taken from is a temporary that ends with
    // this statement.
    const Value node = parsed(*parent)["children"][0];
    const std::vector<std::string> keys = node.keys();
    // With fewer than three keys, keys.end() - 3 below would step before the start of the vector.
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()),
              (std::vector<std::string>{"box", "mark", "children"}));
    EXPECT_EQ(node["mark"].number, 7);
    EXPECT_FALSE(parsed(*parent).has("mark"));
    EXPECT_FALSE(node["children"][0].has("mark"));
}

TEST_F(NodeSnapshotTest, ValuesDescribeTheNode) {
    engine::Sprite* sprite = engine::Sprite::create();
    // The texture rectangle also sets the content size. The snapshot is expected to report 40 x 20
    // unscaled, even though the scales of 1.5 and 0.5 are set below.
    sprite->setTextureRect({0, 0, 40, 20});
    sprite->setPosition(20, 30);
    sprite->setScaleX(1.5f);
    sprite->setScaleY(0.5f);
    sprite->setRotation(30);
    sprite->setOpacity(128);
    sprite->setFlipY(true);
    // A hidden node must still be listed by the snapshot, with "visible" false, although it would
    // not be drawn.
    sprite->setVisible(false);
    engine::Node* parent = engine::Node::create();
    parent->addChild(sprite, 3, 77);

    const Value node = parsed(*parent)["children"][0];
    EXPECT_EQ(node["class"].text, "Sprite");
    EXPECT_EQ(node["tag"].number, 77);
    EXPECT_EQ(node["z"].number, 3);
    EXPECT_EQ(node["x"].number, 20);
    EXPECT_EQ(node["y"].number, 30);
    EXPECT_EQ(node["width"].number, 40);
    EXPECT_EQ(node["height"].number, 20);
    // Nothing above sets an anchor, so this checks the centre anchor a sprite starts with.
    EXPECT_EQ(node["anchorX"].number, 0.5);
    EXPECT_EQ(node["anchorY"].number, 0.5);
    EXPECT_EQ(node["scaleX"].number, 1.5);
    EXPECT_EQ(node["scaleY"].number, 0.5);
    EXPECT_EQ(node["rotation"].number, 30);
    // The kind is checked as well, so that writing the flag as the number 0 or 1 would fail.
    EXPECT_EQ(node["visible"].kind, Value::Kind::Bool);
    EXPECT_FALSE(node["visible"].boolean);
    EXPECT_EQ(node["opacity"].number, 128);
    EXPECT_FALSE(node["flipX"].boolean);
    EXPECT_TRUE(node["flipY"].boolean);
    EXPECT_TRUE(node["frame"].isNull()) << "an untextured sprite has no frame";
    EXPECT_TRUE(node["text"].isNull());
    EXPECT_TRUE(node["children"].items.empty());
}

TEST_F(NodeSnapshotTest, TextAndFrameAppearWhenPresent) {
    engine::Node* parent = engine::Node::create();
    // Text outside ASCII checks that the characters come through the JSON writer and the parser
    // unchanged.
    parent->addChild(TextNode::create("得分 12"));
    const Value text = parsed(*parent)["children"][0];
    EXPECT_EQ(text["class"].text, "TextNode");
    EXPECT_EQ(text["text"].text, "得分 12");
    EXPECT_TRUE(text["frame"].isNull());
}

TEST_F(NodeSnapshotTest, ChildrenComeInDrawingOrder) {
    engine::Node* parent = engine::Node::create();
    // The tags number the nodes by arrival. Sorted by z they come as -2 (tag 2), 0 (tag 4), then
    // the two with z 5, which keep their arrival order: 1 before 3.
    parent->addChild(engine::Node::create(), 5, 1);
    parent->addChild(engine::Node::create(), -2, 2);
    parent->addChild(engine::Node::create(), 5, 3);
    parent->addChild(engine::Node::create(), 0, 4);
    const Value children = parsed(*parent)["children"];
    std::vector<double> tags;
    for (const Value& child : children.items) tags.push_back(child["tag"].number);
    EXPECT_EQ(tags, (std::vector<double>{2, 4, 1, 3}));
}

TEST_F(NodeSnapshotTest, BoxIsInScreenDesignPoints) {
    // A layer at (100, 50) holding a scaled panel that holds a 40 x 20 centred sprite.
    engine::Layer* layer = engine::Layer::create();
    layer->setPosition(100, 50);
    engine::Node* panel = engine::Node::create();
    panel->setPosition(10, 10);
    panel->setScale(2);
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setTextureRect({0, 0, 40, 20});
    sprite->setPosition(20, 30);
    panel->addChild(sprite);
    layer->addChild(panel);
    engine::Director::instance().runningScene()->addChild(layer);

    const Value scene = parsed(*engine::Director::instance().runningScene());
    EXPECT_EQ(scene["class"].text, "Scene");
    expectBox(scene, 0, 0, 480, 854);
    // References are enough from here on, because scene holds the whole parsed tree until the test
    // ends.
    const Value& layerNode = scene["children"][0];
    // The layer's box starts right at its position, with no shift for an anchor, and keeps the
    // full design size even though it then reaches past the screen.
    expectBox(layerNode, 100, 50, 480, 854);
    const Value& spriteNode = layerNode["children"][0]["children"][0];
    // Sprite box in the panel: (0, 20, 40, 20); doubled and moved by (110, 60).
    expectBox(spriteNode, 110, 100, 80, 40);
    // Position stays the one in the parent.
    EXPECT_EQ(spriteNode["x"].number, 20);
}

TEST_F(NodeSnapshotTest, TapAtTheBoxCentreHitsAMenuItem) {
    int activations = 0;
    engine::Sprite* normal = engine::Sprite::create();
    normal->setTextureRect({0, 0, 100, 40});
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(normal, nullptr, [&](engine::Node*) { ++activations; });
    // This position is relative to the menu and not a point on the screen, so the tap below takes
    // its point from the box instead.
    item->setPosition(-60, 120);
    engine::Menu* menu = engine::Menu::create({item});
    engine::Director::instance().runningScene()->addChild(menu);

    const Value itemNode = parsed(*menu)["children"][0];
    EXPECT_EQ(itemNode["class"].text, "MenuItemSprite");
    const Value& box = itemNode["box"];
    ASSERT_EQ(box.items.size(), 4u);
    // The centre is worked out from the snapshot alone. The tap lands only if the box and the
    // touch dispatcher use the same coordinates, which is what this test protects.
    const engine::Vec2 centre{static_cast<float>(box[0].number + box[2].number / 2),
                              static_cast<float>(box[1].number + box[3].number / 2)};
    // Both halves of the tap carry the same touch id and point. The count of one shows that the
    // pair activates the item once, not once for each half.
    engine::TouchDispatcher::instance().touchBegan(1, centre);
    engine::TouchDispatcher::instance().touchEnded(1, centre);
    EXPECT_EQ(activations, 1);
}

}  // namespace
