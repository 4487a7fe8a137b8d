#pragma once
// The manifest of the lip-sync network files kept in the tree: each file's name,
// size and SHA-256, and the versions of the synthesizer packages the fit was made
// with. The generator writes it beside the files; a test checks the embedded bytes
// against it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lipsync_networks {

inline constexpr std::array<const char*, 13> kNetworkFiles = {
    "classic_dnn.mat",  "viseme_init.pb",      "viseme_predict.pb",  "viseme_mean.f32",   "viseme_std.f32",
    "laughter_init.pb", "laughter_predict.pb", "laughter_mean.f32",  "laughter_std.f32",  "viseme_config.json",
    "mean_std.json",    "viseme_plan.pb",      "held_out_48k.f32"};
inline constexpr const char* kManifestName = "manifest.txt";

// SHA-256 of bytes given in pieces.
class Sha256 {
 public:
  Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  ~Sha256();
  void add(const void* data, std::size_t size);
  // The digest in lower-case hex; the object then starts over.
  std::string hex();

 private:
  void* context_;
};

std::string sha256Hex(std::string_view bytes);

struct ManifestFile {
  std::string name;
  std::uint64_t size = 0;
  std::string sha256;
};

struct Manifest {
  std::vector<std::pair<std::string, std::string>> packages;  // name, version
  std::vector<ManifestFile> files;
};

// The installed versions of the packages whose output the fit depends on.
std::vector<std::pair<std::string, std::string>> installedSynthesizerPackages();

std::string manifestText(const Manifest& manifest);
// Throws std::runtime_error on a line it does not know.
Manifest parseManifest(std::string_view text);

}  // namespace lipsync_networks
