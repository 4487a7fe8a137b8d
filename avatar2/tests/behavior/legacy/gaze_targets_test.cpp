/*
 * Tests the behaviour's own list of gaze targets directly, without the C interface: storage order,
 * all-or-nothing calls, logging and overwriting. Each test fills a fresh Behavior, calls create,
 * destroy or update, and reads the stored records back through targets().
 */
#include <gtest/gtest.h>

#include <vector>

#include "log_capture.h"
#include "behavior/legacy/behavior.h"

namespace {

using avatar::behavior::legacy::Behavior;
using avatar::behavior::legacy::GazeTargetError;

kyxAvatar2GazeTarget at(std::int32_t id, std::int32_t type = 0) { return {id, {0.0f, 0.0f, -1.0f}, type}; }

// Keeps the storage order, so comparisons show where a target sits as well as whether it exists.
std::vector<std::int32_t> idsOf(const Behavior& behavior) {
  std::vector<std::int32_t> ids;
  for (const kyxAvatar2GazeTarget& target : behavior.targets()) ids.push_back(target.id);
  return ids;
}

TEST(GazeTargets, ARemovalMovesTheLastTargetIntoTheHole) {
  Behavior behavior;
  const std::vector<kyxAvatar2GazeTarget> three = {at(1), at(2), at(3)};
  ASSERT_TRUE(behavior.createGazeTargets(three));
  const std::int32_t one[] = {1};
  ASSERT_TRUE(behavior.destroyGazeTargets(one));
  const kyxAvatar2GazeTarget again[] = {at(1)};
  ASSERT_TRUE(behavior.createGazeTargets(again));
  // Removing 1 from {1, 2, 3} moves 3 into its place, giving {3, 2}. The new 1 is then appended.
  // Code that keeps an index into targets() must expect this reordering.
  EXPECT_EQ(idsOf(behavior), (std::vector<std::int32_t>{3, 2, 1}));
  // The repeat must not remove a second record. From {3, 2, 1} only 2 goes, and 1 fills its place.
  const std::int32_t twice[] = {2, 2};
  ASSERT_TRUE(behavior.destroyGazeTargets(twice)) << "an id given twice is removed once";
  EXPECT_EQ(idsOf(behavior), (std::vector<std::int32_t>{3, 1}));
}

TEST(GazeTargets, AFailedCallChangesNothing) {
  struct Case {
    const char* what;
    std::vector<kyxAvatar2GazeTarget> create;
    std::vector<std::int32_t> destroy;
    std::vector<kyxAvatar2GazeTarget> update;
    GazeTargetError error;
  };
  // In the second case the new id 9 comes before the clash, so a call that stored records while
  // checking would leave 9 behind. The list and the type of the first record are compared
  // afterwards to catch such partial work.
  const std::vector<Case> cases = {
      {"an id given twice", {at(5), at(5)}, {}, {}, GazeTargetError::BadParameter},
      {"an id that exists", {at(9), at(1)}, {}, {}, GazeTargetError::AlreadyExists},
      {"a type outside 0 to 3", {at(8, 7)}, {}, {}, GazeTargetError::BadParameter},
      {"destroying an unknown id", {}, {7, 1}, {}, GazeTargetError::NotFound},
      {"moving an unknown id", {}, {}, {at(1), at(6)}, GazeTargetError::NotFound},
      {"moving to a type outside 0 to 3", {}, {}, {at(1, -1)}, GazeTargetError::BadParameter},
  };
  for (const Case& c : cases) {
    Behavior behavior;
    const std::vector<kyxAvatar2GazeTarget> existing = {at(1), at(2)};
    ASSERT_TRUE(behavior.createGazeTargets(existing));
    avatar::behavior::legacy::GazeTargetResult result;
    // Each case fills one list, so exactly one of these calls runs. Empty lists are skipped
    // because an empty call would succeed.
    if (!c.create.empty()) result = behavior.createGazeTargets(c.create);
    if (!c.destroy.empty()) result = behavior.destroyGazeTargets(c.destroy);
    if (!c.update.empty()) result = behavior.updateGazeTargetPositions(c.update);
    ASSERT_FALSE(result) << c.what;
    EXPECT_EQ(result.error(), c.error) << c.what;
    EXPECT_EQ(idsOf(behavior), (std::vector<std::int32_t>{1, 2})) << c.what;
    EXPECT_EQ(behavior.targets()[0].type, 0) << c.what;
  }
}

TEST(GazeTargets, ARepeatedIdIsLoggedOnce) {
  LogCapture log;
  Behavior behavior;
  // Two repeats follow the first 5, yet a single line is expected, so logging once per repeat
  // would fail.
  const std::vector<kyxAvatar2GazeTarget> twice = {at(5), at(5), at(5)};
  EXPECT_FALSE(behavior.createGazeTargets(twice));
  int lines = 0;
  for (const LogCapture::Line& line : log.lines())
    lines += line.text.find("Gaze target with id 5 already exists") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1);
}

TEST(GazeTargets, UpdatesOverwriteTheStoredRecord) {
  Behavior behavior;
  const std::vector<kyxAvatar2GazeTarget> one = {at(1)};
  ASSERT_TRUE(behavior.createGazeTargets(one));
  // The record is matched by id and replaced in place, type included, although the function's name
  // speaks only of positions.
  const kyxAvatar2GazeTarget moved[] = {{1, {2.0f, 3.0f, 4.0f}, 2}};
  ASSERT_TRUE(behavior.updateGazeTargetPositions(moved));
  EXPECT_EQ(behavior.targets()[0].position.y, 3.0f);
  EXPECT_EQ(behavior.targets()[0].type, 2);
  EXPECT_TRUE(behavior.createGazeTargets({})) << "an empty call succeeds";
}

}  // namespace
