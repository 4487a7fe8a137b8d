#include "core/profiling/vr_subsystem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dynamic_library.h"
#include "testkit/temp_dir.h"
#include "kyx_probe_paths.h"

namespace avatarSystem {
namespace {

TEST(VrSubsystem, RecognisesTheRuntimeByModuleName) {
  const struct {
    std::vector<std::string> modules;
    VrSubsystem expected;
  } cases[] = {
      {{"host", "libc.so.6"}, VrSubsystem::None},
      {{"libsteam_api.so", "libsteamvr.so"}, VrSubsystem::SteamVR},
      {{"libsteam_api64.so", "libsteamvr.so"}, VrSubsystem::SteamVR},
      {{"libsteam_api64.so", "libkyxplatform64_1.so"}, VrSubsystem::VelmonVR},
      {{"libsteamvr.so", "libkyxplatform64_1.so"}, VrSubsystem::VelmonVR},
      {{"libsteam_api64.so"}, VrSubsystem::None},
      {{"libsteam_api.so.1", "libsteamvr.so"}, VrSubsystem::None},
  };
  for (const auto& [modules, expected] : cases) {
    SCOPED_TRACE(testing::PrintToString(modules));
    EXPECT_EQ(vrSubsystemOf(modules), expected);
  }
}

TEST(VrSubsystem, NamesEveryCode) {
  EXPECT_EQ(vrSubsystemName(VrSubsystem::None), "Unknown / none detected");
  EXPECT_EQ(vrSubsystemName(VrSubsystem::VelmonVR), "VelmonVR");
  EXPECT_EQ(vrSubsystemName(VrSubsystem::SteamVR), "SteamVR");
  EXPECT_EQ(vrSubsystemName(VrSubsystem::PSVR), "PSVR");
}

TEST(VrSubsystem, ListsTheProcessModulesLowerCased) {
  std::vector<std::string> modules;
  ASSERT_TRUE(listLoadedModules(modules));
  EXPECT_EQ(modules.front(), "avatar2_core_profiling") << "the program comes first";
  EXPECT_NE(std::find_if(modules.begin(), modules.end(),
                         [](const std::string& name) { return name.starts_with("libc.so"); }),
            modules.end());
  for (const std::string& name : modules) {
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
    EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](unsigned char c) { return std::isupper(c); })) << name;
  }
  EXPECT_EQ(detectVrSubsystem(), VrSubsystem::None);
}

TEST(VrSubsystem, DetectsModulesLoadedUnderNamesOfAnyCase) {
  testkit::TempDir temp;
  std::vector<platform::DynamicLibrary> loaded;
  for (const char* name : {"LibSteam_API64.so", "LIBSTEAMVR.so"}) {
    const auto copy = temp.path() / name;
    std::filesystem::copy_file(testkit::builtPath(PROBE_LIBRARY), copy);
    auto library = platform::DynamicLibrary::open(copy.string());
    ASSERT_TRUE(library.has_value()) << library.error();
    loaded.push_back(std::move(*library));
  }
  EXPECT_EQ(detectVrSubsystem(), VrSubsystem::SteamVR);
}

}  // namespace
}  // namespace avatarSystem
