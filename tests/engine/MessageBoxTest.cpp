/*
 * Checks that a message box is logged as one line and passed to the installed handler, and that an
 * empty handler leaves just the logging.
 */
#include "engine/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

TEST(MessageBoxTest, LogsAndHandsTheBoxToTheInstalledHandler) {
    testsupport::LogCapture capture;
    std::vector<std::string> shown;
    engine::setMessageBoxHandler([&](const std::string& message, const std::string& title) {
        shown.push_back(title + "|" + message);
    });
    engine::showMessageBox("金钱不足，购买失败", "提示：");
    EXPECT_EQ(shown, std::vector<std::string>{"提示：|金钱不足，购买失败"});
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], "message box: 提示：: 金钱不足，购买失败");

    // The handler captures the local vector by reference, so it is taken out before the test
    // returns.
    engine::setMessageBoxHandler({});
    engine::showMessageBox("again", "title");
    EXPECT_EQ(shown.size(), 1u) << "the default only logs";
    EXPECT_EQ(capture.lines().back(), "message box: title: again");
}

}  // namespace
