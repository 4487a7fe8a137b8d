// The shared library keeps its allocation operators to itself: it neither takes the
// host's nor offers its own.
#include <gtest/gtest.h>

#include <sstream>

#include "testkit/run_program.h"
#include "built_paths.h"

namespace {

bool isAllocationOperator(const std::string& symbol) {
  return symbol.starts_with("_Znw") || symbol.starts_with("_Zna") || symbol.starts_with("_Zdl") ||
         symbol.starts_with("_Zda");
}

TEST(LibraryBoundary, AllocationOperatorsNeitherImportedNorExported) {
  const auto listing = testkit::runProgram({"nm", "-D", testkit::builtPath(AVATAR2_LIBRARY)});
  ASSERT_TRUE(listing.has_value()) << listing.error();
  ASSERT_EQ(listing->exitCode, 0);
  std::istringstream lines(listing->output);
  std::vector<std::string> crossing;
  for (std::string line; std::getline(lines, line);) {
    const std::string symbol = line.substr(line.find_last_of(' ') + 1);
    if (isAllocationOperator(symbol)) crossing.push_back(line);
  }
  EXPECT_TRUE(crossing.empty()) << testing::PrintToString(crossing);
}

}  // namespace
