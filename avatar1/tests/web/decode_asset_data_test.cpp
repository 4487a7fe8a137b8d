#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "asset_files.h"
#include "assets/avatar_asset.h"
#include "cache/disk_cache.h"
#include "records/asset_file_tables.h"
#include "testkit/temp_dir.h"
#include "web/decode_asset_data.h"

namespace kyxavatar {
namespace {

TEST(DecodeAssetData, DeletesTheCachedFileOfWhatDoesNotDecode) {
  const avatar1_files::Bytes texture = avatar1_files::zstdFrame(avatar1_files::writeTexture({}));
  const avatar1_files::Bytes garbage(16, 0x5a);
  const struct {
    const char* suffix;
    avatar1_files::Bytes data;
    bool decodes;
    bool cacheKept;
  } cases[] = {
      {".tex", texture, true, true},
      {".mesh", garbage, false, false},
      {".mesh", {}, false, true},  // nothing to blame on the file
      {".png", garbage, false, true},
      {".mt2", avatar1_files::Bytes{'{', '}'}, true, true},
      {".mat", avatar1_files::Bytes{'[', ']'}, false, false},
  };
  testkit::TempDir temp;
  DiskCache& cache = AssetCache();
  cache.buildIndex(temp.path().string() + "/");
  std::uint64_t assetId = 7100;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.suffix) + " of " + std::to_string(c.data.size()) + " bytes");
    ++assetId;
    RecordAssetFileId(assetId, assetId + 100, 5);
    cache.write(assetId + 100, c.suffix, c.data);
    std::unique_ptr<AvatarAsset> asset(DecodeAssetData(avatar1_files::Bytes(c.data), c.suffix, assetId, 5));
    EXPECT_EQ(asset != nullptr, c.decodes);
    EXPECT_EQ(cache.contains(assetId + 100), c.cacheKept);
    EXPECT_EQ(std::filesystem::exists(cache.filePath(assetId + 100, c.suffix)), c.cacheKept);
  }
  cache.buildIndex("");
}

}  // namespace
}  // namespace kyxavatar
