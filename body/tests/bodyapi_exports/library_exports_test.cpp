/*
 * Checks the version call and the texts for status codes, none of which is given a context here. A
 * status is read as two halves, the origin in the high 16 bits and the code in the low 16, and
 * each half gets its text independently of the other.
 */
#include "kyx_body.h"

#include "body_api_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using BodyApiLibrary = bodyapitest::BodyApiFixture;

TEST_F(BodyApiLibrary, VersionIsTwoZeroZeroWithOrWithoutOutputs) {
  EXPECT_STREQ(api.GetVersion(nullptr, nullptr, nullptr), "2.0.0");
  // Starting from -1 shows up an output that was not written.
  int32_t major = -1, minor = -1, patch = -1;
  EXPECT_STREQ(api.GetVersion(&major, &minor, &patch), "2.0.0");
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 0);
  EXPECT_EQ(patch, 0);
  EXPECT_EQ(api.Initialize(), 0u);
}

TEST_F(BodyApiLibrary, StatusTextsFollowOriginAndCode) {
  struct Case {
    kyxBodyStatus status;
    const char* origin;
    const char* description;
  };
  // For example, 0x20003 splits into origin 2 and code 3, while 0x40000 is origin 4 with code 0:
  // an unknown origin leaves the description intact, just as an unknown code leaves the origin.
  const Case cases[] = {
      {0, "KYXBody", "Operation successful"},
      {1, "KYXBody", "An unknown error has occurred"},
      {2, "KYXBody", "Unable to create a context"},
      {4, "KYXBody", "The DLL or shared library could not be found"},
      {5, "KYXBody", "Mismatched versions between header and libs"},
      {6, "KYXBody", "Undefined function"},
      {7, "KYXBody", "Unable to destroy a context"},
      {8, "KYXBody", "Functions are not initialized"},
      {9, "KYXBody", "Unrecognized status code"},
      {0xFFFF, "KYXBody", "Unrecognized status code"},
      {0x10003, "BodyTracking", "Invalid parameter"},
      {0x20001, "LipSync", "An unknown error has occurred"},
      {0x20003, "LipSync", "Invalid parameter"},
      {0x30002, "HandTracking", "Unable to create a context"},
      {0x40000, "Unrecognized status code", "Operation successful"},
      {0x80000003u, "Unrecognized status code", "Invalid parameter"},  // a negative origin
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(api.GetStatusOrigin(c.status), c.origin) << std::hex << c.status;
    EXPECT_STREQ(api.GetStatusDescription(c.status), c.description) << std::hex << c.status;
  }
}

}  // namespace
