#include <gtest/gtest.h>

#include "kyxAvatar2/kyxAvatar2_Body.h"

extern "C" size_t restBehaviorSettingsSizeInC(void);
extern "C" size_t trackingStateSizeInC(void);

TEST(TrackingRecordLayout, CAndCppAgree) {
  EXPECT_EQ(restBehaviorSettingsSizeInC(), sizeof(kyxAvatar2RestBehaviorSettings));
  EXPECT_EQ(trackingStateSizeInC(), sizeof(kyxAvatar2TrackingState));
}
