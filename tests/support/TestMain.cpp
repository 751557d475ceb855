#include <gtest/gtest.h>

#include "engine/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through sinks; the stderr copy would only add noise.
    engine::setLogToStderr(false);
    return RUN_ALL_TESTS();
}
