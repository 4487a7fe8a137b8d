// The built-in networks are the committed files their manifest describes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "built_paths.h"
#include "lipsync/builtin_networks.h"
#include "network_manifest.h"
#include "parlon/frontend/dnn_model.h"

namespace {

using lipsync_networks::Manifest;
using lipsync_networks::ManifestFile;

// Resolved once during static initialisation, before the first test runs, and shared by the
// manifest reader and the folder check.
const std::filesystem::path kNetworkFolder = testkit::builtPath(KYX_LIPSYNC_NETWORKS_DIR);

// Binary mode matters, since translated line endings would change both size and digest. A file
// that cannot be opened yields an empty string rather than an error, so a missing network shows up
// later as a size mismatch.
std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Manifest committedManifest() {
  return lipsync_networks::parseManifest(fileBytes(kNetworkFolder / lipsync_networks::kManifestName));
}

// The pointer refers into manifest.files, so it holds only while that manifest lives unchanged. An
// unlisted name gives null, and of duplicates the first is found.
const ManifestFile* entry(const Manifest& manifest, const std::string& name) {
  const auto it = std::find_if(manifest.files.begin(), manifest.files.end(),
                               [&](const ManifestFile& f) { return f.name == name; });
  return it == manifest.files.end() ? nullptr : &*it;
}

std::string bytesOf(const void* data, std::size_t size) { return {static_cast<const char*>(data), size}; }
// Takes the floats as they lie in memory, so a .f32 file is bare values with no header: 40 floats
// make 160 bytes.
std::string bytesOf(const std::vector<float>& values) { return bytesOf(values.data(), values.size() * sizeof(float)); }

void expectListed(const Manifest& manifest, const std::string& name, const std::string& bytes) {
  const ManifestFile* listed = entry(manifest, name);
  // Has to be fatal, as the next lines dereference the entry. It leaves only this helper, so a
  // caller's loop still goes on to the remaining names.
  ASSERT_NE(listed, nullptr) << name;
  EXPECT_EQ(bytes.size(), listed->size) << name;
  EXPECT_EQ(lipsync_networks::sha256Hex(bytes), listed->sha256) << name;
}

}  // namespace

// Reads none of the network files themselves. Together with the folder test, which holds the files
// to the same manifest, it ties the linked-in bytes to the files.
TEST(LipSyncNetworkFiles, EmbeddedBytesAreTheManifests) {
  const Manifest manifest = committedManifest();
  const auto classic = lumora::parlon::frontend::builtinDnnModelBytes();
  const auto viseme = LipSync::builtinVisemeNetwork();
  const auto laughter = LipSync::builtinLaughterNetwork();
  const std::pair<const char*, std::string> embedded[] = {
      {"classic_dnn.mat", bytesOf(classic.data(), classic.size())},
      {"viseme_init.pb", bytesOf(viseme.initData, viseme.initSize)},
      {"viseme_predict.pb", bytesOf(viseme.predictData, viseme.predictSize)},
      {"viseme_mean.f32", bytesOf(LipSync::builtinVisemeNormalisation().mean)},
      {"viseme_std.f32", bytesOf(LipSync::builtinVisemeNormalisation().std)},
      {"laughter_init.pb", bytesOf(laughter.initData, laughter.initSize)},
      {"laughter_predict.pb", bytesOf(laughter.predictData, laughter.predictSize)},
      {"laughter_mean.f32", bytesOf(LipSync::builtinLaughterNormalisation().mean)},
      {"laughter_std.f32", bytesOf(LipSync::builtinLaughterNormalisation().std)},
  };
  for (const auto& [name, bytes] : embedded) expectListed(manifest, name, bytes);
}

TEST(LipSyncNetworkFiles, FolderHoldsEveryFileAsListed) {
  const Manifest manifest = committedManifest();
  // The loop looks up only the names it expects, so without this count an extra manifest entry
  // would go unnoticed.
  ASSERT_EQ(manifest.files.size(), lipsync_networks::kNetworkFiles.size());
  for (const char* name : lipsync_networks::kNetworkFiles) expectListed(manifest, name, fileBytes(kNetworkFolder / name));
  for (const char* package : {"libespeak-ng1", "espeak-ng-data", "festival", "libsamplerate0"}) {
    // Asks for a non-empty value but does not compare it, so a manifest made with another package
    // version still passes.
    EXPECT_TRUE(std::any_of(manifest.packages.begin(), manifest.packages.end(),
                            [&](const auto& p) { return p.first == package && !p.second.empty(); }))
        << package;
  }
}

TEST(LipSyncNetworkFiles, ManifestReadsBackAndRefusesOtherLines) {
  const std::string digest(64, 'a');
  const Manifest written{{{"festival", "1:2.5.0-9"}}, {{"viseme_std.f32", 160, digest}}};
  const Manifest read = lipsync_networks::parseManifest(lipsync_networks::manifestText(written));
  EXPECT_EQ(read.packages, written.packages);
  ASSERT_EQ(read.files.size(), 1u);
  EXPECT_EQ(read.files[0].name, "viseme_std.f32");
  EXPECT_EQ(read.files[0].size, 160u);
  EXPECT_EQ(read.files[0].sha256, digest);

  // Each text breaks a valid line in one way: no digest, a digest of 63 digits, a size that is no
  // number, a trailing word, a package without a value, a package with two, and an unknown
  // keyword.
  const std::string refused[] = {
      "file viseme_std.f32 160\n",
      "file viseme_std.f32 160 " + digest.substr(1) + "\n",
      "file viseme_std.f32 many " + digest + "\n",
      "file viseme_std.f32 160 " + digest + " more\n",
      "package festival\n",
      "package festival 1 2\n",
      "files viseme_std.f32 160 " + digest + "\n",
  };
  for (const std::string& text : refused) {
    // The type counts: std::invalid_argument or std::out_of_range from a number conversion is not
    // a std::runtime_error and would fail here.
    EXPECT_THROW(lipsync_networks::parseManifest(text), std::runtime_error) << text;
  }
}
