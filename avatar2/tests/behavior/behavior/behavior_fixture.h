#pragma once

#include <string>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "test_nodes.h"

namespace behavior_test {

// Registers the test node types before each test and looks through what was logged.
class BehaviorTest : public ::testing::Test {
 protected:
  void SetUp() override { registerTestTypes(); }

  static bool logged(const LogCapture& log, const std::string& text) {
    for (const LogCapture::Line& line : log.lines())
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace behavior_test
