#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/dynamic_library.h"
#include "kyx_probe_paths.h"

namespace {

// Sets or clears an environment variable for one test and puts it back after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct TempCase {
  const char* tmpdir;
  const char* expected;
  friend void PrintTo(const TempCase& c, std::ostream* out) { *out << "TMPDIR=" << (c.tmpdir ? c.tmpdir : "(unset)"); }
};

class TemporaryDirectory : public ::testing::TestWithParam<TempCase> {};

TEST_P(TemporaryDirectory, ComesFromTmpdirOrDefaultsToTmp) {
  ScopedEnv env("TMPDIR", GetParam().tmpdir);
  EXPECT_EQ(platform::userTemporaryDirectory(), std::filesystem::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Environment, TemporaryDirectory,
                         ::testing::Values(TempCase{"/var/scratch", "/var/scratch"}, TempCase{"", "/tmp"},
                                           TempCase{nullptr, "/tmp"}));

TEST(ModulePath, NamesTheModuleHoldingAnAddress) {
  auto probe = platform::DynamicLibrary::open(testkit::builtPath(PROBE_LIBRARY));
  ASSERT_TRUE(probe) << probe.error();
  auto function = probe->symbol("probe_Add");
  ASSERT_TRUE(function);
  EXPECT_EQ(platform::modulePath(*function), std::filesystem::canonical(testkit::builtPath(PROBE_LIBRARY)));

  auto self = std::filesystem::canonical("/proc/self/exe");
  EXPECT_EQ(platform::thisModuleDirectory(), self.parent_path());
  EXPECT_FALSE(platform::modulePath(nullptr));
}

}  // namespace
