/*
 * Compares the hand tracking record's size as compiled in C and in C++.
 */
#include <gtest/gtest.h>

#include "kyxAvatar2TrackingRecords.h"

extern "C" size_t trackingRecordsSizeInC(void);

TEST(TrackingRecords, CAndCppAgreeOnTheLayout) {
  EXPECT_EQ(trackingRecordsSizeInC(), sizeof(kyxAvatar2HandTrackingState));
  EXPECT_EQ(sizeof(kyxAvatar2HandTrackingState), 636u);
}
