#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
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

// A named pipe, a folder and a socket under cached files' names, there before the
// worker starts: each load misses, downloads its file, and the shut-down returns.
class CacheEntriesThatAreNotFiles : public AssetLoads {
 protected:
  void SetUp() override {
    const std::filesystem::path folder = temp.path() / "Velmon" / "Avatars";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(temp.path() / "Velmon", std::filesystem::perms::owner_all);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    ASSERT_EQ(::mkfifo((folder / "9031.tex").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "9032.tex");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (folder / "9033.tex").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(listener);
    for (const char* name : {"9031.tex", "9032.tex", "9033.tex"}) writeFile(server.root() / "files" / name, zstdTexture());
    AssetLoads::SetUp();
  }
  void TearDown() override {
    // A worker waiting to open the pipe for reading would hold the shut-down for ever:
    // a writer that opens and closes it lets that open end.
    struct stat status{};
    const bool pipe = ::lstat(cached("9031.tex").c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
    if (const int writer = pipe ? ::open(cached("9031.tex").c_str(), O_WRONLY | O_NONBLOCK) : -1; writer >= 0) {
      ADD_FAILURE() << "the worker was waiting to read the pipe";
      ::close(writer);
    }
    AssetLoads::TearDown();
  }
};

TEST_F(CacheEntriesThatAreNotFiles, LoadMissAndDownload) {
  const struct {
    std::uint64_t assetId, fileId;
  } cases[] = {{7031, 9031}, {7032, 9032}, {7033, 9033}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileId);
    const std::string path = "/files/" + std::to_string(c.fileId) + ".tex";
    const std::size_t before = requestsFor(path).size();
    kyxAvatarAsset_PopulateAssetData(c.assetId, c.fileId, 5, server.httpsUrl(path).c_str());
    EXPECT_EQ(load(c.assetId), AvatarAssetType_Texture);
    EXPECT_EQ(requestsFor(path, before + 1).size(), before + 1);
  }
  // The download replaced the pipe and the socket; the folder stays a folder.
  EXPECT_TRUE(std::filesystem::is_regular_file(cached("9031.tex")));
  EXPECT_TRUE(std::filesystem::is_directory(cached("9032.tex")));
  EXPECT_TRUE(std::filesystem::is_regular_file(cached("9033.tex")));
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
