#include <gtest/gtest.h>

#include <cstdlib>

#include "core/memory/allocator.h"
#include "tracking/body_provider_table.h"

namespace tracking {
namespace {

bool answerState(kyxAvatar2TrackingState*, void*) { return true; }

// The table is never destroyed, so a record a provider issued during a start-up must not
// hold a block of that start-up's allocator: the leak check would report it, and an exit
// without shut-down would have nothing left to free it with.
TEST(BodyProviderTableMemoryTest, AnIssuedRecordLeavesNothingForTheLeakCheck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        mem::setAllocator(nullptr, nullptr, nullptr, true);
        static BodyProviderData data;
        kyxAvatar2TrackingDataContext record{};
        record.context = &data;
        record.trackingStateCallback = answerState;
        registerBodyProviderData(record, &data);
        const bool found = findBodyProviderData(record) == &data;
        const bool clean = mem::checkLeaks() == kyxAvatar2Result_Success;
        unregisterBodyProviderData(record);
        std::exit(found && clean && findBodyProviderData(record) == nullptr ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tracking
