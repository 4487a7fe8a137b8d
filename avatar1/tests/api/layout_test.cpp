#include <gtest/gtest.h>

#include "kyxAvatar.h"

extern "C" size_t avatar1MaterialSizeInC(void);

TEST(HostRecords, HaveOneLayoutInCAndCpp) { EXPECT_EQ(avatar1MaterialSizeInC(), sizeof(AvatarMaterialData)); }
