/*
 * Table test of logger::sourceStem, where each path and its expected stem runs as a test of its
 * own.
 */
#include "source_stem.h"

#include <gtest/gtest.h>

namespace {

struct StemCase {
  const char* path;
  const char* stem;
};

class SourceStemTest : public testing::TestWithParam<StemCase> {};

TEST_P(SourceStemTest, CutsDirectoriesAndLastExtension) {
  EXPECT_EQ(logger::sourceStem(GetParam().path), GetParam().stem);
}

// Both slash kinds separate directories, and a dot in a directory name cuts nothing. Only the last
// dot of the final component counts, so .hidden leaves an empty stem.
INSTANTIATE_TEST_SUITE_P(Paths, SourceStemTest,
                         testing::Values(StemCase{"src\\api\\System.cpp", "System"},
                                         StemCase{"lib/a.b/file", "file"},
                                         StemCase{"Analytics", "Analytics"},
                                         StemCase{"archive.tar.gz", "archive.tar"},
                                         StemCase{"", ""},
                                         StemCase{"dir/.hidden", ""},
                                         StemCase{"dir/", ""}));

}  // namespace
