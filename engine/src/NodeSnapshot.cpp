/*
 * Serialises a node and its descendants to JSON, depth first, one object per node with its
 * children nested inside. A single writer is passed through the recursion, so each begin call must
 * be matched by its end before returning to the parent.
 */
#include "engine/NodeSnapshot.h"

#include "engine/Node.h"

namespace engine {

void writeNodeTree(JsonWriter& out, const Node& node) {
    out.beginObject();
    out.key("class").value(node.className());
    out.key("tag").value(node.tag());
    out.key("z").value(node.zOrder());
    out.key("x").value(node.position().x);
    out.key("y").value(node.position().y);
    out.key("width").value(node.contentSize().width);
    out.key("height").value(node.contentSize().height);
    out.key("anchorX").value(node.anchorPoint().x);
    out.key("anchorY").value(node.anchorPoint().y);
    out.key("scaleX").value(node.scaleX());
    out.key("scaleY").value(node.scaleY());
    out.key("rotation").value(node.rotation());
    out.key("visible").value(node.isVisible());
    out.key("opacity").value(static_cast<int>(node.opacity()));
    out.key("flipX").value(node.isFlipX());
    out.key("flipY").value(node.isFlipY());
    const std::string frame = node.snapshotFrame();
    out.key("frame");
    // An empty name becomes null, so the key is present for every node.
    if (frame.empty()) {
        out.null();
    } else {
        out.value(frame);
    }
    out.key("text");
    // Only a null pointer gives null; an empty text is still written as a string.
    if (const std::string* text = node.snapshotText()) {
        out.value(*text);
    } else {
        out.null();
    }
    // The box is in world space, with all ancestors applied, whereas x, y, width and height above
    // are the node's own values.
    const Rect box = node.worldBoundingBox();
    out.key("box");
    out.beginArray();
    out.value(box.origin.x);
    out.value(box.origin.y);
    out.value(box.size.width);
    out.value(box.size.height);
    out.endArray();
    // Runs while the node's object is still open, so extra fields land beside the common ones.
    node.writeSnapshotFields(out);
    out.key("children");
    out.beginArray();
    for (const Node* child : node.children()) writeNodeTree(out, *child);
    // These share the array with the real children and follow them.
    for (const Node* shown : node.snapshotExtraChildren()) writeNodeTree(out, *shown);
    out.endArray();
    out.endObject();
}

std::string snapshotNodeTree(const Node& node) {
    JsonWriter out;
    writeNodeTree(out, node);
    return out.take();
}

}  // namespace engine
