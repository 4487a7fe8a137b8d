#include <gtest/gtest.h>

#include <cstddef>

#include "kyxAvatar.h"

extern "C" {
size_t avatar1MaterialSizeInC(void);
size_t avatar1VisemesSizeInC(void);
size_t avatar1VisemesValuesOffsetInC(void);
size_t avatar1VisemesAlignmentInC(void);
}

TEST(HostRecords, HaveOneLayoutInCAndCpp) { EXPECT_EQ(avatar1MaterialSizeInC(), sizeof(AvatarMaterialData)); }

// The viseme record ends in a flexible array member, which C++ reads as an extension:
// both languages see a 4-byte record whose values start at byte 4.
TEST(HostRecords, VisemesKeepTheirCLayoutInCpp) {
  EXPECT_EQ(avatar1VisemesSizeInC(), 4u);
  EXPECT_EQ(avatar1VisemesValuesOffsetInC(), 4u);
  EXPECT_EQ(sizeof(AvatarVisemes), avatar1VisemesSizeInC());
  EXPECT_EQ(offsetof(AvatarVisemes, values), avatar1VisemesValuesOffsetInC());
  EXPECT_EQ(alignof(AvatarVisemes), avatar1VisemesAlignmentInC());
}
