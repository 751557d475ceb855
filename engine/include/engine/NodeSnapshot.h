#pragma once
// A JSON picture of a node tree, for the headless runner's snapshots.
#include <string>

#include "engine/JsonWriter.h"

namespace engine {

class Node;

// Write the node and its children (in drawing order) as one JSON object.
void writeNodeTree(JsonWriter& out, const Node& node);

// The node tree as a JSON object text.
std::string snapshotNodeTree(const Node& node);

}  // namespace engine
