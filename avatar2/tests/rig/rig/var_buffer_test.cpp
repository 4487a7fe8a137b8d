/*
 * Checks the store of a rig graph's temporary values, and the string table whose ids name them.
 * The buffer tests follow the order the buffer expects: register every name with its type, then
 * look values up by id and type. A failed lookup returns nullptr and logs an error, so several
 * tests hold a LogCapture and search it with logged().
 */
#include <gtest/gtest.h>

#include "log_capture.h"
#include "rig/rig_graph_var_buffer.h"
#include "rig/rig_string_table.h"

namespace {

using runtime_rig::getStringId;

// Matches on a substring and only among Error messages, so a test can quote the telling part of a
// text. The capture must exist before the call that is expected to log.
bool logged(const LogCapture& log, const std::string& part) {
  for (const auto& text : log.texts(logger::Level::Error))
    if (text.find(part) != std::string::npos) return true;
  return false;
}

// Ids have to lead back to their text because the buffer's error messages print the name, as
// "never" in the next test shows. An id that was not handed out reads back as an empty string.
TEST(RigStringTable, InternsNamesAndReadsThemBack) {
  EXPECT_EQ(getStringId(""), 0u);
  EXPECT_EQ(getStringId("rig_var"), getStringId("rig_var"));
  EXPECT_EQ(runtime_rig::getStringText(getStringId("rig_var")), "rig_var");
  EXPECT_EQ(runtime_rig::getStringText(12345), "");
}

TEST(RigGraphVarBuffer, LookupWithoutRegistrationFails) {
  LogCapture log;
  runtime_rig::RigGraphVarBuffer buffer;
  EXPECT_EQ(buffer.getFloat(getStringId("never")), nullptr);
  EXPECT_TRUE(logged(log, "RigGraphVarBuffer::RigGraphRetargeter:: requested temporary: never not registered type: float"));
}

TEST(RigGraphVarBuffer, LaysOutRegistrationsInOrderWithDefaults) {
  runtime_rig::RigGraphVarBuffer buffer;
  buffer.registerTemporary<float>(getStringId("a"));
  buffer.registerTemporary<float>(getStringId("b"));
  // Registering a again with the same type takes no second slot: a stays at index 0, b at 1, and
  // b's float lies directly after a's.
  buffer.registerTemporary<float>(getStringId("a"));
  buffer.registerTemporary<math::Transform>(getStringId("t"));
  buffer.registerTemporary<glm::quat>(getStringId("q"));
  buffer.registerTemporary<glm::vec4>(getStringId("v"));
  EXPECT_EQ(buffer.findIndex<float>(getStringId("a")), 0);
  EXPECT_EQ(buffer.findIndex<float>(getStringId("b")), 1);
  float* a = buffer.getFloat(getStringId("a"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(*a, 0.0f);
  EXPECT_EQ(buffer.getFloat(getStringId("b")), a + 1);
  const math::Transform* t = buffer.getTransform(getStringId("t"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rotation, math::Transform::identity().rotation);
  EXPECT_EQ(t->translation, glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(t->scale, glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(*buffer.getQuat(getStringId("q")), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(*buffer.getVec4(getStringId("v")), glm::vec4(0.0f));
}

TEST(RigGraphVarBuffer, OneNameUnderTwoTypesKeepsTheFirst) {
  LogCapture log;
  runtime_rig::RigGraphVarBuffer buffer;
  buffer.registerTemporary<float>(getStringId("x"));
  buffer.registerTemporary<float>(getStringId("y"));
  // The clash over x must not disturb its neighbours: y keeps its float and z its vec4, while x
  // answers only as the float it was first.
  buffer.registerTemporary<glm::vec4>(getStringId("x"));
  buffer.registerTemporary<glm::vec4>(getStringId("z"));
  EXPECT_NE(buffer.getFloat(getStringId("x")), nullptr);
  EXPECT_TRUE(logged(log, "Variable x has been registered as another type, this will likely lead to a seg fault"));
  EXPECT_EQ(buffer.getVec4(getStringId("x")), nullptr);
  EXPECT_TRUE(logged(log, "requested temporary: x does not match type of glm::vec<4"));
  EXPECT_NE(buffer.getFloat(getStringId("y")), nullptr);
  EXPECT_NE(buffer.getVec4(getStringId("z")), nullptr);
}

TEST(RigGraphVarBuffer, UnsupportedTypeGetsNoStorage) {
  LogCapture log;
  runtime_rig::RigGraphVarBuffer buffer;
  buffer.registerTemporary<int>(getStringId("i"));
  buffer.registerTemporary<float>(getStringId("f"));
  EXPECT_NE(buffer.getFloat(getStringId("f")), nullptr);
  EXPECT_TRUE(logged(log, "RigGraphRetargeter:: Unsupported temporary type - int registered"));
  // The int got an error and no index, yet the float registered after it still works.
  EXPECT_EQ(buffer.findIndex<int>(getStringId("i")), -1);
}

TEST(RigGraphVarBuffer, RegistrationAfterLookupStartsAFreshLayout) {
  LogCapture log;
  runtime_rig::RigGraphVarBuffer buffer;
  buffer.registerTemporary<float>(getStringId("first"));
  *buffer.getFloat(getStringId("first")) = 3.0f;
  // The lookup above closed the first layout, so this registration begins a new one. The name
  // first is gone until it is registered again, and its 3.0f does not show through in second,
  // which starts at 0.
  buffer.registerTemporary<float>(getStringId("second"));
  ASSERT_NE(buffer.getFloat(getStringId("second")), nullptr);
  EXPECT_EQ(*buffer.getFloat(getStringId("second")), 0.0f);
  EXPECT_EQ(buffer.getFloat(getStringId("first")), nullptr);
}

}  // namespace
