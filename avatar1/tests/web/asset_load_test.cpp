#include <gtest/gtest.h>

#include <filesystem>

#include "asset_files.h"
#include "assets/avatar_asset.h"
#include "cache/disk_cache.h"
#include <fstream>
#include "kyxAvatar.h"
#include "log_capture.h"
#include "records/asset_file_tables.h"
#include "runtime_fixture.h"
#include "scripted_request_manager.h"
#include "tasks/load_asset_task.h"
#include "testkit/temp_dir.h"

namespace avatar1_test {
namespace {

using Bytes = avatar1_files::Bytes;

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

Bytes zstdTexture() { return avatar1_files::zstdFrame(avatar1_files::writeTexture({})); }

Bytes zstdMesh() {
  avatar1_files::MeshFile mesh;
  mesh.version = 1;
  return avatar1_files::zstdFrame(avatar1_files::writeMesh(mesh).bytes);
}

class AssetLoads : public RuntimeAgainstServer {
 protected:
  void SetUp() override {
    writeFile(server.root() / "files" / "9001.tex", zstdTexture());
    writeFile(server.root() / "files" / "9005.tex", zstdTexture());
    writeFile(server.root() / "files" / "9010.tex", zstdTexture());
    writeFile(server.root() / "files" / "9011.tex", zstdTexture());
    writeFile(server.root() / "files" / "9002.mesh", zstdMesh());
    writeFile(server.root() / "files" / "9004.mesh", Bytes(16, 0x5a));
    RuntimeAgainstServer::SetUp();
  }

  // Loads the asset and answers its type, AvatarAssetType_Invalid for a failed load.
  AvatarAssetType load(std::uint64_t assetId) {
    kyxAvatarAsset_BeginLoading(assetId);
    const auto message = next(AvatarMessageType_AssetLoaded);
    EXPECT_EQ(message->AssetLoadedRecord()->assetID, assetId);
    return kyxAvatarAsset_GetType(message->AssetLoadedRecord()->asset);
  }
  std::filesystem::path cached(const char* name) const { return temp.path() / "Velmon" / "Avatars" / name; }
};

TEST_F(AssetLoads, GraphQueriesByKindFindEachAsset) {
  const struct {
    std::uint64_t id;
    AvatarAssetType type;
    std::size_t queries;  // texture, mesh, V2 material, V1 material: until one answers
  } cases[] = {
      {7001, AvatarAssetType_Texture, 1},
      {7002, AvatarAssetType_Mesh, 2},
      {7003, AvatarAssetType_PBSMaterial, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(load(c.id), c.type);
    EXPECT_EQ(requestsFor("/" + std::to_string(c.id), c.queries).size(), c.queries);
  }
  EXPECT_TRUE(std::filesystem::exists(cached("9001.tex")));
  EXPECT_TRUE(std::filesystem::exists(cached("9002.mesh")));
  EXPECT_TRUE(std::filesystem::exists(cached("9003.mt2")));
}

TEST_F(AssetLoads, AKnownLocationIsDownloadedWithoutAQuery) {
  kyxAvatarAsset_PopulateAssetData(7010, 9010, 5, server.httpsUrl("/files/9010.tex?signature=s").c_str());
  EXPECT_EQ(load(7010), AvatarAssetType_Texture);
  EXPECT_TRUE(requestsFor("/7010").empty());
  EXPECT_EQ(requestsFor("/files/9010.tex", 1u).size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(cached("9010.tex")));
}

// A download follows at most 30 redirects an attempt: a location that redirects to
// itself fails each of its six attempts after 31 requests, and the asset, with no graph
// answer for its id either, arrives null.
TEST_F(AssetLoads, RedirectsAreFollowedUpToALimit) {
  const struct {
    std::uint64_t id;
    std::uint64_t fileId;
    const char* path;
    AvatarAssetType type;
    std::size_t requests;  // of the path itself
  } cases[] = {
      {7011, 9011, "/files/hop1.tex", AvatarAssetType_Texture, 1},  // three redirects, then the file
      {7012, 9012, "/files/loop.mesh", AvatarAssetType_Invalid, 6 * 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    kyxAvatarAsset_PopulateAssetData(c.id, c.fileId, 5, server.httpsUrl(c.path).c_str());
    EXPECT_EQ(load(c.id), c.type);
    EXPECT_EQ(requestsFor(c.path, c.requests).size(), c.requests);
  }
  EXPECT_EQ(requestsFor("/files/9011.tex", 1u).size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(cached("9011.tex")));
  EXPECT_FALSE(std::filesystem::exists(cached("9012.mesh")));
}

TEST_F(AssetLoads, AFileThatDoesNotDecodeLeavesTheCache) {
  EXPECT_EQ(load(7004), AvatarAssetType_Invalid);
  EXPECT_EQ(requestsFor("/files/9004.mesh", 1u).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(cached("9004.mesh")));
}

TEST_F(AssetLoads, AnUnknownIdFailsAfterSixCycles) {
  LogCapture log;
  EXPECT_EQ(load(7999), AvatarAssetType_Invalid);
  EXPECT_EQ(requestsFor("/7999", 24u).size(), 24u);
  EXPECT_TRUE(log.contains("kyx_avatartaskthread::LoadAssetTask: Failed to load asset by id 7999"));
  EXPECT_TRUE(log.contains("kyx_avatartaskthread::LoadAssetTask Failed: 7999"));
}

TEST_F(AssetLoads, ARemappedIdIsFetchedUnderItsMappedId) {
  EXPECT_EQ(load(8887429529558987532ull), AvatarAssetType_Texture);
  EXPECT_EQ(requestsFor("/558975724184539", 1u).size(), 1u);
  EXPECT_TRUE(requestsFor("/8887429529558987532").empty());
}

// Without the worker: each update of the task is one pass.
TEST(AssetLoadTask, ACachedAssetFinishesAtItsThirdUpdateWithoutARequest) {
  testkit::TempDir temp;
  kyxavatar::AssetCache().buildIndex(temp.path().string() + "/");
  kyxavatar::RecordAssetFileId(7020, 9020, 5);
  kyxavatar::AssetCache().write(9020, ".tex", zstdTexture());
  ScriptedRequestManager* manager = nullptr;
  kyxavatar::SetHttpRequestManagerFactory([&manager] {
    auto made = std::make_unique<ScriptedRequestManager>(std::deque<ScriptedRequestManager::Outcome>{});
    manager = made.get();
    return std::unique_ptr<kyxavatar::HttpRequestManager>(std::move(made));
  });
  kyxavatar::LoadAssetTask task(7020, 5, nullptr);
  EXPECT_FALSE(task.Update());
  EXPECT_FALSE(task.Update());
  EXPECT_TRUE(task.Update());
  ASSERT_NE(task.result(), nullptr);
  EXPECT_EQ(static_cast<kyxavatar::AvatarAsset*>(task.result())->type(), AvatarAssetType_Texture);
  EXPECT_TRUE(manager == nullptr || manager->requests().empty());
  delete task.result();
  kyxavatar::DestroyHttpRequestManager();
  kyxavatar::SetHttpRequestManagerFactory(nullptr);
  kyxavatar::AssetCache().buildIndex("");
}

}  // namespace
}  // namespace avatar1_test
