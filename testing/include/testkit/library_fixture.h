#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/dynamic_library.h"

namespace testkit {

// Opens a built library by path the way a host does and hands out its exports.
// Derive a fixture per library:
//   class ProbeAbi : public testkit::LibraryFixture {
//    protected:
//     ProbeAbi() : LibraryFixture(PROBE_LIBRARY) {}
//   };
class LibraryFixture : public ::testing::Test {
 protected:
  explicit LibraryFixture(std::string path) : path_(std::move(path)) {}

  void SetUp() override;
  void TearDown() override { library_.close(); }

  // The export, or nullptr with a test failure when the library lacks it.
  template <class Function>
  Function exported(const char* name) {
    auto found = library_.function<Function>(name);
    if (!found) {
      ADD_FAILURE() << path_ << " does not export " << name << ": " << found.error();
      return nullptr;
    }
    return *found;
  }

  const std::string& path() const { return path_; }
  platform::DynamicLibrary& library() { return library_; }

 private:
  std::string path_;
  platform::DynamicLibrary library_;
};

}  // namespace testkit
