#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

namespace testkit {

// A new, empty directory under the user's temporary folder, removed with all it
// holds when the object goes away.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& path() const { return path_; }

  // Writes contents to a file below the directory, making its parent folders.
  std::filesystem::path write(const std::filesystem::path& relative, std::string_view contents) const;

 private:
  std::filesystem::path path_;
};

class TempDirTest : public ::testing::Test {
 protected:
  TempDir temp;
};

}  // namespace testkit
