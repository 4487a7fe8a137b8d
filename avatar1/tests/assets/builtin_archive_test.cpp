/*
 * Tests the built-in archive against small zip files written into a temporary folder, and the file
 * keys that depend on the ASTC setting. The archive offers two ways to an entry: by its name, or
 * by an id that the manifest maps to a path. The tests check both ways, and that a bad manifest, a
 * damaged entry or an absent file costs only what depends on it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "archive/builtin_archive.h"
#include "archive/file_keys.h"
#include "core/runtime_settings.h"
#include "fixture_archive.h"
#include "log_capture.h"
#include "testkit/temp_dir.h"

namespace kyxavatar {
namespace {

using avatar1_test::Bytes;
using avatar1_test::textBytes;

// Writes a zip with a manifest and two standard entries, then opens it; a test may add entries of
// its own.
class ArchiveIndex : public testkit::TempDirTest {
 protected:
  void open(const std::string& manifest, std::map<std::string, Bytes> entries = {}) {
    // The manifest is assigned, so it replaces one passed in the entries, while emplace below
    // keeps a test's own version of a standard entry.
    entries["Manifest.json"] = textBytes(manifest);
    entries.emplace("Builtins/Meshes/base_cone.mesh", textBytes("cone"));
    entries.emplace("Builtins/Textures/hand_fade.tex", textBytes("fade"));
    avatar1_test::writeArchive(temp.path() / "assets.zip", entries);
    archive.open(temp.path() / "assets.zip");
  }
  BuiltinAssetArchive archive;
};

TEST_F(ArchiveIndex, ManifestIdsFollowTheAutomaticBase) {
  open(R"({"pathIdentifierMap": {
      "Builtins/Meshes/base_cone.mesh": "0x10",
      "Builtins/Textures/hand_fade.tex": "0",
      "Builtins/Materials/missing.mat.json": "123",
      "number": 5,
      "octal": "010"}})");
  // Ids are strings whose prefix chooses the base: "0x10" is 16, "123" is 123, and "010" is octal,
  // so 8.
  EXPECT_EQ(archive.findId("Builtins/Meshes/base_cone.mesh"), 16u);
  ASSERT_NE(archive.findPath(16), nullptr);
  EXPECT_EQ(*archive.findPath(16), "Builtins/Meshes/base_cone.mesh");
  EXPECT_EQ(archive.readById(16), textBytes("cone"));
  // Id 0 is no id: readable by name only.
  EXPECT_EQ(archive.findId("Builtins/Textures/hand_fade.tex"), 0u);
  EXPECT_EQ(archive.findPath(0), nullptr);
  EXPECT_EQ(archive.read("Builtins/Textures/hand_fade.tex"), textBytes("fade"));
  // A path the archive lacks still has its id, which reads nothing.
  ASSERT_NE(archive.findPath(123), nullptr);
  EXPECT_EQ(archive.readById(123), std::nullopt);
  // The value 5 is a JSON number and not a string, so it gives no id.
  EXPECT_EQ(archive.findPath(5), nullptr);
  ASSERT_NE(archive.findPath(8), nullptr);
  EXPECT_EQ(*archive.findPath(8), "octal");
}

TEST_F(ArchiveIndex, NamesMatchExactly) {
  open(R"({"pathIdentifierMap": {}})");
  EXPECT_EQ(archive.read("builtins/Meshes/base_cone.mesh"), std::nullopt);
  EXPECT_EQ(archive.read("Builtins/Meshes/base_cone.mesh"), textBytes("cone"));
}

TEST_F(ArchiveIndex, ABrokenManifestLeavesTheIdIndexEmpty) {
  // Three ways to be broken: no JSON at all, JSON that is not an object, and a path map that is an
  // array. Reading by name does not need the manifest and goes on working.
  for (const char* manifest : {"not json", "[1, 2]", R"({"pathIdentifierMap": ["Builtins/Meshes/base_cone.mesh"]})"}) {
    BuiltinAssetArchive fresh;
    avatar1_test::writeArchive(temp.path() / "broken.zip",
                               {{"Manifest.json", textBytes(manifest)}, {"a.mesh", textBytes("a")}});
    fresh.open(temp.path() / "broken.zip");
    EXPECT_EQ(fresh.read("a.mesh"), textBytes("a")) << manifest;
    EXPECT_EQ(fresh.findId("a.mesh"), 0u) << manifest;
  }
}

TEST_F(ArchiveIndex, LongNamesAreReadWhole) {
  // The name is 9 + 1500 + 4 = 1513 bytes long, so a short fixed buffer for names would cut it.
  const std::string name = "Builtins/" + std::string(1500, 'n') + ".tex";
  open("{}", {{name, textBytes("long")}});
  EXPECT_EQ(archive.read(name), textBytes("long"));
}

TEST_F(ArchiveIndex, AnEntryFailingItsChecksumReadsNothing) {
  open("{}", {{"Builtins/Textures/bad.tex", textBytes("checked content")}});
  archive.close();
  // Change the stored checksum of the entry, in its local header and in the directory.
  Bytes zip = avatar1_test::readFile(temp.path() / "assets.zip");
  const std::string name = "Builtins/Textures/bad.tex";
  // A local header has 30 fixed bytes before the name and a central one 46. The bound uses the
  // larger, so both comparisons stay inside the buffer.
  for (std::size_t at = 0; at + 46 + name.size() <= zip.size(); ++at) {
    const bool local = std::memcmp(&zip[at], "PK\3\4", 4) == 0 && std::memcmp(&zip[at + 30], name.data(), name.size()) == 0;
    const bool central = std::memcmp(&zip[at], "PK\1\2", 4) == 0 && std::memcmp(&zip[at + 46], name.data(), name.size()) == 0;
    // The CRC-32 is at offset 14 of a local header and 16 of a central one. Flipping one byte in
    // both keeps them equal, so the mismatch is with the content and not between the headers.
    if (local) zip[at + 14] ^= 0xff;
    if (central) zip[at + 16] ^= 0xff;
  }
  avatar1_test::writeFile(temp.path() / "assets.zip", zip);
  archive.open(temp.path() / "assets.zip");
  EXPECT_EQ(archive.read("Builtins/Textures/bad.tex"), std::nullopt);
  EXPECT_EQ(archive.read("Builtins/Meshes/base_cone.mesh"), textBytes("cone"));
}

TEST_F(ArchiveIndex, AMissingArchiveIsLoggedAndLeavesNothing) {
  avatar1_test::LogCapture log;
  archive.open(temp.path() / "none.zip");
  EXPECT_FALSE(archive.isOpen());
  EXPECT_TRUE(log.contains("kyx_avatarassetloader::Failed To Open Asset Zip File: " + (temp.path() / "none.zip").string()));
  EXPECT_EQ(archive.read("Manifest.json"), std::nullopt);
}

TEST(FileKeys, FollowTheAstcSwitchAtEachCall) {
  EXPECT_STREQ(GetFileIdKey(), "zstd_file_id");
  EXPECT_STREQ(GetFileUriKey(), "zstd_file_uri");
  SetForceAstcTextures(true);
  EXPECT_STREQ(GetFileIdKey(), "zstd_astc_mipmaps_file_id");
  EXPECT_STREQ(GetFileUriKey(), "zstd_astc_mipmaps_file_uri");
  // The switch is shared by the process, so it is put back for the tests that follow.
  SetForceAstcTextures(false);
}

}  // namespace
}  // namespace kyxavatar
