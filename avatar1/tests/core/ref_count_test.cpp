/*
 * Checks the count inside AvatarRefCount, which starts at 0 and deletes the object when a release
 * brings it back there. Counted reports its destruction through an outside counter, which can
 * still be read once the object is gone.
 */
#include <gtest/gtest.h>

#include "core/ref_count.h"
#include "log_capture.h"

namespace kyxavatar {
namespace {

struct Counted : AvatarRefCount {
  explicit Counted(int& destroyed) : destroyed_(destroyed) {}
  ~Counted() override { ++destroyed_; }
  int& destroyed_;
};

TEST(AvatarRefCount, DestroysAtTheLastReleaseOnly) {
  int destroyed = 0;
  auto* object = new Counted(destroyed);
  EXPECT_EQ(object->referenceCount(), 0);
  object->retain();
  object->retain();
  object->release();
  EXPECT_EQ(destroyed, 0);
  Counted* holder = object;
  // Gives up the last reference, taking the count from 1 to 0, and clears the pointer so that it
  // doesn't dangle.
  resetReference(holder);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(holder, nullptr);
}

TEST(AvatarRefCount, ReleaseAtZeroDoesNothing) {
  int destroyed = 0;
  // The object is on the stack, so a release that deleted it at zero would be an invalid delete.
  Counted object(destroyed);
  object.release();
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(object.referenceCount(), 0);
}

TEST(AvatarRefCount, WarnsWhenDestroyedWhileCounted) {
  avatar1_test::LogCapture log;
  int destroyed = 0;
  {
    Counted object(destroyed);
    object.retain();
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(log.contains("kyx_avatar::AvatarRefCount: Non zero ref count on destruction"));
}

}  // namespace
}  // namespace kyxavatar
