/*
 * Runs the built tool as a separate process and checks its exit code, its output and the store
 * file it leaves. SetUp() points XDG_CONFIG_HOME at the temporary folder, where value() then reads
 * the same registry.txt; TearDown() puts the variable back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "file_key_store.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"
#include "built_paths.h"

namespace linkbinder {
namespace {

// Runs the tool with its configuration directory in a temporary folder.
class LinkbinderProgram : public testkit::TempDirTest {
 protected:
  void SetUp() override {
    const char* previous = getenv("XDG_CONFIG_HOME");
    // Copied, since the pointer from getenv may become invalid once setenv changes the variable.
    if (previous) previous_ = previous;
    setenv("XDG_CONFIG_HOME", temp.path().c_str(), 1);
  }
  void TearDown() override {
    if (previous_) {
      setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }

  testkit::ProgramResult run(std::vector<std::string> arguments) {
    // The program goes first, so the test's own arguments start at argv[1], the ignored one.
    arguments.insert(arguments.begin(), testkit::builtPath(LINKBINDER_PROGRAM));
    auto result = testkit::runProgram(arguments);
    EXPECT_TRUE(result) << result.error();
    return result.value_or(testkit::ProgramResult{});
  }

  std::optional<std::string> value(const char* key, const char* name) {
    return FileKeyStore(temp.path() / "registry.txt", "HKEY_CLASSES_ROOT").value(key, name);
  }

  // Empty when the variable was not set, which differs from being set to an empty text.
  std::optional<std::string> previous_;
};

TEST_F(LinkbinderProgram, CreatesTheSchemeOnAFreshStore) {
  const auto result = run({"ignored", "/opt/orbiscope/bin/orbiscope"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "Created");
  EXPECT_EQ(value("Orbiscope", ""), "URL:Orbiscope Protocol");
  EXPECT_EQ(value("Orbiscope", "URL Protocol"), "");
  EXPECT_EQ(value("Orbiscope\\DefaultIcon", ""), "/opt/orbiscope/bin/orbiscope");
  EXPECT_EQ(value("Orbiscope\\Shell\\Open\\command", ""), "\"/opt/orbiscope/bin/orbiscope\" \"%1\"");
}

TEST_F(LinkbinderProgram, ASecondRunUpdatesTheCommandOnly) {
  ASSERT_EQ(run({"ignored", "/first/app"}).output, "Created");
  const auto result = run({"ignored", "/second/app"});
  EXPECT_EQ(result.exitCode, 0);
  // 0xFFFFFFFF in decimal, the result for a scheme that was there already.
  EXPECT_EQ(result.output, "Error code: 4294967295");
  EXPECT_EQ(value("Orbiscope\\Shell\\Open\\command", ""), "\"/second/app\" \"%1\"");
  // The icon keeps the first program, because only the command is updated.
  EXPECT_EQ(value("Orbiscope\\DefaultIcon", ""), "/first/app");
}

TEST_F(LinkbinderProgram, KeepsTheBytesOfALongPath) {
  std::string path = "/opt/";
  while (path.size() < 300) path += "\xc3\xa9t\xe9\xff\x01 ";  // UTF-8, Latin-1, control bytes and blanks
  // The loop adds 7 bytes a turn from 5, reaching 299 and then 306; the cut to 300 leaves the path
  // ending in the first half of a UTF-8 pair.
  path.resize(300);
  ASSERT_EQ(run({"ignored", path}).output, "Created");
  EXPECT_EQ(value("Orbiscope\\DefaultIcon", ""), path);
  EXPECT_EQ(value("Orbiscope\\Shell\\Open\\command", ""), "\"" + path + "\" \"%1\"");
}

TEST_F(LinkbinderProgram, RefusesAMissingArgument) {
  // These give argc 1 and 2, both below the 3 that main() needs, so it returns before it touches a
  // store.
  for (const auto& arguments : {std::vector<std::string>{}, std::vector<std::string>{"only one"}}) {
    const auto result = run(arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.output, "");
  }
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "registry.txt"));
}

}  // namespace
}  // namespace linkbinder
