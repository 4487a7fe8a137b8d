#include "platform/dynamic_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include "kyx_probe_paths.h"

namespace {

using ::testing::HasSubstr;
using platform::DynamicLibrary;

const std::string kProbeFileName = std::filesystem::path(testkit::builtPath(PROBE_LIBRARY)).filename().string();

bool listed(const std::string& path) {
  auto modules = platform::loadedModules();
  return std::ranges::find(modules, path) != modules.end();
}

TEST(DynamicLibrary, LoadsLooksUpAndReportsTheLoadersErrors) {
  auto missing = DynamicLibrary::open("/nonexistent/libnothing.so");
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error(), HasSubstr("libnothing.so"));

  auto probe = DynamicLibrary::open(testkit::builtPath(PROBE_LIBRARY));
  ASSERT_TRUE(probe) << probe.error();
  auto add = probe->function<int (*)(int, int)>("probe_Add");
  ASSERT_TRUE(add) << add.error();
  EXPECT_EQ((*add)(1, 2), 3);

  auto absent = probe->symbol("probe_Nothing");
  ASSERT_FALSE(absent);
  EXPECT_THAT(absent.error(), HasSubstr("probe_Nothing"));
  // Symbols the version script keeps local are not found either.
  EXPECT_FALSE(probe->symbol("_ZN8platform19thisModuleDirectoryEv"));

  EXPECT_TRUE(probe->close());
  EXPECT_FALSE(probe->isOpen());
  EXPECT_FALSE(probe->symbol("probe_Add"));
  EXPECT_TRUE(probe->close()) << "nothing left to close";
}

TEST(DynamicLibrary, FindsOnlyWhatIsAlreadyLoaded) {
  EXPECT_FALSE(DynamicLibrary::findLoaded(kProbeFileName));
  EXPECT_FALSE(listed(testkit::builtPath(PROBE_LIBRARY)));
  {
    auto probe = DynamicLibrary::open(testkit::builtPath(PROBE_LIBRARY));
    ASSERT_TRUE(probe) << probe.error();
    auto again = DynamicLibrary::findLoaded(kProbeFileName);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->symbol("probe_Version"));
    EXPECT_TRUE(listed(testkit::builtPath(PROBE_LIBRARY)));
  }
  // Both handles are closed: the library is gone again.
  EXPECT_FALSE(DynamicLibrary::findLoaded(kProbeFileName));
  EXPECT_FALSE(listed(testkit::builtPath(PROBE_LIBRARY)));
}

TEST(DynamicLibrary, MovingHandsOverTheHandle) {
  auto probe = DynamicLibrary::open(testkit::builtPath(PROBE_LIBRARY));
  ASSERT_TRUE(probe) << probe.error();
  DynamicLibrary moved = std::move(*probe);
  EXPECT_FALSE(probe->isOpen());
  EXPECT_TRUE(moved.symbol("probe_Add"));
}

TEST(LoadedModules, StartsWithTheProgramAndListsTheSystemLibraries) {
  auto modules = platform::loadedModules();
  ASSERT_FALSE(modules.empty());
  EXPECT_EQ(modules.front(), std::filesystem::canonical("/proc/self/exe").string());
  EXPECT_TRUE(std::ranges::any_of(modules, [](const std::string& path) {
    return std::filesystem::path(path).filename() == "libc.so.6";
  }));
}

TEST(LibraryFileName, FollowsTheSystemsNaming) {
  EXPECT_EQ(platform::libraryFileName("kyxbody"), "libkyxbody.so");
  EXPECT_EQ(platform::libraryFileName("libkyxavatar2"), "libkyxavatar2.so");
}

}  // namespace
