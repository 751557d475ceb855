// The shared object list: what counts as a change of shape for walks that remember places.
#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/RefArray.h"

namespace {

TEST(RefArrayTest, ReshapesCountEveryChangeButAnAppend) {
    engine::RefPtr<engine::RefArray> list = engine::RefArray::create();
    engine::RefPtr<engine::Node> first = engine::Node::create();
    engine::RefPtr<engine::Node> second = engine::Node::create();
    engine::RefPtr<engine::Node> stranger = engine::Node::create();
    const unsigned long long start = list->reshapes();

    list->addObject(first.get());
    list->addObject(second.get());
    list->removeObject(stranger.get());
    EXPECT_EQ(list->reshapes(), start);

    list->removeObject(first.get());
    EXPECT_EQ(list->reshapes(), start + 1);
    EXPECT_EQ(list->objectAtIndex(0), second.get());
    list->removeAllObjects();
    EXPECT_EQ(list->reshapes(), start + 2);
}

}  // namespace
