#include "core/profiling/directory_listing.h"

#include <gtest/gtest.h>

#include "testkit/temp_dir.h"

namespace utils {
namespace {

using Names = std::set<std::string>;

class DirectoryListing : public testkit::TempDirTest {
 protected:
  std::string prefix(const std::string& rest = "") const { return (temp.path() / "").string() + rest; }
};

TEST_F(DirectoryListing, MissingDirectoryGivesNothing) {
  EXPECT_TRUE(listDirectory(prefix("missing/")).empty());
}

TEST_F(DirectoryListing, EmptyDirectoryHoldsItselfAndItsParent) {
  EXPECT_EQ(listDirectory(prefix()), (Names{".", ".."}));
}

TEST_F(DirectoryListing, ListsFilesAndFoldersSortedAndFiltersByPrefix) {
  temp.write("b.bin", "1");
  temp.write("a.bin", "2");
  temp.write("cache/inner.bin", "3");
  EXPECT_EQ(listDirectory(prefix()), (Names{".", "..", "a.bin", "b.bin", "cache"}));
  EXPECT_EQ(listDirectory(prefix("a")), (Names{"a.bin"}));
}

}  // namespace
}  // namespace utils
