#include <gtest/gtest.h>

#include <set>

#include "core/names/global_names.h"
#include "core/names/pre_hashed_names.h"

namespace st = names;

namespace {

TEST(StandardJoints, LookUpIsExactAndCaseSensitive) {
  EXPECT_EQ(st::standardJointIndex("Root"), 0);
  EXPECT_EQ(st::standardJointIndex("LeftHandWrist"), 19);
  EXPECT_EQ(st::standardJointIndex("RightHandWrist"), 23);
  EXPECT_EQ(st::standardJointIndex("RightHandPinkyDistal"), 63);
  EXPECT_EQ(st::standardJointIndex("lefthandwrist"), -1);
  EXPECT_EQ(st::standardJointIndex(""), -1);
  EXPECT_EQ(std::set<std::string_view>(st::standardJointNames.begin(), st::standardJointNames.end()).size(), 64u);
}

TEST(HashName, IsFnv1a) {
  EXPECT_EQ(animation::hashName(""), 0xCBF29CE484222325ull);
  EXPECT_EQ(animation::hashName("a"), 0xAF63DC4C8601EC8Cull);
  EXPECT_EQ(animation::hashName("foobar"), 0x85944171F73967E8ull);
  EXPECT_EQ(st::pre_hashed::rtRigHead.hash, animation::hashName("RTRig_Head"));
  EXPECT_EQ(st::pre_hashed::bodyTrackingProviderHierarchy.text, "Body Tracking Provider Hierarchy");
}

TEST(Operators, OnlyTheSixPairsAreOneOperator) {
  for (const char* pair : {"==", "!=", ">=", "<=", "&&", "||"}) EXPECT_TRUE(st::isTwoCharacterOperator(pair)) << pair;
  for (const char* pair : {"=<", "=>", "<", "**", "|&", ""}) EXPECT_FALSE(st::isTwoCharacterOperator(pair)) << pair;
}

TEST(RedactedParameters, ExactAndCaseSensitive) {
  for (const char* name : {"pwd", "access_token", "Authorization", "SAMLResponse", "x-auth-token", "code"}) {
    EXPECT_TRUE(st::isRedactedParameter(name)) << name;
  }
  for (const char* name : {"PWD", "authorization", "tokens", "user", ""}) EXPECT_FALSE(st::isRedactedParameter(name)) << name;
}

TEST(ChannelModifiers, CoverIndicesZeroToNinetyFour) {
  EXPECT_EQ(st::channelModifier(62), 5.0f);
  EXPECT_EQ(st::channelModifier(0), 0.740741f);
  EXPECT_EQ(st::channelModifier(27), 0.666667f);
  EXPECT_EQ(st::channelModifier(94), 1.0f);
  EXPECT_EQ(st::channelModifier(95), std::nullopt);
  EXPECT_EQ(st::channelModifier(-1), std::nullopt);
  for (int index = 0; index <= 94; ++index) EXPECT_TRUE(st::channelModifier(index).has_value()) << index;
}

}  // namespace
