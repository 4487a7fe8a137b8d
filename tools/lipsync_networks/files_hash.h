#pragma once
// One 64-bit FNV-1a hash over the generated network files, names and bytes, in
// a fixed order: the generator prints it and a test pins it, so that a machine
// whose generator makes other bytes is noticed.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace lipsync_networks {

inline constexpr std::array<const char*, 13> kGeneratedFiles = {
    "classic_dnn.mat",  "viseme_init.pb",      "viseme_predict.pb",  "viseme_mean.f32",   "viseme_std.f32",
    "laughter_init.pb", "laughter_predict.pb", "laughter_mean.f32",  "laughter_std.f32",  "viseme_config.json",
    "mean_std.json",    "viseme_plan.pb",      "held_out_48k.f32"};

inline std::uint64_t generatedFilesHash(const std::filesystem::path& dir) {
  std::uint64_t hash = 14695981039346656037ull;
  const auto add = [&hash](const std::string& bytes) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  };
  for (const char* name : kGeneratedFiles) {
    std::ifstream in(dir / name, std::ios::binary);
    add(name);
    add(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  return hash;
}

}  // namespace lipsync_networks
