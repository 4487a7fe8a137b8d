// The generator makes the same network files on every machine.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "built_paths.h"
#include "files_hash.h"

TEST(LipSyncGeneratedFiles, HashAsPinned) {
  // The hash the generator prints; a change to the corpus or the fit moves it.
  constexpr std::uint64_t kPinned = 0x7651328240145a97ull;
  const std::uint64_t hash = lipsync_networks::generatedFilesHash(testkit::builtPath(KYX_LIPSYNC_NETWORKS_DIR));
  std::printf("generated files hash %016" PRIx64 "\n", hash);
  EXPECT_EQ(hash, kPinned);
}
