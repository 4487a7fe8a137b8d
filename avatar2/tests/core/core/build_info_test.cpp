/*
 * Checks when build information counts as set, how it is laid out as text, and what the library
 * itself carries.
 */
#include "core/build_info.h"

#include <gtest/gtest.h>

#include "kyxAvatar2/kyxAvatar2_BuildInfo.h"

namespace {

// Version and machine name are filled in, yet this counts as unstamped: those two do not decide
// it.
constexpr buildInfo::Values kUnstamped{"<unknown>", "<unknown>", "24.0.0.232.243", "<unknown>", "builder", "<unknown>"};

TEST(BuildInfo, UnstampedBuildSaysSo) {
  EXPECT_FALSE(buildInfo::isSet(kUnstamped));
  EXPECT_EQ(buildInfo::text(kUnstamped), "Build info not set on this executable.\n");
}

TEST(BuildInfo, AnyStampMakesItSet) {
  buildInfo::Values values = kUnstamped;
  // This text differs from "<unknown>", so it counts as a stamp by itself.
  values.diff = "<No associated diff>";
  EXPECT_TRUE(buildInfo::isSet(values));
  values = kUnstamped;
  values.releaseDateTime = "2026-12-15-04-00-00";
  EXPECT_TRUE(buildInfo::isSet(values));
  values.revision = "abc123";
  // Once one value is set, every line is printed, and unset ones keep "<unknown>".
  EXPECT_EQ(buildInfo::text(values),
            "Build Information:\n"
            "Revision: abc123\n"
            "Diff: <unknown>\n"
            "Version: 24.0.0.232.243\n"
            "Release date time: 2026-12-15-04-00-00\n"
            "Release machine name: builder\n"
            "Flavor: <unknown>\n");
}

TEST(BuildInfo, LibraryCarriesTheRuntimeVersion) {
  EXPECT_EQ(buildInfo::values().version, "24.0.0.232.243");
  EXPECT_EQ(buildInfo::values().flavor, "<unknown>");
  EXPECT_EQ(buildInfo::values().diff, "<No associated diff>") << "a build without local changes";
}

// Under the test runner the parent's output is no terminal: nothing is written, nothing fails.
TEST(ShowBuildInfo, RunsWithoutAConsole) { ShowBuildInfo(); }

}  // namespace
